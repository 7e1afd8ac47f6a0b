/*
 * Adds a random, fading offset to each shaking camera before the frame is drawn and takes it off
 * again at the end of the frame. Enabled components register themselves in a process-wide list,
 * and the static calls and the two frame-loop systems work through that list. Apply and Restore
 * form a pair: Apply remembers the offset and the resulting position, and Restore needs both to
 * undo it.
 */
#include "kit/CameraShake.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit {

namespace {
std::vector<engine::Ref<CameraShake>>& All() {
    static auto* shakes = new std::vector<engine::Ref<CameraShake>>();  // never freed: outlives scenes torn down at exit
    return *shakes;
}

void EnsureSystems() {
    // Each OnEnable calls this, but the systems must be added only once or every shake would be
    // applied repeatedly per frame.
    static bool added = false;
    if (added) return;
    added = true;
    // Before the renderer draws, and back once the frame's work is done.
    engine::FrameLoop::AddSystem(engine::FrameStage::Render, "camera shake", [] { CameraShake::ApplyAll(); }, -1000);
    engine::FrameLoop::AddSystem(engine::FrameStage::EndOfFrame, "camera shake restore", [] { CameraShake::RestoreAll(); },
                                 -1000);
}

template <typename F>
void ForEach(F&& f) {
    // Walks a copy, because a callback may enable or disable a shake and so change the list.
    // References that have become null are skipped.
    std::vector<engine::Ref<CameraShake>> list = All();
    for (auto& r : list)
        if (CameraShake* s = r.get()) f(*s);
}
}  // namespace

void CameraShake::Shake(float amount, float duration) {
    ForEach([&](CameraShake& s) {
        if (s.isActiveAndEnabled()) s.StartShake(amount, duration);
    });
}

void CameraShake::Stop() {
    ForEach([](CameraShake& s) { s.StopShake(); });
}

bool CameraShake::IsShaking() {
    bool any = false;
    ForEach([&](CameraShake& s) { any = any || s.shaking(); });
    return any;
}

void CameraShake::StartShake(float amount, float duration) {
    // Rejected values leave a running shake untouched, so a duration of 0 does not stop it. A NaN
    // let through would end up in the camera's position.
    if (!std::isfinite(amount) || !std::isfinite(duration) || duration <= 0) return;
    // A new shake replaces the current one; strengths do not add up.
    m_amount = std::fabs(amount);
    m_duration = duration;
    m_remaining = duration;
}

// An offset already applied stays until the next Restore, which takes it off as usual.
void CameraShake::StopShake() { m_remaining = 0; }

void CameraShake::OnEnable() {
    EnsureSystems();
    All().emplace_back(this);
}

void CameraShake::OnDisable() {
    // Takes the offset off before leaving the list, since RestoreAll no longer reaches this shake
    // afterwards.
    Restore();
    m_remaining = 0;
    auto& all = All();
    all.erase(std::remove(all.begin(), all.end(), engine::Ref<CameraShake>(this)), all.end());
}

void CameraShake::ApplyAll() {
    ForEach([](CameraShake& s) { s.Apply(); });
    auto& all = All();
    // Drops references whose component is gone.
    all.erase(std::remove_if(all.begin(), all.end(), [](const engine::Ref<CameraShake>& r) { return !r; }), all.end());
}

void CameraShake::RestoreAll() {
    ForEach([](CameraShake& s) { s.Restore(); });
}

void CameraShake::Apply() {
    // Without this, an offset not yet taken off would become part of the base position and the
    // camera would drift.
    if (m_isApplied) Restore();
    if (m_remaining <= 0) return;
    // Time is taken off before the strength is worked out, so the last step has strength 0 and the
    // shake ends without a jump. With amount 0.4, duration 2 and 0.5 seconds left, the offset is
    // at most 0.1.
    m_remaining = std::max(0.0f, m_remaining - engine::Time::deltaTime());
    const float strength = m_amount * (m_duration > 0 ? m_remaining / m_duration : 0.0f);
    m_applied = engine::Random::insideUnitSphere() * strength;
    engine::Transform* t = transform();
    m_shakenPosition = t->position() + m_applied;
    t->SetPosition(m_shakenPosition);
    m_isApplied = true;
}

// Does nothing unless an offset is applied, so OnDisable and RestoreAll may both call it. The
// squared limit of 1e-10 means the camera may be 0.00001 units off and still count as unmoved.
void CameraShake::Restore() {
    if (!m_isApplied) return;
    m_isApplied = false;
    engine::Transform* t = transform();
    // Only undo our own offset: if something placed the camera since, its placement wins.
    if (engine::Vec3::SqrMagnitude(t->position() - m_shakenPosition) < 1e-10f) t->SetPosition(m_shakenPosition - m_applied);
    m_applied = engine::Vector3(0);
}

void CameraShake::Reflect(engine::TypeBuilder<CameraShake>& t) {
    t.Operation("StartShake", &CameraShake::StartShake);
    t.Operation("StopShake", &CameraShake::StopShake);
}

}  // namespace kit
