/*
 * Registers playerScanner between the base class's two reflection steps, ReflectCommon and
 * ReflectRest.
 */
#include "npc/enemy/EnemyBehaviour.h"

namespace saltmarrow {

void EnemyBehaviour::Reflect(engine::TypeBuilder<EnemyBehaviour>& t) {
    ReflectCommon(t);
    t.Field("playerScanner", &EnemyBehaviour::playerScanner);
    ReflectRest(t);
}

}  // namespace saltmarrow
