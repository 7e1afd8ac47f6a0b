#pragma once
// The animator component: plays a controller asset on its game object.
//
// Each evaluation (in the Animate stage of every frame, or in the AnimatePhysics
// stage of every fixed step for physics-driven characters) it advances the
// controller, writes the sampled local position/rotation/scale of the bones
// (children found by path below its object), delivers state behaviour callbacks
// and clip events (events call registered operations of the object's
// components), then hands the root motion on: with applyRootMotion it moves its
// own transform, and in every case each component's OnAnimatorMove runs and may
// read deltaPosition / deltaRotation.
#include "engine/animation/AnimatorPlayback.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Component.h"
#include "engine/serialize/EnumNames.h"

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Transform;

enum class AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };
/// AlwaysAnimate writes the bones on every evaluation; CullUpdateTransforms leaves them unwritten
/// while no camera saw the rig in the last frame (everything else runs on time).
enum class AnimatorCullingMode { AlwaysAnimate, CullUpdateTransforms };

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AnimatorCullingMode, {engine::AnimatorCullingMode::AlwaysAnimate, "AlwaysAnimate"},
                  {engine::AnimatorCullingMode::CullUpdateTransforms, "CullUpdateTransforms"})

ENGINE_ENUM_NAMES(engine::AnimatorUpdateMode, {engine::AnimatorUpdateMode::Normal, "Normal"},
                  {engine::AnimatorUpdateMode::AnimatePhysics, "AnimatePhysics"},
                  {engine::AnimatorUpdateMode::UnscaledTime, "UnscaledTime"})

namespace engine {

class Animator : public Component, private AnimatorPlaybackListener {
public:
    Animator();
    ~Animator() override;

    static int StringToHash(std::string_view name);

    // --- settings ---
    float speed = 1;
    bool applyRootMotion = false;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    /// With CullUpdateTransforms, a rig no camera saw in the last frame (its culling root's group, or
    /// one below it) still runs its states, parameters, transitions, callbacks, events and root motion
    /// on time; only the bones' local poses are not written. The frame a camera may see it again, the
    /// renderer has the pose of the last evaluation written before it draws.
    AnimatorCullingMode cullingMode = AnimatorCullingMode::AlwaysAnimate;
    bool fireEvents = true;
    /// Without it a disabled animator starts over from its default states when enabled again.
    bool keepAnimatorStateOnDisable = false;

    // --- the controller ---
    void SetController(AnimatorControllerPtr controller);
    const AnimatorControllerPtr& runtimeAnimatorController() const { return m_controller; }
    /// Asset path of the controller ("Animation/Controllers/Player"); setting it loads the asset.
    const std::string& controllerPath() const { return m_controllerPath; }
    void SetControllerPath(const std::string& assetPath);
    bool isInitialized() const { return m_playback != nullptr; }

    // --- parameters by name or by hash; unknown names and wrong kinds are warned about once ---
    void SetFloat(std::string_view name, float value);
    void SetFloat(int id, float value);
    /// Moves towards `value` smoothly over about `dampTime` seconds, one call per frame.
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetInteger(std::string_view name, int value);
    void SetInteger(int id, int value);
    void SetBool(std::string_view name, bool value);
    void SetBool(int id, bool value);
    void SetTrigger(std::string_view name);
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name);
    void ResetTrigger(int id);
    float GetFloat(std::string_view name) const;
    float GetFloat(int id) const;
    int GetInteger(std::string_view name) const;
    int GetInteger(int id) const;
    bool GetBool(std::string_view name) const;
    bool GetBool(int id) const;
    bool HasParameter(int id) const { return m_playback && m_playback->HasParameter(id); }
    int parameterCount() const;

