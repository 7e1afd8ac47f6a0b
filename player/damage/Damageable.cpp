/*
 * Keeps an object's hit points and decides what a blow does to it. ApplyDamage checks god mode,
 * death, invulnerability and the hit cone in that order, then subtracts the damage and notifies
 * listeners, while Update ends the invulnerable time. Damage events and message receivers are
 * called at once, but OnDeath passes through Schedule to the end of the frame. If the object is
 * switched off by then, OnEnable picks the waiting death up again.
 */
#include "player/damage/Damageable.h"

#include "game/missionflow/GameManager.h"
#include "game/missionflow/AddCashSpawner.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace saltmarrow {

namespace {
constexpr int kPeopleCashReward = 100;
constexpr float kSmokeBelowFraction = 0.33f;

// Matches a part of the tag, so "EnemyVehicle" counts as "Vehicle". A null object matches nothing.
bool TagContains(const engine::GameObject* go, std::string_view word) {
    return go && go->tag().find(word) != std::string::npos;
}
}  // namespace

void Damageable::Start() {
    // Start overwrites any stored currentHitPoints with maxHitPoints and raises OnResetDamage.
    ResetDamage();
    m_Collider = GetComponent<engine::Collider>();
    // Kills are counted only this way: an enemy's death reports to the mission
    // flow controller that is current when the death is notified.
    const int enemyLayer = engine::LayerMask::NameToLayer("Enemy");
    // A negative index means the layer name is unknown, and then no kills are counted.
    // m_countsKills keeps a repeated Start from adding a second listener, which would count one
    // death twice.
    if (enemyLayer >= 0 && gameObject()->layer() == enemyLayer && !m_countsKills) {
        m_countsKills = true;
        OnDeath.AddListener(this, [] {
            if (GameManager* flow = GameManager::Instance()) flow->UpdateMissionProgress();
        });
    }
    smokeSpawned = false;
    smokeTemplate = engine::AssetDatabase::LoadPrefab(std::string("Resources/") + kSmokeResource);
}

void Damageable::OnEnable() {
    // A death left waiting while the object was switched off is told now.
    if (m_schedule && !m_scheduleRunning) StartCoroutine(RunScheduleAtEndOfFrame());
}

void Damageable::ResetDamage() {
    m_isInvulnerable = false;
    m_timeSinceLastHit = 0;
    currentHitPoints = maxHitPoints;
    OnResetDamage.Invoke();
}

void Damageable::SetColliderState(bool enabled) {
    if (engine::Collider* c = m_Collider.get()) c->SetEnabled(enabled);
}

bool Damageable::InHitCone(const engine::Vector3& source) const {
    if (hitAngle >= 360.0f) return true;
    const engine::Transform* t = transform();
    const engine::Vector3 up = t->up();
    // hitForwardRotation turns the middle of the cone about the object's up axis: 180 makes the
    // back the side that can be hurt.
    const engine::Vector3 axis = engine::Quat::AngleAxis(hitForwardRotation, up) * t->forward();
    engine::Vector3 toSource = source - t->position();
    // Drops the height difference, so only the heading of the blow counts. With hitAngle 90,
    // sources up to 45 degrees to either side of the axis pass.
    toSource -= up * engine::Vec3::Dot(toSource, up);
    // A blow from the object's own position has no direction; it is not behind anything.
    if (engine::Vec3::SqrMagnitude(toSource) < 1e-12f) return true;
    return engine::Vec3::Angle(axis, toSource) <= hitAngle * 0.5f;
}

void Damageable::ApplyDamage(DamageMessage data) {
    if (m_isGod) return;
    // The dead take no more blows, which also keeps a second death from being scheduled.
    if (currentHitPoints <= 0) return;
    // The flag is set by each blow that lands, but with invulnerabiltyTime 0 it blocks nothing, so
    // several blows in one frame all count.
    if (m_isInvulnerable && invulnerabiltyTime > 0) {
        OnHitWhileInvulnerable.Invoke();
        return;
    }
    // Comes after the invulnerability check, so a blow from outside the cone can still raise
    // OnHitWhileInvulnerable. Here it is dropped without starting the invulnerable time.
    if (!InHitCone(data.damageSource)) return;

    m_isInvulnerable = true;
    currentHitPoints -= data.amount;

    if (currentHitPoints > 0) {
        OnReceiveDamage.Invoke();
    } else {
        // Told at the end of the frame, so objects that kill each other in one
        // frame are all hit before any death handler runs.
        Schedule([this] { OnDeath.Invoke(); });
        // The cash is spawned at once, during the blow, and does not wait for OnDeath.
        if (TagContains(gameObject(), "People")) {
            GameManager* flow = GameManager::Instance();
            if (AddCashSpawner* spawner = flow ? flow->addCashSpawner() : nullptr) spawner->SpawnAddCash(kPeopleCashReward);
            else engine::Debug::LogWarning("Damageable '", gameObject()->name(), "': no cash spawner to pay its death");
        }
    }

    const MessageType kind = currentHitPoints < 1 ? MessageType::DEAD : MessageType::DAMAGED;
    const auto receivers = onDamageMessageReceivers;  // a receiver may remove itself
    // The loop walks the copy but looks each receiver up in the live list, so one that an earlier
    // receiver removed is not called. One added meanwhile waits for the next message.
    for (MessageReceiver* r : receivers)
        if (std::find(onDamageMessageReceivers.begin(), onDamageMessageReceivers.end(), r) !=
            onDamageMessageReceivers.end())
            r->OnReceiveMessage(kind, this, data);

    // With 100 maximum points, 40 left gives no smoke and 30 left does. A blow that kills outright
    // starts it too.
    if (TagContains(gameObject(), "Vehicle") && currentHitPoints < kSmokeBelowFraction * maxHitPoints && !smokeSpawned)
        SpawnSmoke();
}

