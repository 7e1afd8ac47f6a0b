/*
 * Plays an animator controller: it keeps the parameter values and, for each layer, a current state
 * plus a next one while a blend runs. Setters only store values; Evaluate reads them, steps the
 * layers in index order, begins transitions whose conditions hold, then samples the pose and root
 * motion. Enter, exit and other callbacks are queued as they arise and Flush hands them out in
 * that order, so listeners never run in the middle of a layer's step. Reset sizes all
 * per-parameter, per-layer and per-bone arrays from the controller, and the other methods index
 * them without further checks.
 */
#include "engine/animation/AnimatorPlayback.h"

#include "engine/animation/AnimatorHash.h"
#include "engine/core/Debug.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Caps both the walk up the enclosing machines in QueueState and the steps ResolveTarget takes
// through entries and exits.
constexpr int kMaxResolveDepth = 32;

// Lets GetBool read triggers as well as bools; SetBool asks for the exact type and refuses a
// trigger.
bool IsBoolKind(AnimatorControllerParameterType t) {
    return t == AnimatorControllerParameterType::Bool || t == AnimatorControllerParameterType::Trigger;
}
}  // namespace

const char* ToString(StateCallback kind) {
    switch (kind) {
        case StateCallback::Enter: return "Enter";
        case StateCallback::Update: return "Update";
        case StateCallback::Exit: return "Exit";
        case StateCallback::Move: return "Move";
        case StateCallback::IK: return "IK";
        case StateCallback::MachineEnter: return "MachineEnter";
        case StateCallback::MachineExit: return "MachineExit";
    }
    return "?";
}

AnimatorPlayback::AnimatorPlayback(AnimatorControllerPtr controller) : m_controller(std::move(controller)) { Reset(); }

// Goes back to the controller's defaults. Undelivered callbacks are dropped, and clearing before
// the resize gives every layer a fresh runtime, so each starts again through its entry on the next
// update.
void AnimatorPlayback::Reset() {
    m_queue.clear();
    m_values.clear();
    m_ints.clear();
    m_layers.clear();
    if (!m_controller) return;
    // Each parameter adds one element to both m_values and m_ints, whatever its type, so a
    // parameter's index works in either. Leaving out a push would shift all later parameters.
    for (const AnimatorControllerParameter& p : m_controller->parameters()) {
        switch (p.type) {
            case AnimatorControllerParameterType::Float: m_values.push_back(p.defaultFloat); m_ints.push_back(0); break;
            case AnimatorControllerParameterType::Int:
                // Ints are kept twice: the float copy serves code that reads m_values, the exact
                // one serves GetInteger and equality tests. A float cannot hold every int, for
                // example 16777217 becomes 16777216.
                m_values.push_back(static_cast<float>(p.defaultInt));
                m_ints.push_back(p.defaultInt);
                break;
            case AnimatorControllerParameterType::Bool: m_values.push_back(p.defaultBool ? 1.0f : 0.0f); m_ints.push_back(0); break;
            case AnimatorControllerParameterType::Trigger: m_values.push_back(0.0f); m_ints.push_back(0); break;
        }
    }
    m_layers.resize(m_controller->layers().size());
    for (size_t i = 0; i < m_layers.size(); ++i) m_layers[i].weight = m_controller->layers()[i].defaultWeight;
    const size_t bones = m_controller->bindings().bonePaths.size();
    // The default pose is filled with identity transforms only when the bone count differs, so
    // defaults already held for the same number of bones survive a reset.
    if (m_defaultPosition.size() != bones) {
        m_defaultPosition.assign(bones, Vector3(0));
        m_defaultRotation.assign(bones, Quaternion(1, 0, 0, 0));
        m_defaultScale.assign(bones, Vector3(1));
    }
    m_posePosition = m_defaultPosition;
    m_poseRotation = m_defaultRotation;
    m_poseScale = m_defaultScale;
    m_accPosition.assign(bones, Vector4(0));
    m_accRotation.assign(bones, Vector4(0));
    m_accScale.assign(bones, Vector4(0));
    m_accWeight.assign(bones * 3, 0.0f);
    m_paramAcc.assign(m_values.size(), 0.0f);
    m_paramWeight.assign(m_values.size(), 0.0f);
    m_rootDeltaPosition = Vector3(0);
    m_rootDeltaRotation = Quaternion(1, 0, 0, 0);
    m_hasRootMotion = false;
}

// ---------------------------------------------------------------- parameters