    // --- layers and states ---
    int layerCount() const;
    std::string GetLayerName(int layer) const;
    int GetLayerIndex(std::string_view name) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int stateHash) const;

    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
    void CrossFade(std::string_view stateName, float normalizedDuration, int layer = -1, float normalizedTimeOffset = 0);
    void CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer = -1, float normalizedTimeOffset = 0);

    // --- root motion of the last evaluation ---
    Vector3 deltaPosition() const { return m_deltaPosition; }
    Quaternion deltaRotation() const { return m_deltaRotation; }
    /// deltaPosition over the evaluation's time step.
    Vector3 velocity() const { return m_velocity; }
    bool hasRootMotion() const { return m_playback && m_playback->hasRootMotion(); }

    // --- evaluation ---
    /// Evaluates now by `deltaTime` seconds (scaled by speed), outside the frame loop's schedule.
    /// (The frame loop evaluates animators itself; the component's per-frame Update stays as it is.)
    using Component::Update;
    void Update(float deltaTime);
    /// Finds the bones again and puts the controller back to its start.
    void Rebind();

    // --- state behaviours (one instance per attachment in the controller) ---
    template <typename T>
    T* GetBehaviour() const {
        for (const auto& b : m_behaviours)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        for (const auto& b : m_behaviours)
            if (auto* t = dynamic_cast<T*>(b.get())) out.push_back(t);
        return out;
    }
    std::vector<StateMachineBehaviour*> behaviours() const;

    /// Bone transforms bound to the controller's bone paths (empty where missing).
    const std::vector<Ref<Transform>>& boundBones() const { return m_bones; }
    const AnimatorPlayback* playback() const { return m_playback.get(); }

    /// Full path of the current state of a layer ("Base Layer.Idle"); "" when none.
    std::string CurrentStatePath(int layer) const;

    static void Reflect(TypeBuilder<Animator>& t);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Evaluates every enabled animator of one update mode (the frame loop systems call this).
    static void EvaluateAll(AnimatorUpdateMode mode);
    /// Whether the bones still wait for the pose of the last evaluation (left unwritten while unseen).
    bool poseDeferred() const { return m_poseDeferred; }
    /// Writes the pose the last evaluation left unwritten (nothing when none is waiting).
    void WriteDeferredPose();

private:
    void OnStateCallback(const StateCallbackArgs& args) override;
    void OnAnimationEvent(const AnimationEventCall& call) override;

    // Operations for scene wiring and automation (names as strings).
    void OpPlay(std::string state);
    void OpSetTrigger(std::string name);
    void OpResetTrigger(std::string name);
    void OpSetBool(std::string name, bool value);
    void OpSetFloat(std::string name, float value);
    void OpSetInteger(std::string name, int value);

    /// `scheduled`: by the frame loop, which may leave the pose unwritten for an unseen rig.
    void Evaluate(float deltaTime, bool scheduled = false);
    bool SkipsPose() const;
    void DeferPose();
    void ForgetDeferredPose();
    void Bind();
    void RestoreBindPose();
    void WritePose();
    void HandRootMotion(float deltaTime);
    int Id(std::string_view name, AnimatorControllerParameterType type, const char* op) const;
    void WarnOnce(int key, const std::string& message) const;

    AnimatorControllerPtr m_controller;
    std::string m_controllerPath;
    std::unique_ptr<AnimatorPlayback> m_playback;
    std::vector<std::unique_ptr<StateMachineBehaviour>> m_behaviours;  // by controller slot
    std::vector<Ref<Transform>> m_bones;
    bool m_bound = false;
    bool m_poseDeferred = false;
    Transform* m_deferredOn = nullptr;  // the culling root the deferred pose waits on (compared only)
    Vector3 m_deltaPosition{0, 0, 0};
    Quaternion m_deltaRotation{1, 0, 0, 0};
    Vector3 m_velocity{0, 0, 0};
    std::unordered_map<int, float> m_dampVelocity;
    mutable std::set<std::pair<int, std::string>> m_warned;
    mutable std::set<int> m_warnedKeys;
};

void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace engine
