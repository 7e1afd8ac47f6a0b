/*
 * Climbs to the root first, so a nested object's whole tree survives.
 */
#include "game/scenes/DontDestroy.h"

#include "engine/core/Transform.h"

namespace saltmarrow {

void DontDestroy::Awake() { engine::DontDestroyOnLoad(transform()->root()->gameObject()); }

}  // namespace saltmarrow