const AnimatorControllerParameter* AnimatorPlayback::Param(int hash, int& index) const {
    // The index is written even on failure, when it is negative, so callers must test the returned
    // pointer before they use it.
    index = FindParameter(hash);
    return index >= 0 ? &m_controller->parameters()[index] : nullptr;
}

bool AnimatorPlayback::IsParameterOfType(int hash, AnimatorControllerParameterType type) const {
    return IndexOfType(hash, type) >= 0;
}

// Gives -1 both for an unknown hash and for a parameter of another type, which is how the setters
// refuse a mismatch and return false without changing anything.
int AnimatorPlayback::IndexOfType(int hash, AnimatorControllerParameterType type) const {
    int i;
    const auto* p = Param(hash, i);
    return p && p->type == type ? i : -1;
}

bool AnimatorPlayback::SetFloat(int hash, float value) {
    int i = IndexOfType(hash, AnimatorControllerParameterType::Float);
    if (i < 0) return false;
    // NaN and infinity are stored as 0 and the call still succeeds, which keeps non-finite numbers
    // from this setter out of conditions and speed factors.
    m_values[i] = std::isfinite(value) ? value : 0.0f;
    return true;
}

bool AnimatorPlayback::SetInteger(int hash, int value) {
    int i = IndexOfType(hash, AnimatorControllerParameterType::Int);
    if (i < 0) return false;
    // Both copies must change together: Greater and Less compare the float, Equals and NotEqual
    // the int.
    m_ints[i] = value;
    m_values[i] = static_cast<float>(value);
    return true;
}

bool AnimatorPlayback::SetBool(int hash, bool value) {
    int i = IndexOfType(hash, AnimatorControllerParameterType::Bool);
    if (i < 0) return false;
    m_values[i] = value ? 1.0f : 0.0f;
    return true;
}

bool AnimatorPlayback::SetTrigger(int hash) {
    int i = IndexOfType(hash, AnimatorControllerParameterType::Trigger);
    if (i < 0) return false;
    // The trigger stays set until a transition that tests it is taken or ResetTrigger clears it;
    // setting it twice before then counts once.
    m_values[i] = 1.0f;
    return true;
}

bool AnimatorPlayback::ResetTrigger(int hash) {
    int i = IndexOfType(hash, AnimatorControllerParameterType::Trigger);
    if (i < 0) return false;
    m_values[i] = 0.0f;
    return true;
}

float AnimatorPlayback::GetFloat(int hash) const {
    int i;
    const auto* p = Param(hash, i);
    return p && p->type == AnimatorControllerParameterType::Float ? m_values[i] : 0.0f;
}

int AnimatorPlayback::GetInteger(int hash) const {
    int i;
    const auto* p = Param(hash, i);
    return p && p->type == AnimatorControllerParameterType::Int ? m_ints[i] : 0;
}

bool AnimatorPlayback::GetBool(int hash) const {
    int i;
    const auto* p = Param(hash, i);
    return p && IsBoolKind(p->type) && m_values[i] != 0.0f;
}

