#pragma once
// What the hostile foot soldier, the marksman and the allied fighter share: the
// target bookkeeping, pursuit into a place of the target's ring, walking back to
// base, the attack, the damage reaction and death. Each kind says how it sees
// (its scanner), how it shoots and how close to its base counts as home; its
// animator's state behaviours (CharacterStates.h) call the operations below.
#include "player/DamageMessage.h"
#include "player/weapons/RangeWeapon.h"

#include "kit/NavigationMotor.h"
#include "kit/RandomAudioPlayer.h"
#include "kit/TargetDistributor.h"

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/serialize/TypeRegistry.h"

#include <memory>

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace saltmarrow {

class Damageable;

class CharacterBehaviour : public engine::Component, public MessageReceiver {
public:
    /// The pursuit point lies at this share of the attack distance from the target.
    static constexpr float k_PursuitRing = 0.9f;
    /// A pursuer the target's ring has no place for waits at this multiple of the ring's radius.
    static constexpr float k_WaitingRing = 2.0f;
    static constexpr float k_DestroyDelay = 2.0f;
    static constexpr float k_PushStrength = 0.1f;

    struct AnimatorIds {
        int inPursuit, attack, hit, verticalHitDot, horizontalHitDot, thrown, grounded, spotted, nearBase, idleState;
    };
    static const AnimatorIds& ids();

    engine::Ref<engine::GameObject> DirectionToGoAfterSpawn;
    engine::Ref<engine::GameObject> actualTarget;
    float attackDistance = 30;
    engine::Ref<RangeWeapon> rangeWeapon;
    float timeToStopPursuit = 0;
    engine::Ref<kit::RandomAudioPlayer> attackAudio, frontStepAudio, backStepAudio, hitAudio, gruntAudio, deathAudio,
        spottedAudio;
    float m_TimerSinceLostTarget = 0;
    engine::Ref<engine::GameObject> m_Target;
    engine::Ref<kit::NavigationMotor> m_Controller;
    std::shared_ptr<kit::TargetDistributor::TargetFollower> m_FollowerInstance;

    engine::GameObject* target() const { return m_Target.get(); }
    kit::NavigationMotor* controller() const { return m_Controller.get(); }
    const std::shared_ptr<kit::TargetDistributor::TargetFollower>& followerData() const { return m_FollowerInstance; }
    const engine::Vector3& originalPosition() const { return m_OriginalPosition; }
    void SetOriginalPosition(const engine::Vector3& p) { m_OriginalPosition = p; }
    engine::Animator* animator() const;
    bool dead() const { return m_Dead; }

    void FindTarget();
    void StartPursuit();
    void StopPursuit();
    virtual void RequestTargetPosition();
    void WalkBackToBase();
    void TriggerAttack();
    virtual void Shoot();
    void Grunt();
    void Spotted();
    void PlayStep(int frontFoot);
    void OnReceiveMessage(MessageType type, engine::Component* sender, const DamageMessage& msg) override;
    void ApplyDamage(DamageMessage msg);
    virtual void Death(DamageMessage msg);

    /// Shared by the attack states: stop walking, face the target, play the attack sound.
    void BeginAttack(engine::Vector3& attackPosition);
    void EndAttack();
    /// Whether the target is within the attack distance (strict) and seen right now.
    bool TargetInReachAndSight() const;

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

protected:
    /// One look with this kind's scanner; the result of the latest scan.
    virtual engine::GameObject* Scan() = 0;
    /// Squared horizontal distance below which the character is home.
    virtual float NearBaseSquared() const { return 0.01f; }
    /// The scanner's horizontal range: a lost target farther than this is dropped.
    virtual float scanRadius() const = 0;
    /// Warns once per character and reason (bad settings must not flood the log).
    void WarnOnce(int reason, const std::string& text);

    template <typename T>
    static void ReflectCommon(engine::TypeBuilder<T>& t) {
        t.Field("DirectionToGoAfterSpawn", &CharacterBehaviour::DirectionToGoAfterSpawn);
        t.Field("actualTarget", &CharacterBehaviour::actualTarget);
        t.template Property<engine::Vector3>(
            "originalPosition", [](const T& b) { return b.originalPosition(); },
            [](T& b, engine::Vector3 v) { b.SetOriginalPosition(v); });
        t.Field("attackDistance", &CharacterBehaviour::attackDistance);
        t.Field("rangeWeapon", &CharacterBehaviour::rangeWeapon);
    }
    template <typename T>
    static void ReflectRest(engine::TypeBuilder<T>& t) {
        t.Field("timeToStopPursuit", &CharacterBehaviour::timeToStopPursuit);
        t.Field("attackAudio", &CharacterBehaviour::attackAudio);
        t.Field("frontStepAudio", &CharacterBehaviour::frontStepAudio);
        t.Field("backStepAudio", &CharacterBehaviour::backStepAudio);
        t.Field("hitAudio", &CharacterBehaviour::hitAudio);
        t.Field("gruntAudio", &CharacterBehaviour::gruntAudio);
        t.Field("deathAudio", &CharacterBehaviour::deathAudio);
        t.Field("spottedAudio", &CharacterBehaviour::spottedAudio);
        t.Field("m_TimerSinceLostTarget", &CharacterBehaviour::m_TimerSinceLostTarget);
        t.Field("m_Target", &CharacterBehaviour::m_Target);
        t.Field("m_Controller", &CharacterBehaviour::m_Controller);
        t.template Property<engine::Ref<engine::GameObject>>(
            "target", [](const T& b) { return b.m_Target; }, [](T&, engine::Ref<engine::GameObject>) {});
        t.template Property<engine::Ref<kit::NavigationMotor>>(
            "controller", [](const T& b) { return b.m_Controller; }, [](T&, engine::Ref<kit::NavigationMotor>) {});
        t.template Property<int>(
            "assignedSlot", [](const T& b) { return b.m_FollowerInstance ? b.m_FollowerInstance->assignedSlot : -1; },
            [](T&, int) {});
        t.template Property<bool>("dead", [](const T& b) { return b.dead(); }, [](T&, bool) {});
        t.Operation("FindTarget", &T::FindTarget);
        t.Operation("StartPursuit", &T::StartPursuit);
        t.Operation("StopPursuit", &T::StopPursuit);
        t.Operation("RequestTargetPosition", &T::RequestTargetPosition);
        t.Operation("WalkBackToBase", &T::WalkBackToBase);
        t.Operation("TriggerAttack", &T::TriggerAttack);
        t.Operation("Shoot", &T::Shoot);
        t.Operation("Grunt", &T::Grunt);
        t.Operation("Spotted", &T::Spotted);
        t.Operation("PlayStep", &T::PlayStep);
        t.Operation("ApplyDamage", &T::ApplyDamage);
        t.Operation("Death", &T::Death);
    }

private:
    void AdoptTarget(engine::GameObject* seen);
    void UnregisterFollower();

    engine::Vector3 m_OriginalPosition{0, 0, 0};
    engine::Ref<engine::Animator> m_Animator;
    engine::Ref<Damageable> m_Damageable;
    bool m_Dead = false;
    unsigned m_Warned = 0;
};

}  // namespace saltmarrow
