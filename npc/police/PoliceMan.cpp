/*
 * Each frame measures the distance to the player, derives the pursuit flag from it and destroys
 * the object once it is too far away. It also defines the mission test that guards this removal.
 */
#include "npc/police/PoliceMan.h"

#include "npc/police/StreetDistance.h"
#include "game/missionflow/MissionCurrentData.h"
#include "player/PlayerController.h"
#include "player/PlayerInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

bool MissionRunning() {
    MissionCurrentData* record = MissionCurrentData::Instance();
    return record && record->current != 0;
}

void PoliceMan::OnEnable() {
    if (PlayerInput::Instance()) wasAdded = true;
    else StartCoroutine(WaitForPlayerInput());
}

// Polls ten times a second in real time, so a changed time scale does not slow the wait.
engine::Routine PoliceMan::WaitForPlayerInput() {
    while (!PlayerInput::Instance()) co_await engine::WaitForSecondsRealtime{0.1f};
    wasAdded = true;
}

void PoliceMan::OnDestroy() {
    if (PlayerInput::Instance() && wasAdded) wasAdded = false;
}

void PoliceMan::Update() {
    PlayerController* player = PlayerController::instance();
    if (player && player->gameObject()->activeInHierarchy()) {
        currentDistance = HorizontalDistance(transform()->position(), player->transform()->position());
        if (!runOver) {
            // At exactly chaseDistance neither branch applies and the flag holds: with 50, a
            // distance of 50.1 clears it and 49.9 sets it. Once runOver is set the flag is frozen,
            // yet the removal below still applies.
            if (currentDistance > chaseDistance && inPursuit) inPursuit = false;
            else if (currentDistance < chaseDistance && !inPursuit) inPursuit = true;
        }
    }
    if (currentDistance > deleteDistance && !MissionRunning()) engine::Destroy(gameObject());
}

void PoliceMan::Reflect(engine::TypeBuilder<PoliceMan>& t) {
    t.Field("chaseDistance", &PoliceMan::chaseDistance);
    t.Field("currentDistance", &PoliceMan::currentDistance);
    t.Field("inPursuit", &PoliceMan::inPursuit);
    t.Field("deleteDistance", &PoliceMan::deleteDistance);
    t.Field("wasAdded", &PoliceMan::wasAdded);
    t.Field("runOver", &PoliceMan::runOver);
}

}  // namespace saltmarrow