// All conditions must hold, so an empty list holds as well. Nothing is consumed here, which lets
// FindTransition test candidates freely. Each condition's parameter must be a valid index, as it
// is not checked.
bool AnimatorPlayback::ConditionsHold(const std::vector<AnimatorCondition>& conditions) const {
    for (const AnimatorCondition& c : conditions) {
        const float v = m_values[c.parameter];
        const bool isInt = m_controller->parameters()[c.parameter].type == AnimatorControllerParameterType::Int;
        bool ok = false;
        switch (c.mode) {
            case AnimatorConditionMode::If: ok = v != 0.0f; break;
            case AnimatorConditionMode::IfNot: ok = v == 0.0f; break;
            case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
            case AnimatorConditionMode::Less: ok = v < c.threshold; break;
            case AnimatorConditionMode::Equals:
                // For an int the threshold is rounded to the nearest whole number and compared
                // exactly: 2.6 matches the value 3. Other types compare the floats as they are.
                ok = isInt ? m_ints[c.parameter] == static_cast<int>(std::lround(c.threshold)) : v == c.threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                ok = isInt ? m_ints[c.parameter] != static_cast<int>(std::lround(c.threshold)) : v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Clears the triggers named by a transition that is being taken. Call it only after
// ConditionsHold, since the tests would otherwise see the cleared values.
void AnimatorPlayback::ConsumeTriggers(const std::vector<AnimatorCondition>& conditions) {
    for (const AnimatorCondition& c : conditions)
        if (m_controller->parameters()[c.parameter].type == AnimatorControllerParameterType::Trigger)
            m_values[c.parameter] = 0.0f;
}

// ---------------------------------------------------------------- layers and states

float AnimatorPlayback::GetLayerWeight(int layer) const {
    // Layer 0 reports full weight no matter what SetLayerWeight stored for it; an index out of
    // range reports 0.
    return layer >= 0 && layer < layerCount() ? (layer == 0 ? 1.0f : m_layers[layer].weight) : 0.0f;
}

void AnimatorPlayback::SetLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount() || !std::isfinite(weight)) return;
    m_layers[layer].weight = std::clamp(weight, 0.0f, 1.0f);
}

// Needs a valid state index. The result may be negative, which plays the state backwards: speed 2
// with a parameter value of -0.5 gives -1.
float AnimatorPlayback::StateSpeed(int layer, const ActiveState& s) const {
    const AnimatorState& st = LayerDef(layer).states[s.state];
    return st.speed * (st.speedParameter >= 0 ? m_values[st.speedParameter] : 1.0f);
}

// The leaves depend on the current parameter values, so length and loop can change from one update
// to the next. UpdateLayer therefore calls this before Advance, which divides by the length.
void AnimatorPlayback::RefreshMotion(int layer, ActiveState& s) {
    if (s.state < 0) return;
    CollectMotionLeaves(LayerDef(layer).states[s.state].motion, m_values, s.leaves);
    s.length = MotionLength(s.leaves);
    s.loop = MotionLoops(s.leaves);
}

AnimatorStateInfo AnimatorPlayback::MakeInfo(int layer, const ActiveState& s) const {
    AnimatorStateInfo info;
    if (s.state < 0) return info;
    const AnimatorState& st = LayerDef(layer).states[s.state];
    info.fullPathHash = st.fullPathHash;
    info.shortNameHash = st.nameHash;
    info.tagHash = st.tagHash;
    info.normalizedTime = s.time;
    info.length = s.length;
    info.speed = st.speed;
    info.speedMultiplier = st.speedParameter >= 0 ? m_values[st.speedParameter] : 1.0f;
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo AnimatorPlayback::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return MakeInfo(layer, m_layers[layer].current);
}

AnimatorStateInfo AnimatorPlayback::GetNextAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount() || !m_layers[layer].inTransition) return {};
    return MakeInfo(layer, m_layers[layer].next);
}

float AnimatorPlayback::TransitionProgress(const LayerRuntime& l) const {
    if (!l.inTransition) return 0.0f;
    return l.transitionDuration > 0.0f ? std::clamp(l.transitionElapsed / l.transitionDuration, 0.0f, 1.0f) : 1.0f;
}

AnimatorTransitionInfo AnimatorPlayback::GetAnimatorTransitionInfo(int layer) const {
    AnimatorTransitionInfo info;
    if (layer < 0 || layer >= layerCount() || !m_layers[layer].inTransition) return info;
    const LayerRuntime& l = m_layers[layer];
    // A null transition during a blend means it came from CrossFade, whose settings, name
    // included, live in the layer itself.
    const std::string& name = l.transition ? l.transition->name : l.crossFade.name;
    info.nameHash = AnimatorNameHash(name.empty() ? "CrossFade" : name);
    info.normalizedTime = TransitionProgress(l);
    info.duration = l.transitionDuration;
    info.anyState = l.transitionFromAnyState;
    return info;
}

bool AnimatorPlayback::IsInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && m_layers[layer].inTransition;
}

bool AnimatorPlayback::HasState(int layer, int stateHash) const {
    return layer >= 0 && layer < layerCount() && LayerDef(layer).FindState(stateHash) >= 0;
}

// ---------------------------------------------------------------- callbacks

