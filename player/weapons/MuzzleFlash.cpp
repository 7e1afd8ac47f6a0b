/*
 * Time is counted in Update and frames in LateUpdate, and OnEnable resets both, so one object can
 * be switched on again for each flash.
 */
#include "player/weapons/MuzzleFlash.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void MuzzleFlash::OnEnable() {
    m_shownFor = 0;
    m_framesDrawn = 0;
    if (engine::ParticleSystem* sparks = GetComponentInChildren<engine::ParticleSystem>()) sparks->Play();
}

void MuzzleFlash::Update() {
    m_shownFor += engine::Time::deltaTime();
    // Drawn at least once, however long a frame takes.
    if (m_shownFor >= showTime && m_framesDrawn > 0) gameObject()->SetActive(false);
}

// Runs after Update, so the first Update after enabling still sees 0 and cannot hide the flash.
void MuzzleFlash::LateUpdate() { ++m_framesDrawn; }

void MuzzleFlash::Reflect(engine::TypeBuilder<MuzzleFlash>& t) { t.Field("showTime", &MuzzleFlash::showTime); }

}  // namespace saltmarrow
