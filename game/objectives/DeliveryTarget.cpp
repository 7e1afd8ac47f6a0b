/*
 * Awake hides the run hint and the timer, and the zone then waits for a collider that carries a
 * StealTarget or DeliveryObject. In most missions that completes the mission and hides the zone at
 * once. In a detonation mission RunAway shows both HUD objects, passes the countdown to
 * GameManager and hides the zone after the hint.
 */
#include "game/objectives/DeliveryTarget.h"

#include "game/menus/CanvasController.h"
#include "game/missionflow/GameManager.h"
#include "game/missionflow/MissionCurrentData.h"
#include "game/objectives/DeliveryObject.h"
#include "game/objectives/StealTarget.h"

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void DeliveryTarget::Awake() {
    if (CanvasController* hud = CanvasController::Instance()) {
        if (!run) run = hud->run;
        if (run) run->SetActive(false);
    }
    if (timer) timer->SetActive(false);
}

void DeliveryTarget::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    engine::GameObject* entering = other->gameObject();
    // The component must sit with the entering collider, so a player walking in without such an
    // object does nothing.
    const bool carried = other->GetComponent<StealTarget>() || other->GetComponent<DeliveryObject>();
    if (!carried) return;
    GameManager* flow = GameManager::Instance();
    if (!flow) {
        engine::Debug::LogError("DeliveryTarget: reached without a mission flow controller");
        return;
    }
    MissionCurrentData* record = MissionCurrentData::Instance();
    // Without a mission record this is false, and the arrival completes the mission.
    const bool detonate = record && record->currentMission.missionType == MissionType::detonate;
    if (!detonate) {
        flow->CompleteMission();
        gameObject()->SetActive(false);
        return;
    }
    // The zone itself has to stay active while RunAway waits, since hiding it would end the
    // routine; only the delivered object and the first child disappear now.
    StartCoroutine(RunAway());
    entering->SetActive(false);
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(false);
}

engine::Routine DeliveryTarget::RunAway() {
    if (CanvasController* hud = CanvasController::Instance()) {
        if (!run) run = hud->run;
        if (!timer) timer = hud->timer;
    }
    if (run) run->SetActive(true);
    if (timer) timer->SetActive(true);
    if (GameManager* flow = GameManager::Instance()) {
        // Flag and time are set before the wait, so they do not depend on the hint having
        // finished.
        flow->bombPlanetd = true;
        flow->detonationTime = detonationTime;
    }
    co_await engine::WaitForSeconds{kRunHintSeconds};
    if (run) run->SetActive(false);
    // Hiding this object ends the routine; it is the last step.
    gameObject()->SetActive(false);
}

void DeliveryTarget::Reflect(engine::TypeBuilder<DeliveryTarget>& t) {
    t.Field("run", &DeliveryTarget::run);
    t.Field("timer", &DeliveryTarget::timer);
    t.Field("detonationTime", &DeliveryTarget::detonationTime);
}

}  // namespace saltmarrow