void AnimatorPlayback::QueueState(StateCallback kind, int layer, const ActiveState& s) {
    // Queues one entry for each behaviour slot. The state info is a snapshot taken now, so a
    // listener sees the time and hashes as they were when the event arose, even if the layer has
    // moved on by delivery.
    if (s.state < 0) return;
    const AnimatorControllerLayer& def = LayerDef(layer);
    const AnimatorState& st = def.states[s.state];
    // Behaviours of the enclosing machines hear about every state inside them, outermost first.
    int chain[kMaxResolveDepth];
    int depth = 0;
    // Collects machines from the innermost to the root; the loop that queues them runs backwards
    // to get the outermost first. The depth test protects the fixed array.
    for (int m = st.machine; m >= 0 && depth < kMaxResolveDepth; m = def.machines[m].parent) chain[depth++] = m;
    // Without a behaviour on the state or its machines there is no one to tell, so the snapshot is
    // not built.
    bool any = !st.behaviours.empty();
    for (int i = 0; i < depth && !any; ++i) any = !def.machines[chain[i]].behaviours.empty();
    if (!any) return;
    Queued q;
    q.state.kind = kind;
    q.state.layer = layer;
    q.state.state = MakeInfo(layer, s);
    for (int i = depth - 1; i >= 0; --i)
        for (int slot : def.machines[chain[i]].behaviours) {
            q.state.behaviour = slot;
            m_queue.push_back(q);
        }
    for (int slot : st.behaviours) {
        q.state.behaviour = slot;
        m_queue.push_back(q);
    }
}

void AnimatorPlayback::QueueMachine(StateCallback kind, int layer, int machine, const ActiveState& s) {
    const AnimatorStateMachine& m = LayerDef(layer).machines[machine];
    if (m.behaviours.empty()) return;
    Queued q;
    q.state.kind = kind;
    q.state.layer = layer;
    q.state.state = MakeInfo(layer, s);
    q.state.machinePathHash = m.fullPathHash;
    for (int slot : m.behaviours) {
        q.state.behaviour = slot;
        m_queue.push_back(q);
    }
}

// Machines come before the state, in the order ResolveTarget went into them, so an outer machine
// is entered before one inside it. ExitState mirrors this: the state first, then the machines from
// the inside out.
void AnimatorPlayback::EnterState(int layer, ActiveState& s, const std::vector<int>& machinesEntered) {
    for (int m : machinesEntered) QueueMachine(StateCallback::MachineEnter, layer, m, s);
    QueueState(StateCallback::Enter, layer, s);
}

void AnimatorPlayback::ExitState(int layer, const ActiveState& s, const std::vector<int>& machinesExited) {
    QueueState(StateCallback::Exit, layer, s);
    for (int m : machinesExited) QueueMachine(StateCallback::MachineExit, layer, m, s);
}

void AnimatorPlayback::Flush() {
    if (m_flushing) return;  // a callback that causes callbacks: the running loop delivers them
    m_flushing = true;
    // Uses an index and reads the size again on each pass because a listener can append to the
    // queue, which may move its storage; entries added that way are delivered in this same loop.
    for (size_t i = 0; i < m_queue.size(); ++i) {
        const Queued q = m_queue[i];  // copy: listeners may queue more
        // With no listener the entries are passed over and then discarded by the clear below, so
        // the queue cannot pile up.
        if (!m_listener) continue;
        if (q.isEvent) m_listener->OnAnimationEvent(q.event);
        else m_listener->OnStateCallback(q.state);
    }
    m_queue.clear();
    m_flushing = false;
}

// ---------------------------------------------------------------- targets

int AnimatorPlayback::ResolveEntry(int layer, int machine, std::vector<int>& entered, std::vector<int>& exited,
                                   int depth) {
    // The first entry transition whose conditions hold wins, so their order in the list is their
    // priority. If none holds, the default target is used, which may itself be another machine to
    // enter.
    const AnimatorStateMachine& m = LayerDef(layer).machines[machine];
    for (const AnimatorTransition& e : m.entryTransitions)
        if (ConditionsHold(e.conditions)) {
            ConsumeTriggers(e.conditions);
            return ResolveTarget(layer, e.target, entered, exited, depth + 1);
        }
    return ResolveTarget(layer, m.defaultTarget, entered, exited, depth + 1);
}