void Damageable::SpawnSmoke() {
    // Set before the template is checked, so a missing effect is reported once and not on each
    // later blow.
    smokeSpawned = true;
    engine::GameObject* smoke = smokeTemplate.get();
    if (!smoke) {
        engine::Debug::LogWarning("Damageable '", gameObject()->name(), "': no smoke effect at ", kSmokeResource);
        return;
    }
    engine::Transform* t = transform();
    const engine::Vector3 at = t->position() + t->forward() * 1.5f + t->up() * 0.5f;
    // The vehicle's transform is passed as the parent, so the smoke travels with it.
    engine::Instantiate(smoke, at, t->rotation(), t);
}

void Damageable::Update() {
    if (!m_isInvulnerable) return;
    // The time runs only while invulnerable and returns to 0 at the end, so the next span starts
    // fresh. With a limit of 0.5 and frames of 0.2 seconds, the third frame (0.6) ends it.
    m_timeSinceLastHit += engine::Time::deltaTime();
    if (m_timeSinceLastHit > invulnerabiltyTime) {
        m_timeSinceLastHit = 0;
        m_isInvulnerable = false;
        OnBecomeVulnerable.Invoke();
    }
}

void Damageable::Schedule(std::function<void()> call) {
    // There is one slot: a call scheduled while another waits replaces it.
    m_schedule = std::move(call);
    // A running coroutine will pick up the new call, so a second one is not started. While the
    // component is inactive the call just stays in the slot.
    if (!m_scheduleRunning && isActiveAndEnabled()) StartCoroutine(RunScheduleAtEndOfFrame());
}

engine::Routine Damageable::RunScheduleAtEndOfFrame() {
    m_scheduleRunning = true;
    // Runs only while enabled: a disabled component keeps its death for later.
    for (;;) {
        co_await engine::WaitForEndOfFrame{};
        if (enabled()) break;
    }
    // Cleared before the call runs, so a handler that schedules again gets a new coroutine.
    m_scheduleRunning = false;
    if (auto call = std::move(m_schedule)) {
        // A moved-from std::function has no specified content, so the slot is emptied explicitly.
        // Doing it before the call keeps anything the handler schedules from being wiped.
        m_schedule = nullptr;
        call();
    }
}

// The list holds plain pointers and owns nothing: a receiver must be removed before it is
// destroyed. Null and duplicates are ignored, so one removal is enough however often it was added.
void Damageable::AddDamageMessageReceiver(MessageReceiver* receiver) {
    if (!receiver) return;
    if (std::find(onDamageMessageReceivers.begin(), onDamageMessageReceivers.end(), receiver) ==
        onDamageMessageReceivers.end())
        onDamageMessageReceivers.push_back(receiver);
}

void Damageable::RemoveDamageMessageReceiver(MessageReceiver* receiver) {
    std::erase(onDamageMessageReceivers, receiver);
}

void Damageable::Reflect(engine::TypeBuilder<Damageable>& t) {
    t.Field("maxHitPoints", &Damageable::maxHitPoints);
    t.Field("invulnerabiltyTime", &Damageable::invulnerabiltyTime);
    t.Field("hitAngle", &Damageable::hitAngle);
    t.Field("hitForwardRotation", &Damageable::hitForwardRotation);
    t.Field("currentHitPoints", &Damageable::currentHitPoints);
    t.Field("smokeSpawned", &Damageable::smokeSpawned);
    t.Field("smokeTemplate", &Damageable::smokeTemplate);
    t.Field("m_Collider", &Damageable::m_Collider);
    // The empty setter makes this read-only: writes are ignored. The same goes for
    // m_timeSinceLastHit below.
    t.Property<bool>("schedule", [](const Damageable& d) { return d.hasScheduledDeath(); }, [](Damageable&, bool) {});
    t.Property<bool>(
        "isInvulnerable", [](const Damageable& d) { return d.isInvulnerable(); },
        [](Damageable& d, bool v) { d.SetInvulnerable(v); });
    t.Property<bool>(
        "isGod", [](const Damageable& d) { return d.isGod(); }, [](Damageable& d, bool v) { d.SetGod(v); });
    t.Property<float>(
        "m_timeSinceLastHit", [](const Damageable& d) { return d.timeSinceLastHit(); }, [](Damageable&, float) {});
    t.Field("OnDeath", &Damageable::OnDeath);
    t.Field("OnReceiveDamage", &Damageable::OnReceiveDamage);
    t.Field("OnHitWhileInvulnerable", &Damageable::OnHitWhileInvulnerable);
    t.Field("OnBecomeVulnerable", &Damageable::OnBecomeVulnerable);
    t.Field("OnResetDamage", &Damageable::OnResetDamage);
    t.Operation("ApplyDamage", &Damageable::ApplyDamage);
    t.Operation("ResetDamage", &Damageable::ResetDamage);
    t.Operation("SetColliderState", &Damageable::SetColliderState);
}

}  // namespace saltmarrow
