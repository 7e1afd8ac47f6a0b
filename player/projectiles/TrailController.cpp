/*
 * Blanks a trail when its object is switched off and gives it back its length through a countdown
 * that OnEnable starts and Update runs down.
 */
#include "player/projectiles/TrailController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/TrailRenderer.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void TrailController::Awake() {
    if (!trail) trail = GetComponent<engine::TrailRenderer>();
}

void TrailController::OnEnable() {
    if (!trail) trail = GetComponent<engine::TrailRenderer>();
    // A countdown rather than a delayed call: pooled projectiles are enabled many times a second.
    m_restoreIn = 0.02f;
}

void TrailController::Update() {
    // Zero or less means no countdown is running, so the trail is restored once per enabling.
    if (m_restoreIn <= 0) return;
    m_restoreIn -= engine::Time::deltaTime();
    if (m_restoreIn <= 0) RestoreTrail();
}

void TrailController::OnDisable() {
    m_restoreIn = 0;
    if (engine::TrailRenderer* t = trail.get()) {
        // This time stays in force until RestoreTrail, so the trail is still blank when the object
        // is next enabled.
        t->SetTime(-1);
        t->Clear();
    }
}

void TrailController::RestoreTrail() {
    if (engine::TrailRenderer* t = trail.get()) t->SetTime(trailTime);
}

void TrailController::Reflect(engine::TypeBuilder<TrailController>& t) {
    t.Field("trailTime", &TrailController::trailTime);
    t.Field("trail", &TrailController::trail);
}

}  // namespace saltmarrow