// Follows a target until it arrives at a real state and returns its index, or -1 if there is none.
// Machines passed on the way are added to entered and exited for the later callbacks, and triggers
// of the entry and exit transitions taken are consumed.
int AnimatorPlayback::ResolveTarget(int layer, AnimatorTarget target, std::vector<int>& entered, std::vector<int>& exited,
                                    int depth) {
    // Entries and exits can lead back to each other forever; the depth count turns such a loop
    // into a warning.
    if (depth > kMaxResolveDepth) {
        Debug::LogWarning("Animator '", m_controller->name(), "': machine entries and exits loop in layer '",
                          LayerDef(layer).name, "'; transition ignored");
        return -1;
    }
    const AnimatorControllerLayer& def = LayerDef(layer);
    switch (target.kind) {
        case AnimatorTarget::Kind::State: return target.index;
        case AnimatorTarget::Kind::Machine:
            entered.push_back(target.index);
            return ResolveEntry(layer, target.index, entered, exited, depth);
        case AnimatorTarget::Kind::Exit: {
            const AnimatorStateMachine& m = def.machines[target.index];
            // Leaving the root goes back through its own entry and adds it to neither list, so the
            // restart causes no machine callbacks for the root.
            if (m.parent < 0) return ResolveEntry(layer, target.index, entered, exited, depth);  // root: start over
            exited.push_back(target.index);
            for (const AnimatorTransition& x : m.exitTransitions)
                if (ConditionsHold(x.conditions)) {
                    ConsumeTriggers(x.conditions);
                    return ResolveTarget(layer, x.target, entered, exited, depth + 1);
                }
            // When no exit transition of this machine applies, the exit passes on to its parent,
            // and so on up to the root.
            return ResolveTarget(layer, {AnimatorTarget::Kind::Exit, m.parent}, entered, exited, depth + 1);
        }
        case AnimatorTarget::Kind::None: break;
    }
    return -1;
}

// ---------------------------------------------------------------- transitions

bool AnimatorPlayback::ExitTimeReached(const AnimatorTransition& t, const ActiveState& s) const {
    // Tells whether the last step crossed the exit time. Times count passes, so 1.25 is a quarter
    // into the second pass. A step that ran backwards never reaches an exit time.
    const float prev = s.prevTime, cur = s.time, e = t.exitTime;
    if (cur < prev) return false;
    // On the first step the starting time itself counts; later steps leave it out because the step
    // before already covered it. Otherwise an exit time hit exactly would fire twice.
    const bool inclusive = s.advances <= 1;
    if (e < 1.0f) {
        // Below one pass the exit time comes round again in every pass.
        float k = inclusive ? std::ceil(prev - e) : std::floor(prev - e) + 1.0f;
        // k is the pass in which the exit time comes next. For 0.25 and a step from 0.9 to 1.3,
        // floor(0.65) + 1 is 1, and 1.25 lies within the step. Passes before time 0 do not count.
        if (k < 0) k = 0;
        return k + e <= cur;
    }
    // From 1 up, the exit time is a single point: 2.5 is reached once, halfway through the third
    // pass.
    return (inclusive ? prev <= e : prev < e) && e <= cur;
}

// Picks the first usable transition in list order without changing the layer. The kind stored in
// the candidate is 0 for any-state, 1 for the source's list and 2 for the destination's;
// BeginTransition relies on it to decide which state survives an interruption.
bool AnimatorPlayback::FindTransition(int layer, Candidate& out) const {
    const LayerRuntime& l = m_layers[layer];
    const AnimatorControllerLayer& def = LayerDef(layer);
    auto scan = [&](const std::vector<AnimatorTransition>& list, int kind, const ActiveState* source, size_t limit) {
        for (size_t i = 0; i < list.size() && i < limit; ++i) {
            const AnimatorTransition& t = list[i];
            const bool toState = t.target.kind == AnimatorTarget::Kind::State;
            if (kind == 0) {
                // These checks only see targets that are states directly. A target that is a
                // machine or an exit is not resolved yet, so it passes even if it ends in the same
                // state.
                if (toState && !t.canTransitionToSelf && t.target.index == l.current.state && !l.inTransition) continue;
                if (toState && l.inTransition &&
                    (t.target.index == l.next.state || (!t.canTransitionToSelf && t.target.index == l.current.state)))
                    continue;
            } else if (l.inTransition && toState && t.target.index == l.next.state) {
                continue;  // already on the way there
            }
            // Any-state transitions are scanned without a source, so one that has an exit time is
            // never taken.
            if (t.hasExitTime && (!source || !ExitTimeReached(t, *source))) continue;
            if (!ConditionsHold(t.conditions)) continue;
            out = {&t, kind, static_cast<int>(i)};
            return true;
        }
        return false;
    };
    const size_t all = std::numeric_limits<size_t>::max();
    // Any-state transitions go first and so win over the state's own, and they can also cut into a
    // running blend whatever its interruption source says.
    if (scan(def.anyStateTransitions, 0, nullptr, all)) return true;
    if (!l.inTransition) return scan(def.states[l.current.state].transitions, 1, &l.current, all);
    if (!l.transition) return false;  // cross-fades run to the end unless an any-state transition cuts in
    const auto& sourceList = def.states[l.current.state].transitions;
    const auto& destList = def.states[l.next.state].transitions;
    // With ordered interruption only source transitions listed before the running one may replace
    // it: if that has index 2, just 0 and 1 are tried.
    const size_t sourceLimit = l.transition->orderedInterruption && l.transitionList == 1
                                   ? static_cast<size_t>(std::max(l.transitionIndex, 0))
                                   : all;
    switch (l.transition->interruptionSource) {
        case TransitionInterruptionSource::None: return false;
        case TransitionInterruptionSource::Source: return scan(sourceList, 1, &l.current, sourceLimit);
        case TransitionInterruptionSource::Destination: return scan(destList, 2, &l.next, all);
        case TransitionInterruptionSource::SourceThenDestination:
            return scan(sourceList, 1, &l.current, sourceLimit) || scan(destList, 2, &l.next, all);
        case TransitionInterruptionSource::DestinationThenSource:
            return scan(destList, 2, &l.next, all) || scan(sourceList, 1, &l.current, sourceLimit);
    }
    return false;
}

