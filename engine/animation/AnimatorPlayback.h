#pragma once
// The per-animator runtime of a controller, independent of game objects: the
// parameter values, each layer's current state, next state and transition, the
// normalised times, clip events crossed, the sampled pose of the bone slots and
// the root motion of the last update.
//
// One Update(dt):
//   1. per layer: advance the times of the current (and next) state; finish a
//      transition whose time is up; start at most one new transition (any-state
//      transitions first, then the current state's, or interruptions of the
//      running one); triggers a transition uses are consumed;
//   2. sample the pose and the parameter curves of all layers;
//   3. deliver the queued callbacks to the listener in order: state exits and
//      enters of the transitions, state updates (current state, no transition
//      running, not entered in this update), clip events crossed, move and IK.
// Callbacks are queued and delivered after the evaluation, so a listener may
// set parameters or call Play without upsetting the walk.
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"

#include <limits>
#include <string>
#include <vector>

namespace engine {

enum class StateCallback { Enter, Update, Exit, Move, IK, MachineEnter, MachineExit };
const char* ToString(StateCallback kind);

struct StateCallbackArgs {
    StateCallback kind = StateCallback::Enter;
    int behaviour = -1;  // index into the controller's behaviours
    int layer = 0;
    AnimatorStateInfo state;  // the state entered, updated or left
    int machinePathHash = 0;  // MachineEnter / MachineExit: the machine
};

class AnimatorPlaybackListener {
public:
    virtual ~AnimatorPlaybackListener() = default;
    virtual void OnStateCallback(const StateCallbackArgs& args) {}
    virtual void OnAnimationEvent(const AnimationEventCall& call) {}
};

class AnimatorPlayback {
public:
    explicit AnimatorPlayback(AnimatorControllerPtr controller);

    const AnimatorController* controller() const { return m_controller.get(); }
    void SetListener(AnimatorPlaybackListener* listener) { m_listener = listener; }

    // --- parameters (by name hash); false when there is no such parameter or it has another type ---
    int FindParameter(int hash) const { return m_controller ? m_controller->FindParameter(hash) : -1; }
    bool SetFloat(int hash, float value);
    bool SetInteger(int hash, int value);
    bool SetBool(int hash, bool value);
    bool SetTrigger(int hash);
    bool ResetTrigger(int hash);
    float GetFloat(int hash) const;
    int GetInteger(int hash) const;
    bool GetBool(int hash) const;  // also reads a trigger's pending state
    bool HasParameter(int hash) const { return FindParameter(hash) >= 0; }
    /// Type check for callers that want to report a mismatch.
    bool IsParameterOfType(int hash, AnimatorControllerParameterType type) const;

    // --- layers and states ---
    int layerCount() const { return static_cast<int>(m_layers.size()); }
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    AnimatorTransitionInfo GetAnimatorTransitionInfo(int layer) const;
    bool IsInTransition(int layer) const;
    bool HasState(int layer, int stateHash) const;

    /// Jumps to a state (short name or full path hash). layer -1 = the first layer that has it.
    /// normalizedTime: position to start from; negative infinity keeps the time when the
    /// state already plays and starts from 0 otherwise. The jump is visible at once; its
    /// exit and enter callbacks are delivered with the next update.
    bool Play(int stateHash, int layer = -1, float normalizedTime = -std::numeric_limits<float>::infinity());
    /// Starts a transition to a state now, ignoring conditions.
    bool CrossFade(int stateHash, float duration, int layer = -1, float normalizedTimeOffset = 0,
                   bool fixedDuration = false);

    /// Advances by `deltaTime` seconds (already multiplied by the animator's speed):
    /// Evaluate, then DeliverCallbacks, then DeliverMoveCallbacks.
    void Update(float deltaTime);
    /// The evaluation alone: states, transitions, pose and parameter curves; callbacks are queued.
    /// Without `pose` the bones are not sampled (states, parameter curves, events and root motion are):
    /// what they would have been is kept, and SampleDeferredPose samples it later.
    void Evaluate(float deltaTime, bool pose = true);
    /// Samples the bones as the last evaluation without its pose would have (the states and times it
    /// left, before any callback or Play since), for a rig that a camera sees again.
    void SampleDeferredPose();
    /// Hands the queued state callbacks and clip events to the listener.
    void DeliverCallbacks();
    /// Move (and, on IK layers, IK) callbacks of the states playing, after the root motion was used.
    void DeliverMoveCallbacks();
    /// Back to the default states and parameter values, as if freshly made.
    void Reset();

