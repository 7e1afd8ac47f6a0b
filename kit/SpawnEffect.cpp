#include "kit/SpawnEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>

namespace kit {

void SpawnEffect::StartEffect() {
    if (m_playing) Finish();
    if (!enabled()) SetEnabled(true);
    engine::Transform* root = transform();
    if (affectParentHierarchy && root->parent()) root = root->parent();
    m_lit.clear();
    for (engine::Renderer* r : root->gameObject()->GetComponentsInChildren<engine::Renderer>()) {
        Lit lit;
        lit.renderer = r;
        r->GetPropertyBlock(lit.saved);
        lit.base = lit.saved.HasColor("_Color") ? lit.saved.GetColor("_Color") : r->sharedMaterial()->color();
        m_lit.push_back(std::move(lit));
    }
    if (auto* particles = GetComponent<engine::ParticleSystem>()) particles->Play();
    m_elapsed = 0;
    m_playing = true;
    Tint(0);
}

float SpawnEffect::progress() const {
    if (!m_playing) return 1.0f;
    return effectTime > 0 ? std::clamp(m_elapsed / effectTime, 0.0f, 1.0f) : 1.0f;
}

void SpawnEffect::Tint(float t) {
    for (Lit& lit : m_lit) {
        engine::Renderer* r = lit.renderer.get();
        if (!r) continue;
        engine::MaterialPropertyBlock block = lit.saved;
        block.SetColor("_Color", engine::Lerp(glowColor, lit.base, t));
        r->SetPropertyBlock(block);
    }
}

void SpawnEffect::Update() {
    if (!m_playing) return;
    m_elapsed += engine::Time::deltaTime();
    if (progress() >= 1.0f) {
        Finish();
        SetEnabled(false);
        return;
    }
    Tint(progress());
}

void SpawnEffect::Finish() {
    for (Lit& lit : m_lit)
        if (engine::Renderer* r = lit.renderer.get()) r->SetPropertyBlock(lit.saved);
    m_lit.clear();
    m_playing = false;
}

void SpawnEffect::OnDisable() {
    if (m_playing) Finish();
}

void SpawnEffect::Reflect(engine::TypeBuilder<SpawnEffect>& t) {
    t.Field("effectTime", &SpawnEffect::effectTime);
    t.Field("glowColor", &SpawnEffect::glowColor);
    t.Field("affectParentHierarchy", &SpawnEffect::affectParentHierarchy);
    t.Operation("StartEffect", &SpawnEffect::StartEffect);
}

}  // namespace kit