void AnimatorPlayback::StartTransitionTo(int layer, int state, const AnimatorTransition& settings,
                                         const std::vector<int>& entered) {
    // Sets up the blend towards a state already resolved. The caller must have dealt with any
    // earlier blend, since next is overwritten here without an exit callback.
    LayerRuntime& l = m_layers[layer];
    l.next.Clear();
    l.next.state = state;
    l.next.time = l.next.prevTime = settings.offset;
    // Marks the state as entered in this update, so UpdateLayer holds back its Update callback
    // until a later one.
    l.next.enteredUpdate = m_updateCount;
    RefreshMotion(layer, l.next);
    l.inTransition = true;
    l.transitionElapsed = 0;
    float seconds = settings.duration;
    // Without a fixed duration the value is a fraction of the current state's playing time: 0.25
    // of a 2 second state at speed 2 lasts 0.25 seconds. Near speed 0 the plain length is used, to
    // avoid a huge or infinite result.
    if (!settings.hasFixedDuration) {
        const float len = l.current.state >= 0 && l.current.length > 0 ? l.current.length : 1.0f;
        const float speed = l.current.state >= 0 ? std::fabs(StateSpeed(layer, l.current)) : 1.0f;
        seconds = settings.duration * (speed > 1e-4f ? len / speed : len);
    }
    l.transitionDuration = seconds;
    EnterState(layer, l.next, entered);
    // An instant transition still goes through next, so callbacks keep one order: the new state's
    // Enter, then the old state's Exit.
    if (seconds <= 0.0f) FinishTransition(layer);
}

void AnimatorPlayback::BeginTransition(int layer, const Candidate& c) {
    LayerRuntime& l = m_layers[layer];
    ConsumeTriggers(c.transition->conditions);
    std::vector<int> entered, exited;
    AnimatorTarget target = c.transition->target;
    const int dest = ResolveTarget(layer, target, entered, exited, 0);
    // The target is resolved before the layer is touched, so a dead end leaves the current state
    // and any running blend in place.
    if (dest < 0) return;
    if (l.inTransition) {
        // An interruption: the state losing the blend is left at once.
        const bool promote = c.list == 2 || (c.list == 0 && TransitionProgress(l) >= 0.5f);
        if (promote) {
            ExitState(layer, l.current, l.exitingMachines);
            l.current = std::move(l.next);
        } else {
            ExitState(layer, l.next, {});
        }
        l.exitingMachines.clear();
        l.next.Clear();
        l.inTransition = false;
    }
    l.transition = c.transition;
    l.transitionList = c.list;
    l.transitionIndex = c.index;
    l.transitionFromAnyState = c.list == 0;
    // Kept until the source state is really left, because the machines' exit callbacks are due
    // after its Exit.
    l.exitingMachines = exited;
    StartTransitionTo(layer, dest, *c.transition, entered);
}

// Makes the destination the current state. It keeps its time and step count, so playback and exit
// times continue without a jump.
void AnimatorPlayback::FinishTransition(int layer) {
    LayerRuntime& l = m_layers[layer];
    if (!l.inTransition) return;
    ExitState(layer, l.current, l.exitingMachines);
    l.exitingMachines.clear();
    l.current = std::move(l.next);
    l.next.Clear();
    l.inTransition = false;
    l.transition = nullptr;
}

// ---------------------------------------------------------------- update

