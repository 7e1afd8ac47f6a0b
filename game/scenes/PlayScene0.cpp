/*
 * Sends an authoring session back to build scene 0 when the splash object cannot be found. The
 * environment is checked first, so an ordinary run never searches by name.
 */
#include "game/scenes/PlayScene0.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

#include <cstdlib>
#include <cstring>

namespace saltmarrow {

bool PlayScene0::Authoring() {
    // Null when the variable is unset, so it is tested before strcmp. Only the exact text "1"
    // counts.
    const char* v = std::getenv("SALTMARROW_AUTHORING");
    return v && std::strcmp(v, "1") == 0;
}

void PlayScene0::Awake() {
    if (!Authoring() || engine::GameObject::Find(kSplashObjectName)) return;
    engine::Debug::Log("PlayScene0: no splash has run; starting from the first scene of the build");
    engine::SceneManager::LoadScene(0);
}

}  // namespace saltmarrow