    // --- outputs of the last update ---
    const AnimatorBindings* bindings() const { return m_controller ? &m_controller->bindings() : nullptr; }
    /// Values for bones the current clips do not cover (the rig's rest pose).
    void SetDefaultPose(int bone, const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    const Vector3& defaultPosition(int bone) const { return m_defaultPosition[bone]; }
    const Quaternion& defaultRotation(int bone) const { return m_defaultRotation[bone]; }
    const Vector3& defaultScale(int bone) const { return m_defaultScale[bone]; }
    const std::vector<Vector3>& posePositions() const { return m_posePosition; }
    const std::vector<Quaternion>& poseRotations() const { return m_poseRotation; }
    const std::vector<Vector3>& poseScales() const { return m_poseScale; }
    /// Root motion of the last update in the character's own frame.
    Vector3 rootDeltaPosition() const { return m_rootDeltaPosition; }
    Quaternion rootDeltaRotation() const { return m_rootDeltaRotation; }
    bool hasRootMotion() const { return m_hasRootMotion; }
    int updateCount() const { return m_updateCount; }

private:
    struct ActiveState {
        int state = -1;
        float time = 0;      // normalised, unwrapped
        float prevTime = 0;  // before this update's advance
        int advances = 0;    // updates since it started; on the first, events at its start time fire
        int enteredUpdate = -1;  // update whose evaluation entered it (no state update callback then)
        std::vector<MotionLeaf> leaves;
        float length = 0;
        bool loop = false;
        void Clear() {
            state = -1;
            time = prevTime = 0;
            advances = 0;
            enteredUpdate = -1;
            leaves.clear();
            length = 0;
            loop = false;
        }
    };
    struct LayerRuntime {
        ActiveState current, next;
        bool inTransition = false;
        bool started = false;
        const AnimatorTransition* transition = nullptr;  // nullptr for cross-fades
        AnimatorTransition crossFade;                    // the running cross-fade's settings
        int transitionList = 0;   // 0 any-state, 1 source state's list, 2 destination's list
        int transitionIndex = -1;
        float transitionElapsed = 0;
        float transitionDuration = 0;
        bool transitionFromAnyState = false;
        std::vector<int> exitingMachines;  // left through exits; told when the transition ends
        float weight = 1;
    };
    struct Queued {
        bool isEvent = false;
        StateCallbackArgs state;
        AnimationEventCall event;
    };
    struct Candidate {
        const AnimatorTransition* transition = nullptr;
        int list = 0;
        int index = -1;
    };

    const AnimatorControllerLayer& LayerDef(int layer) const { return m_controller->layers()[layer]; }
    const AnimatorControllerParameter* Param(int hash, int& index) const;
    /// Index of the parameter when it exists with this type, else -1.
    int IndexOfType(int hash, AnimatorControllerParameterType type) const;
    float StateSpeed(int layer, const ActiveState& s) const;
    void RefreshMotion(int layer, ActiveState& s);
    AnimatorStateInfo MakeInfo(int layer, const ActiveState& s) const;

    void StartLayer(int layer);
    void UpdateLayer(int layer, float dt);
    void Advance(int layer, ActiveState& s, float dt);
    bool ConditionsHold(const std::vector<AnimatorCondition>& conditions) const;
    void ConsumeTriggers(const std::vector<AnimatorCondition>& conditions);
    bool ExitTimeReached(const AnimatorTransition& t, const ActiveState& s) const;
    bool FindTransition(int layer, Candidate& out) const;
    /// Follows machine entries and exits to a state; -1 when it leads nowhere.
    int ResolveTarget(int layer, AnimatorTarget target, std::vector<int>& entered, std::vector<int>& exited, int depth);
    int ResolveEntry(int layer, int machine, std::vector<int>& entered, std::vector<int>& exited, int depth);
    void BeginTransition(int layer, const Candidate& c);
    void StartTransitionTo(int layer, int state, const AnimatorTransition& settings, const std::vector<int>& entered);
    void FinishTransition(int layer);
    void EnterState(int layer, ActiveState& s, const std::vector<int>& machinesEntered);
    void ExitState(int layer, const ActiveState& s, const std::vector<int>& machinesExited);
    void QueueState(StateCallback kind, int layer, const ActiveState& s);
    void QueueMachine(StateCallback kind, int layer, int machine, const ActiveState& s);
    void CollectEvents(int layer, const ActiveState& s);

    float ClipTime(int layer, const ActiveState& s, const AnimationClip& clip) const;
    float TransitionProgress(const LayerRuntime& l) const;
    void AccumulateState(int layer, const ActiveState& s, float weight, bool bones, bool parameters);
    void SamplePose(bool bones = true, bool parameters = true);
    void SampleRootMotion();
    void Flush();

    AnimatorControllerPtr m_controller;
    AnimatorPlaybackListener* m_listener = nullptr;
    std::vector<float> m_values;  // float view of every parameter (bools and triggers 0/1)
    std::vector<int> m_ints;
    std::vector<LayerRuntime> m_layers;
    std::vector<LayerRuntime> m_deferredLayers;  // the layers as an evaluation without its pose left them
    std::vector<Queued> m_queue;
    bool m_flushing = false;
    bool m_inUpdate = false;
    int m_updateCount = 0;

    // pose
    std::vector<Vector3> m_defaultPosition, m_posePosition;
    std::vector<Quaternion> m_defaultRotation, m_poseRotation;
    std::vector<Vector3> m_defaultScale, m_poseScale;
    std::vector<Vector4> m_accPosition, m_accRotation, m_accScale;
    std::vector<float> m_accWeight;  // per bone slot
    std::vector<float> m_paramAcc, m_paramWeight;
    Vector3 m_rootDeltaPosition{0, 0, 0};
    Quaternion m_rootDeltaRotation{1, 0, 0, 0};
    bool m_hasRootMotion = false;
};

}  // namespace engine
