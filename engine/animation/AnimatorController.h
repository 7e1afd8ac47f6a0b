#pragma once
// An animator controller asset: parameters, layers, and per layer a tree of
// state machines holding states, transitions and state behaviours.
//
// States are addressed by short name ("ZuvelCombo1") or by full path through
// the layer and its sub-state machines ("Base Layer.MeleeCombatSM.ZuvelCombo1");
// both, and tags, are compared as hashes. The asset is read-only once loaded and
// shared by every animator that plays it; each layer's machines and states are
// flattened into arrays so the per-frame evaluation walks indices, not trees.
#include "engine/animation/AnimatorBindings.h"
#include "engine/animation/BlendTree.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
const char* ToString(AnimatorControllerParameterType type);

struct AnimatorControllerParameter {
    std::string name;
    int nameHash = 0;
    AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    int parameter = -1;  // index
    float threshold = 0;
};

/// Which other transitions may cut into a running transition.
enum class TransitionInterruptionSource { None, Source, Destination, SourceThenDestination, DestinationThenSource };

/// Where a transition leads: a state, a sub-state machine (through its entry) or the exit of its machine.
struct AnimatorTarget {
    enum class Kind { None, State, Machine, Exit };
    Kind kind = Kind::None;
    int index = -1;
    bool valid() const { return kind != Kind::None; }
};

struct AnimatorTransition {
    std::string name;  // for messages: "Source -> Destination"
    AnimatorTarget target;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 0.75f;        // normalised time of the source state
    bool hasFixedDuration = true;  // duration in seconds, else in source-state lengths
    float duration = 0.25f;
    float offset = 0;              // normalised start time of the destination
    TransitionInterruptionSource interruptionSource = TransitionInterruptionSource::None;
    bool orderedInterruption = true;
    bool canTransitionToSelf = true;  // any-state transitions only
};

struct AnimatorState {
    std::string name;
    std::string fullPath;
    std::string tag;
    int nameHash = 0;
    int fullPathHash = 0;
    int tagHash = 0;
    int machine = -1;  // enclosing machine
    float speed = 1;
    int speedParameter = -1;  // float parameter multiplying speed, or -1
    float cycleOffset = 0;
    Motion motion;
    std::vector<AnimatorTransition> transitions;
    std::vector<int> behaviours;  // indices into AnimatorController::behaviours()
};

struct AnimatorStateMachine {
    std::string name;
    std::string fullPath;
    int fullPathHash = 0;
    int parent = -1;             // -1 for the layer's root machine
    AnimatorTarget defaultTarget;  // where entering the machine leads when no entry transition holds
    std::vector<AnimatorTransition> entryTransitions;  // conditions only
    std::vector<AnimatorTransition> exitTransitions;   // leaving this machine (from its node in the parent)
    std::vector<AnimatorTransition> anyStateTransitions;
    std::vector<int> behaviours;
};

struct AnimatorControllerLayer {
    std::string name;
    float defaultWeight = 1;
    bool ikPass = false;
    std::vector<std::string> mask;  // bone paths (and their children) the layer may animate; empty = all
    std::vector<AnimatorStateMachine> machines;  // [0] is the root
    std::vector<AnimatorState> states;
    /// Every any-state transition of the layer's machines, root first.
    std::vector<AnimatorTransition> anyStateTransitions;
    std::vector<const AnimationClip*> clips;  // clips reachable from the layer

    int FindState(int hash) const;          // short name or full path hash; -1 when none
    int FindStateByPath(const std::string& path) const;
    bool MaskAllows(const std::string& bonePath) const;
};

/// A behaviour to be made for each animator: its registered type name and the field values of the asset.
struct StateBehaviourDefinition {
    std::string typeName;
    nlohmann::json fields;
    int layer = 0;
    bool onMachine = false;
    int node = -1;  // state or machine index within the layer
};

class AnimatorController {
public:
    /// Finds the clips states name: clip name -> clip, or nullptr.
    using ClipResolver = std::function<AnimationClipPtr(const std::string& name)>;

    const std::string& name() const { return m_name; }
    const std::vector<AnimatorControllerParameter>& parameters() const { return m_parameters; }
    const std::vector<AnimatorControllerLayer>& layers() const { return m_layers; }
    const std::vector<StateBehaviourDefinition>& behaviours() const { return m_behaviours; }
    /// Every distinct clip the controller can play.
    const std::vector<AnimationClipPtr>& clips() const { return m_clips; }

    /// Bone and parameter slots animated by the clips.
    const AnimatorBindings& bindings() const { return m_bindings; }

    int FindParameter(int hash) const;
    int FindParameter(const std::string& name) const;
    int FindLayer(const std::string& name) const;

    /// Builds a controller from JSON. Unknown states, parameters and clips are
    /// logged as warnings naming them; a transition to a missing state or on a
    /// missing parameter is dropped; nothing throws.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& doc, const std::string& source,
                                                        const ClipResolver& clips);
    /// Reads a controller file. Clips named by its states come from an inline
    /// "clips" list, else from "<name>.clip.json" in the file's folder, its "Clips"
    /// sub-folder or a "Clips" folder beside it. nullptr (error logged) when the file cannot be read.
    static std::shared_ptr<AnimatorController> Load(const std::string& path);

private:
    friend class AnimatorControllerBuilder;
    std::string m_name;
    std::vector<AnimatorControllerParameter> m_parameters;
    std::unordered_map<int, int> m_parameterByHash;
    std::vector<AnimatorControllerLayer> m_layers;
    std::vector<StateBehaviourDefinition> m_behaviours;
    std::vector<AnimationClipPtr> m_clips;
    AnimatorBindings m_bindings;
};

using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

}  // namespace engine
