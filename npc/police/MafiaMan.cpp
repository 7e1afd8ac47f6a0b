/*
 * Each frame refreshes the horizontal distance to the player and destroys the object beyond
 * deleteDistance, unless a mission runs or runOver is set.
 */
#include "npc/police/MafiaMan.h"

#include "npc/police/StreetDistance.h"
#include "player/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void MafiaMan::Update() {
    if (runOver) return;
    PlayerController* player = PlayerController::instance();
    if (player && player->gameObject()->activeInHierarchy())
        currentDistance = HorizontalDistance(transform()->position(), player->transform()->position());
    // While the player is missing or inactive the last measured distance stands, so this test can
    // still pass on it.
    if (currentDistance > deleteDistance && !MissionRunning()) engine::Destroy(gameObject());
}

void MafiaMan::Reflect(engine::TypeBuilder<MafiaMan>& t) {
    t.Field("currentDistance", &MafiaMan::currentDistance);
    t.Field("deleteDistance", &MafiaMan::deleteDistance);
    t.Field("runOver", &MafiaMan::runOver);
}

}  // namespace saltmarrow
