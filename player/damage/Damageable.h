#pragma once
// The hit points of one hurtable object (the player, characters, emplacements,
// boats). It decides whether a blow counts (god mode, already dead, the
// invulnerability window after a counted hit, the cone hits may come from),
// lowers the hit points, tells its listeners, and runs the game's rules on
// deaths: an "Enemy"-layer death counts toward the kill mission, a "People"
// death pays a floating +100 cash label, and a "Vehicle" low on hit points
// starts to smoke.
#include "player/DamageMessage.h"
#include "player/DamageableLink.h"

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/ui/UiEvent.h"

#include <functional>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
class Collider;
class GameObject;
}  // namespace engine

namespace saltmarrow {

class Damageable : public engine::Component, public DamageableLink {
public:
    static constexpr const char* kSmokeResource = "Prefabs/Effects/VehicleSmoke";

    // --- settings ---
    int maxHitPoints = 100;
    float invulnerabiltyTime = 0.5f;
    float hitAngle = 360.0f;
    float hitForwardRotation = 360.0f;

    // --- state ---
    int currentHitPoints = 0;
    bool smokeSpawned = false;

    // --- listener lists, wired in the scene ---
    engine::ui::UiEvent<> OnDeath;
    engine::ui::UiEvent<> OnReceiveDamage;
    engine::ui::UiEvent<> OnHitWhileInvulnerable;
    engine::ui::UiEvent<> OnBecomeVulnerable;
    engine::ui::UiEvent<> OnResetDamage;
    /// Get the damaged and dead messages, in list order. Owners add and remove themselves.
    std::vector<MessageReceiver*> onDamageMessageReceivers;

    void ApplyDamage(DamageMessage data);
    void ResetDamage() override;
    void SetColliderState(bool enabled);

    bool isInvulnerable() const override { return m_isInvulnerable; }
    void SetInvulnerable(bool invulnerable) override { m_isInvulnerable = invulnerable; }
    float timeSinceLastHit() const { return m_timeSinceLastHit; }
    /// A death notification waits for the end of the frame.
    bool hasScheduledDeath() const { return static_cast<bool>(m_schedule); }

    // DamageableLink, for the player.
    /// All damage is ignored while true (god mode owned or lent).
    bool isGod() const override { return m_isGod; }
    void SetGod(bool god) override { m_isGod = god; }
    void AddDamageMessageReceiver(MessageReceiver* receiver) override;
    void RemoveDamageMessageReceiver(MessageReceiver* receiver) override;
    engine::Component* component() override { return this; }

    void Start() override;
    void OnEnable() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<Damageable>& t);

private:
    /// Whether a blow from `source` lies inside the hit cone.
    bool InHitCone(const engine::Vector3& source) const;
    void SpawnSmoke();
    void Schedule(std::function<void()> call);
    engine::Routine RunScheduleAtEndOfFrame();

    bool m_isInvulnerable = false;
    bool m_isGod = false;
    float m_timeSinceLastHit = 0;
    engine::Ref<engine::Collider> m_Collider;
    engine::Ref<engine::GameObject> smokeTemplate;
    std::function<void()> m_schedule;
    bool m_scheduleRunning = false;
    bool m_countsKills = false;
};

}  // namespace saltmarrow
