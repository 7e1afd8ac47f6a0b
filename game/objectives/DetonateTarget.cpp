/*
 * Detonate switches on the camera and the explosions' holder, then starts one coroutine per
 * explosion and one that completes the mission. The coroutines run side by side and do not wait
 * for each other, so the mission completes even with an empty explosion list.
 */
#include "game/objectives/DetonateTarget.h"

#include "game/missionflow/GameManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Canvas.h"

namespace saltmarrow {

void DetonateTarget::Detonate() {
    if (cameraObject) cameraObject->SetActive(true);
    if (explosionsHolder) explosionsHolder->SetActive(true);
    // Each delay is drawn separately between 0.2 and 2.5 seconds, so the explosions need not
    // follow the list's order.
    for (const auto& explosion : explosions)
        StartCoroutine(ShowExplosionLater(explosion, engine::Random::Range(kFirstExplosionAfter, kLastExplosionAfter)));
    StartCoroutine(CompleteLater());
    GameManager* flow = GameManager::Instance();
    if (flow && flow->gameCanvas)
        if (auto* canvas = flow->gameCanvas->GetComponent<engine::ui::Canvas>()) canvas->SetEnabled(false);
}

// The reference is taken by value so the suspended coroutine owns its copy; it is tested again
// after the wait because the object may be gone by then.
engine::Routine DetonateTarget::ShowExplosionLater(engine::Ref<engine::GameObject> explosion, float delay) {
    co_await engine::WaitForSeconds{delay};
    if (explosion) explosion->SetActive(true);
}

engine::Routine DetonateTarget::CompleteLater() {
    co_await engine::WaitForSeconds{GameManager::kDetonationCompleteDelay};
    if (GameManager* flow = GameManager::Instance()) flow->CompleteMission();
}

void DetonateTarget::Reflect(engine::TypeBuilder<DetonateTarget>& t) {
    t.Field("explosionsHolder", &DetonateTarget::explosionsHolder);
    t.Field("explosions", &DetonateTarget::explosions);
    t.Field("cameraObject", &DetonateTarget::cameraObject);
    t.Operation("Detonate", &DetonateTarget::Detonate);
}

}  // namespace saltmarrow