void AnimatorPlayback::StartLayer(int layer) {
    LayerRuntime& l = m_layers[layer];
    // Set before anything can fail, so a layer that has no machines or whose entry leads nowhere
    // is not tried again on every update.
    l.started = true;
    if (LayerDef(layer).machines.empty()) return;
    std::vector<int> entered, exited;
    const int s = ResolveEntry(layer, 0, entered, exited, 0);
    if (s < 0) return;
    l.current.Clear();
    l.current.state = s;
    l.current.enteredUpdate = m_updateCount;
    RefreshMotion(layer, l.current);
    EnterState(layer, l.current, entered);
}

void AnimatorPlayback::Advance(int layer, ActiveState& s, float dt) {
    s.prevTime = s.time;
    ++s.advances;
    const float len = s.length > 0.0f ? s.length : 1.0f;  // an empty state lasts a second
    // Time is counted in passes, not seconds, and is not wrapped: 0.5 seconds of a 2 second state
    // at speed 1 adds 0.25. A result that is not finite leaves the time as it was.
    const float t = s.time + dt * StateSpeed(layer, s) / len;
    if (std::isfinite(t)) s.time = t;
}

void AnimatorPlayback::UpdateLayer(int layer, float dt) {
    LayerRuntime& l = m_layers[layer];
    if (!l.started) StartLayer(layer);
    if (l.current.state < 0) return;

    RefreshMotion(layer, l.current);
    Advance(layer, l.current, dt);
    CollectEvents(layer, l.current);
    if (l.inTransition) {
        RefreshMotion(layer, l.next);
        Advance(layer, l.next, dt);
        CollectEvents(layer, l.next);
        // The absolute value lets a blend finish even when time runs backwards.
        l.transitionElapsed += std::fabs(dt);
        if (l.transitionElapsed >= l.transitionDuration) FinishTransition(layer);
    }
    Candidate c;
    // Comes after the finish above, so a state that has just become current can start its own
    // transition in the same update. At most one transition begins per layer and update.
    if (FindTransition(layer, c)) BeginTransition(layer, c);
    // No Update callback is sent while a blend runs, nor in the update in which the state was
    // entered.
    if (!l.inTransition && l.current.enteredUpdate != m_updateCount) QueueState(StateCallback::Update, layer, l.current);
}

void AnimatorPlayback::Update(float deltaTime) {
    Evaluate(deltaTime);
    DeliverCallbacks();
    DeliverMoveCallbacks();
}

// Takes one time step but leaves the callbacks it queues for DeliverCallbacks. The flag set here
// also covers the Flush, so a listener that calls back into Evaluate is refused. A time step that
// is not finite counts as 0.
void AnimatorPlayback::Evaluate(float deltaTime, bool pose) {
    if (!m_controller) return;
    if (m_inUpdate) {
        Debug::LogWarning("Animator '", m_controller->name(), "': evaluated again from its own callback; ignored");
        return;
    }
    if (!std::isfinite(deltaTime)) deltaTime = 0;
    m_inUpdate = true;
    Flush();  // callbacks of Play calls made since the last evaluation come first
    ++m_updateCount;
    for (int i = 0; i < layerCount(); ++i) UpdateLayer(i, deltaTime);
    // Keeps the layers as evaluated, so that a Play or CrossFade from a callback cannot change
    // what SampleDeferredPose samples later.
    if (!pose) m_deferredLayers = m_layers;
    SamplePose(pose, true);
    SampleRootMotion();
    m_inUpdate = false;
}

void AnimatorPlayback::SampleDeferredPose() {
    if (!m_controller || m_deferredLayers.size() != m_layers.size()) return;
    // The stored layers stand in for the live ones only while sampling; the second swap brings
    // back any changes made since the evaluation.
    std::swap(m_layers, m_deferredLayers);
    SamplePose(true, false);
    std::swap(m_layers, m_deferredLayers);
}

void AnimatorPlayback::DeliverCallbacks() {
    if (!m_controller) return;
    // Only the outermost call clears the flag. A nested one from a listener leaves it set, so
    // evaluation stays blocked until the running delivery ends.
    const bool outer = !m_inUpdate;
    m_inUpdate = true;
    Flush();
    if (outer) m_inUpdate = false;
}

// Queues Move for every active layer before the first IK, then delivers them in one go. During a
// blend both states get theirs, the current one first; IK goes only to layers with an IK pass.
void AnimatorPlayback::DeliverMoveCallbacks() {
    if (!m_controller) return;
    for (int i = 0; i < layerCount(); ++i) {
        const LayerRuntime& l = m_layers[i];
        if (l.current.state < 0) continue;
        QueueState(StateCallback::Move, i, l.current);
        if (l.inTransition) QueueState(StateCallback::Move, i, l.next);
    }
    for (int i = 0; i < layerCount(); ++i) {
        const LayerRuntime& l = m_layers[i];
        if (!LayerDef(i).ikPass || l.current.state < 0) continue;
        QueueState(StateCallback::IK, i, l.current);
        if (l.inTransition) QueueState(StateCallback::IK, i, l.next);
    }
    DeliverCallbacks();
}

// Switches at once, without a blend. A negative layer means the first one that has the state.
// Callbacks are only queued here, and machines get no enter or exit callbacks on this path.
bool AnimatorPlayback::Play(int stateHash, int layer, float normalizedTime) {
    if (!m_controller) return false;
    if (layer < 0) {
        for (int i = 0; i < layerCount() && layer < 0; ++i)
            if (HasState(i, stateHash)) layer = i;
    }
    if (layer < 0 || layer >= layerCount()) return false;
    const int s = LayerDef(layer).FindState(stateHash);
    if (s < 0) return false;
    LayerRuntime& l = m_layers[layer];
    // Keeps the next update from running the layer's entry, which would replace the state chosen
    // here.
    l.started = true;
    // Negative infinity asks to keep the time if the state is already current; any other time
    // restarts it, and NaN or positive infinity start at 0.
    const bool keep = std::isinf(normalizedTime) && normalizedTime < 0;
    if (keep && l.current.state == s && !l.inTransition) return true;  // already playing
    if (l.inTransition) {
        ExitState(layer, l.next, {});
        l.next.Clear();
        l.inTransition = false;
        l.transition = nullptr;
        l.exitingMachines.clear();
    }
    const float start = keep ? (l.current.state == s ? l.current.time : 0.0f)
                             : (std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
    if (l.current.state >= 0 && !(keep && l.current.state == s)) ExitState(layer, l.current, {});
    // Reached when a blend away from this state was just dropped: the state carries on at its old
    // time, with neither Exit nor Enter.
    const bool sameKept = keep && l.current.state == s;
    l.current.Clear();
    l.current.state = s;
    l.current.time = l.current.prevTime = start;
    RefreshMotion(layer, l.current);
    if (!sameKept) QueueState(StateCallback::Enter, layer, l.current);
    return true;
}

bool AnimatorPlayback::CrossFade(int stateHash, float duration, int layer, float normalizedTimeOffset,
                                 bool fixedDuration) {
    if (!m_controller) return false;
    if (layer < 0) {
        for (int i = 0; i < layerCount() && layer < 0; ++i)
            if (HasState(i, stateHash)) layer = i;
    }
    if (layer < 0 || layer >= layerCount()) return false;
    const int s = LayerDef(layer).FindState(stateHash);
    if (s < 0) return false;
    LayerRuntime& l = m_layers[layer];
    // With no state to fade from, the target simply starts playing.
    if (!l.started || l.current.state < 0) return Play(stateHash, layer, normalizedTimeOffset);
    // A running blend is cut off: its destination gets an Exit, and the new fade starts from the
    // old source, however far the blend had come.
    if (l.inTransition) {
        ExitState(layer, l.next, {});
        l.next.Clear();
        l.inTransition = false;
        l.exitingMachines.clear();
    }
    // The settings are stored in the layer because GetAnimatorTransitionInfo reads the name for as
    // long as the fade lasts.
    l.crossFade = AnimatorTransition{};
    l.crossFade.name = LayerDef(layer).states[l.current.state].fullPath + " -> " + LayerDef(layer).states[s].fullPath;
    // A negative or non-finite duration becomes 0, which makes the switch immediate.
    l.crossFade.duration = std::max(0.0f, std::isfinite(duration) ? duration : 0.0f);
    l.crossFade.hasFixedDuration = fixedDuration;
    l.crossFade.offset = std::isfinite(normalizedTimeOffset) ? normalizedTimeOffset : 0.0f;
    l.transition = nullptr;
    l.transitionList = -1;
    l.transitionIndex = -1;
    l.transitionFromAnyState = false;
    StartTransitionTo(layer, s, l.crossFade, {});
    // Outside an update the new state was not entered by an evaluation: its updates start with the next one.
    if (!m_inUpdate) (l.inTransition ? l.next : l.current).enteredUpdate = -1;
    return true;
}

}  // namespace engine
