/*
 * Runs an AnimatorPlayback for each enabled animator and carries its results into the scene: bone
 * transforms, root motion, state behaviours and event handlers on components. The frame loop calls
 * EvaluateAll, which walks a shared list that OnEnable and OnDisable maintain. Evaluate then binds
 * the bones if needed, advances the playback, writes or defers the pose and delivers callbacks and
 * root motion. Deferred poses wait in a shared map under their culling root until the transform's
 * pose handler asks for them. A controller has to be set first, since without one there is no
 * playback and most calls do nothing.
 */
#include "engine/animation/Animator.h"

#include "engine/animation/AnimatorHash.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/AssetDatabase.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::vector<Ref<Animator>>& Active() {
    static auto* animators = new std::vector<Ref<Animator>>();  // never freed: outlives scenes torn down at exit
    return *animators;
}

// Animators whose pose waits, by the culling root the renderer will stamp when a camera may see it.
std::unordered_map<const Transform*, std::vector<Ref<Animator>>>& Deferred() {
    static auto* deferred = new std::unordered_map<const Transform*, std::vector<Ref<Animator>>>();
    return *deferred;
}

// The list is moved out and its entry erased before any pose is written. WriteDeferredPose calls
// ForgetDeferredPose, which looks in the same map and would otherwise remove elements from the
// vector being walked here.
void WriteDeferredPoses(Transform& root) {
    auto it = Deferred().find(&root);
    if (it == Deferred().end()) return;
    std::vector<Ref<Animator>> waiting = std::move(it->second);
    Deferred().erase(it);
    for (const Ref<Animator>& a : waiting)
        if (a) a->WriteDeferredPose();
}

// Hooks the module into the frame loop when the first animator is enabled; the flag keeps later
// calls from adding the systems again, which would advance every animator twice a frame.
void EnsureSystems() {
    static bool added = false;
    if (added) return;
    added = true;
    Transform::s_poseHandler = WriteDeferredPoses;
    FrameLoop::AddSystem(FrameStage::AnimatePhysics, "animators (physics)",
                         [] { Animator::EvaluateAll(AnimatorUpdateMode::AnimatePhysics); });
    FrameLoop::AddSystem(FrameStage::Animate, "animators", [] {
        Animator::EvaluateAll(AnimatorUpdateMode::Normal);
        Animator::EvaluateAll(AnimatorUpdateMode::UnscaledTime);
    });
}

const char* TypeWord(AnimatorControllerParameterType t) { return ToString(t); }

}  // namespace

int Animator::StringToHash(std::string_view name) { return AnimatorNameHash(name); }

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::EvaluateAll(AnimatorUpdateMode mode) {
    // A copy: animators enabled or disabled by callbacks change the list.
    std::vector<Ref<Animator>> list = Active();
    // An animator destroyed by an earlier callback shows up as an empty reference, and a disabled
    // one fails the check below. One that is enabled during the loop is not in the copy and waits
    // for the next call.
    for (const Ref<Animator>& ref : list) {
        Animator* a = ref.get();
        if (!a || !a->isActiveAndEnabled() || a->updateMode != mode) continue;
        const float dt = mode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        // Speed is applied here, so Evaluate receives scaled time: 0.02 s at speed 0.5 advances
        // the clips by 0.01 s. The flag marks a scheduled step, the only kind that may put off its
        // pose.
        a->Evaluate(dt * a->speed, true);
    }
    // Empty references are pruned from the live list, not from the copy, so changes made by
    // callbacks are kept.
    auto& all = Active();
    all.erase(std::remove_if(all.begin(), all.end(), [](const Ref<Animator>& r) { return !r; }), all.end());
}

void Animator::OnEnable() {
    EnsureSystems();
    auto& all = Active();
    // A second entry would evaluate this animator twice per step.
    if (std::find(all.begin(), all.end(), Ref<Animator>(this)) == all.end()) all.emplace_back(this);
}

void Animator::OnDisable() {
    auto& all = Active();
    all.erase(std::remove(all.begin(), all.end(), Ref<Animator>(this)), all.end());
    WriteDeferredPose();  // a stopped rig keeps the pose it had reached
    // Comes after the deferred pose is written, because that pose is sampled from the playback's
    // current state.
    if (!keepAnimatorStateOnDisable && m_playback) m_playback->Reset();
}

void Animator::OnDestroy() {
    auto& all = Active();
    all.erase(std::remove(all.begin(), all.end(), Ref<Animator>(this)), all.end());
    // The pose is dropped rather than written, unlike in OnDisable, as the object is going away.
    ForgetDeferredPose();
}

// ---------------------------------------------------------------- controller and bones

void Animator::RestoreBindPose() {
    // Bones go back to where they were before this controller moved them.
    if (!m_bound || !m_playback) return;
    const AnimatorBindings& b = m_controller->bindings();
    for (size_t i = 0; i < m_bones.size() && i < b.boneChannels.size(); ++i) {
        Transform* bone = m_bones[i].get();
        // A channel mask of 0 marks a bone the controller does not animate, so whatever else moved
        // it is left alone. Any other bone gets all three parts back as Bind recorded them.
        if (!bone || !b.boneChannels[i]) continue;
        const int slot = static_cast<int>(i);
        bone->SetLocalPosition(m_playback->defaultPosition(slot));
        bone->SetLocalRotation(m_playback->defaultRotation(slot));
        bone->SetLocalScale(m_playback->defaultScale(slot));
    }
}

// The first two steps need the old controller, playback and bone list, so they run before anything
// is replaced. Bones of the new controller are not looked up here: clearing m_bound leaves that to
// the next Evaluate.
void Animator::SetController(AnimatorControllerPtr controller) {
    ForgetDeferredPose();
    RestoreBindPose();
    m_controller = std::move(controller);
    m_behaviours.clear();
    m_bones.clear();
    m_bound = false;
    m_warned.clear();
    // Forgetting the keys lets WarnOnce report the same problem again for the new controller.
    m_warnedKeys.clear();
    m_dampVelocity.clear();
    if (!m_controller) {
        m_playback.reset();
        return;
    }
    m_playback = std::make_unique<AnimatorPlayback>(m_controller);
    // The playback reports back through OnStateCallback and OnAnimationEvent of this object.
    m_playback->SetListener(this);
    std::vector<std::string> warnings;
    // One entry per definition, in the controller's order, because OnStateCallback uses the
    // playback's behaviour number as an index into this vector. Null entries must therefore stay
    // in place.
    for (const StateBehaviourDefinition& def : m_controller->behaviours())
        m_behaviours.push_back(StateBehaviourRegistry::Instance().Create(def.typeName, def.fields, warnings));
    for (const std::string& w : warnings)
        Debug::LogWarning("Animator on '", gameObject() ? gameObject()->name() : std::string("?"), "' (controller '",
                          m_controller->name(), "'): ", w);
}

void Animator::SetControllerPath(const std::string& assetPath) {
    // Remembered even if loading fails. The "controller" property then tries again when the same
    // path is set, because m_controller is still null.
    m_controllerPath = assetPath;
    if (assetPath.empty()) {
        SetController(nullptr);
        return;
    }
    auto controller = AssetDatabase::Load<AnimatorController>(assetPath);
    if (!controller)
        Debug::LogWarning("Animator on '", gameObject() ? gameObject()->name() : std::string("?"), "': controller '",
                          assetPath, "' not found");
    SetController(controller);
}

void Animator::Bind() {
    // Set before anything can fail, so an animator that cannot be bound is not tried again on
    // every Evaluate.
    m_bound = true;
    m_bones.clear();
    if (!m_playback || !transform()) return;
    const AnimatorBindings& b = m_controller->bindings();
    std::string missing;
    for (size_t i = 0; i < b.bonePaths.size(); ++i) {
        const std::string& path = b.bonePaths[i];
        // An empty path stands for the animator's own transform.
        Transform* bone = path.empty() ? transform() : transform()->Find(path);
        // Missing bones are stored as null so that index i means the same bone in m_bones, the
        // controller's paths and channel masks, and the playback's pose arrays.
        m_bones.emplace_back(bone);
        if (!bone) {
            missing += (missing.empty() ? "'" : ", '") + path + "'";
            continue;
        }
        // Whatever pose the bone has at this moment becomes its default, and RestoreBindPose
        // returns to it later.
        m_playback->SetDefaultPose(static_cast<int>(i), bone->localPosition(), bone->localRotation(), bone->localScale());
    }
    if (!missing.empty())
        Debug::LogWarning("Animator on '", gameObject()->name(), "': controller '", m_controller->name(),
                          "' animates bones that are not below the object: ", missing);
}

void Animator::Rebind() {
    if (!m_playback) return;
    ForgetDeferredPose();
    // Has to precede Bind, which would otherwise record the current animated pose as the default
    // one.
    RestoreBindPose();
    m_playback->Reset();
    m_bound = false;
    Bind();
}

// Null entries are left out, so positions here need not match the controller's behaviour numbers.
// The pointers belong to this animator and last until the next SetController.
std::vector<StateMachineBehaviour*> Animator::behaviours() const {
    std::vector<StateMachineBehaviour*> out;
    for (const auto& b : m_behaviours)
        if (b) out.push_back(b.get());
    return out;
}

// ---------------------------------------------------------------- evaluation

void Animator::Update(float deltaTime) { Evaluate(deltaTime * speed); }

bool Animator::SkipsPose() const {
    // Only on the renderer's word from the last frame: with no pass that recent nothing is known unseen.
    if (cullingMode != AnimatorCullingMode::CullUpdateTransforms || !Transform::seenPassCurrent()) return false;
    // Visibility is asked of the culling root, not of this transform, so animators under one root
    // get the same answer.
    const Transform* t = transform();
    return t && !t->cullingRoot()->seenInLastPass();
}

void Animator::DeferPose() {
    Transform* root = transform()->cullingRoot();
    // An entry already waiting under this root is enough: the pose is sampled when it is written
    // and so reflects the latest step. If the root has changed, the entry moves from the old
    // root's list to the new one.
    if (m_poseDeferred && m_deferredOn == root) return;
    ForgetDeferredPose();
    m_poseDeferred = true;
    m_deferredOn = root;
    Deferred()[root].emplace_back(this);
    root->DeferPose();
}

void Animator::ForgetDeferredPose() {
    if (!m_poseDeferred) return;
    m_poseDeferred = false;
    // The entry may be gone already when WriteDeferredPoses is the caller. m_deferredOn serves
    // purely as a key here and is not dereferenced, so the transform it named need not exist any
    // more.
    auto it = Deferred().find(m_deferredOn);
    if (it != Deferred().end()) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), Ref<Animator>(this)), list.end());
        if (list.empty()) Deferred().erase(it);
    }
    m_deferredOn = nullptr;
}

void Animator::WriteDeferredPose() {
    if (!m_poseDeferred) return;
    // Clearing the wait first means a second request for the same pose returns at once. No time
    // passes below: Evaluate has already advanced the playback, and only the sampling was left
    // over.
    ForgetDeferredPose();
    if (!m_playback || !m_bound) return;
    m_playback->SampleDeferredPose();
    WritePose();
}

// One full step, with deltaTime already scaled by speed. The playback advances first, then bones
// are written or deferred, then state and event callbacks run, then root motion is handed out, and
// move callbacks come last so that they find the object already moved.
void Animator::Evaluate(float deltaTime, bool scheduled) {
    if (!m_playback) return;
    if (!m_bound) Bind();
    // Callbacks may destroy this animator. The reference is tested after each round of them,
    // before any member is touched again.
    Ref<Animator> self(this);
    const bool skipPose = scheduled && SkipsPose();
    // The second argument says whether to sample bones now. Time advances either way, and
    // callbacks are delivered below even for an unseen rig.
    m_playback->Evaluate(deltaTime, !skipPose);
    if (skipPose) {
        DeferPose();
    } else {
        // A pose still waiting from an earlier step is outdated once this one is written.
        ForgetDeferredPose();
        WritePose();
    }
    m_playback->DeliverCallbacks();
    if (!self) return;
    HandRootMotion(deltaTime);
    if (!self) return;
    m_playback->DeliverMoveCallbacks();
}

void Animator::WritePose() {
    const AnimatorBindings& b = m_controller->bindings();
    const auto& pos = m_playback->posePositions();
    const auto& rot = m_playback->poseRotations();
    const auto& scale = m_playback->poseScales();
    // Copies the playback's arrays onto the bones, slot by slot. Slots that have no channels or
    // whose bone is missing or destroyed are passed over.
    for (size_t i = 0; i < m_bones.size(); ++i) {
        const uint8_t ch = b.boneChannels[i];
        if (!ch) continue;
        Transform* bone = m_bones[i].get();
        if (!bone) continue;
        // A null pointer stands for a part the controller does not animate: a bone with rotation
        // keys alone passes just &rot[i].
        bone->SetLocalPose((ch & kChannelPosition) ? &pos[i] : nullptr, (ch & kChannelRotation) ? &rot[i] : nullptr,
                           (ch & kChannelScale) ? &scale[i] : nullptr);
    }
}

void Animator::HandRootMotion(float deltaTime) {
    Transform* t = transform();
    if (m_playback->hasRootMotion() && t) {
        // The playback's delta is relative to the object, and this turns it into the space of
        // position(), to which it is added below.
        m_deltaPosition = t->TransformVector(m_playback->rootDeltaPosition());
        m_deltaRotation = m_playback->rootDeltaRotation();
    } else {
        // Without root motion the values are reset, so those of an earlier step or controller do
        // not linger.
        m_deltaPosition = Vector3(0);
        m_deltaRotation = Quaternion(1, 0, 0, 0);
    }
    // A step of zero length has no velocity and would divide by zero. Moving 0.1 units in 0.02 s
    // gives 5 units per second.
    m_velocity = deltaTime != 0.0f ? m_deltaPosition / deltaTime : Vector3(0);
    // The deltas and the velocity above are set even when applyRootMotion is off, so code in
    // OnAnimatorMove can still work with them.
    if (applyRootMotion && t && m_playback->hasRootMotion()) {
        t->SetPosition(t->position() + m_deltaPosition);
        // Multiplying on the right applies the turn in the object's own frame, after its present
        // rotation.
        t->SetRotation(t->rotation() * m_deltaRotation);
    }
    if (!gameObject()) return;
    // By index over the components there were when it began (no copy of the list on every step);
    // the object is checked after every call, since one may destroy it.
    Ref<GameObject> go(gameObject());
    // Components added by a handler lie beyond this count and are not called in this step. The
    // second bound in the loop covers handlers that remove some.
    const size_t count = go->components().size();
    for (size_t i = 0; i < count && go && i < go->components().size(); ++i)
        if (Component* comp = go->components()[i].get(); comp && comp->isActiveAndEnabled()) comp->OnAnimatorMove();
}

void Animator::OnStateCallback(const StateCallbackArgs& a) {
    // The index refers to the controller's behaviour list, which m_behaviours mirrors entry by
    // entry; a null entry is skipped below.
    if (a.behaviour < 0 || a.behaviour >= static_cast<int>(m_behaviours.size())) return;
    StateMachineBehaviour* b = m_behaviours[a.behaviour].get();
    if (!b) return;
    switch (a.kind) {
        case StateCallback::Enter: b->OnStateEnter(*this, a.state, a.layer); break;
        case StateCallback::Update: b->OnStateUpdate(*this, a.state, a.layer); break;
        case StateCallback::Exit: b->OnStateExit(*this, a.state, a.layer); break;
        case StateCallback::Move: b->OnStateMove(*this, a.state, a.layer); break;
        case StateCallback::IK: b->OnStateIK(*this, a.state, a.layer); break;
        // Machine callbacks carry the path hash of the state machine instead of a state and a
        // layer.
        case StateCallback::MachineEnter: b->OnStateMachineEnter(*this, a.machinePathHash); break;
        case StateCallback::MachineExit: b->OnStateMachineExit(*this, a.machinePathHash); break;
    }
}

// Offers the event to every active component whose reflected type has an operation of that name,
// so several may respond to one event. The argument travels as JSON, which lets one path serve all
// argument types.
void Animator::OnAnimationEvent(const AnimationEventCall& call) {
    if (!fireEvents || !gameObject() || !call.event) return;
    const AnimationEvent& e = *call.event;
    nlohmann::json arg;
    switch (e.argument) {
        case AnimationEventArgument::Int: arg = e.intParameter; break;
        case AnimationEventArgument::Float: arg = e.floatParameter; break;
        case AnimationEventArgument::String: arg = e.stringParameter; break;
        // The path is wrapped in an object with an "asset" member, which sets it apart from a
        // plain string argument.
        case AnimationEventArgument::Object: arg = {{"asset", e.objectReferenceParameter}}; break;
        case AnimationEventArgument::None: arg = 0; break;  // a handler that wants an int gets 0
    }
    std::vector<Ref<Component>> comps;
    // References are gathered first because a handler may add, remove or destroy components; those
    // destroyed meanwhile read as null in the loop.
    for (const auto& c : gameObject()->components()) comps.emplace_back(c.get());
    int handled = 0;
    for (const Ref<Component>& ref : comps) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        const TypeInfo* info = TypeRegistry::Instance().TypeOf(*c);
        const OperationInfo* op = info ? info->FindOperation(e.functionName) : nullptr;
        if (!op) continue;
        // Counted before the call, so a handler that fails is reported for its error and not also
        // as a missing receiver.
        ++handled;
        std::string error;
        // An operation without parameters gets an empty JSON value in place of the event's
        // argument.
        if (!CallOperation(*c, e.functionName, op->arity == 0 ? nlohmann::json() : arg, nullptr, &error))
            WarnOnce(AnimatorNameHash(e.functionName + "/" + info->name),
                     "event '" + e.functionName + "' of clip '" + call.clipName + "' could not call " + info->name +
                         "." + e.functionName + ": " + error);
    }
    // The prefix keeps this warning's key apart from the one for failed calls, so one does not
    // silence the other.
    if (handled == 0)
        WarnOnce(AnimatorNameHash("noreceiver/" + e.functionName),
                 "event '" + e.functionName + "' of clip '" + call.clipName + "' has no receiver on the object");
}

// ---------------------------------------------------------------- parameters

void Animator::WarnOnce(int key, const std::string& message) const {
    // insert reports false for a key that is already present, so a problem that recurs every frame
    // is logged once until SetController clears the set.
    if (!m_warnedKeys.insert(key).second) return;
    Debug::LogWarning("Animator on '", gameObject() ? gameObject()->name() : std::string("?"), "': ", message);
}

// Hashes the name and checks it against the controller to give useful warnings. The hash is
// returned even if the check fails, so the caller goes on and the check never blocks a call. op
// names the calling method for the message and also lets GetBool read a trigger without a warning.
int Animator::Id(std::string_view name, AnimatorControllerParameterType type, const char* op) const {
    const int id = AnimatorNameHash(name);
    if (!m_playback) {
        // Key 0 is shared by all complaints about a missing controller, Play's included, so just
        // the first of them is logged.
        WarnOnce(0, "no controller to play; " + std::string(op) + "('" + std::string(name) + "') ignored");
        return id;
    }
    const int index = m_playback->FindParameter(id);
    // The two warnings use different keys, the plain id here and a fixed XOR of it for a wrong
    // type, so neither suppresses the other.
    if (index < 0) WarnOnce(id, "parameter '" + std::string(name) + "' does not exist");
    else if (m_controller->parameters()[index].type != type &&
             !(type == AnimatorControllerParameterType::Bool &&
               m_controller->parameters()[index].type == AnimatorControllerParameterType::Trigger && std::string_view(op) == "GetBool"))
        WarnOnce(id ^ 0x5a5a5a5a, "parameter '" + std::string(name) + "' is a " +
                                      TypeWord(m_controller->parameters()[index].type) + ", not a " + TypeWord(type));
    return id;
}

void Animator::SetFloat(std::string_view name, float value) { SetFloat(Id(name, AnimatorControllerParameterType::Float, "SetFloat"), value); }
// The overloads that take an id skip the checks made in Id, so they log nothing here for an
// unknown parameter or a missing controller.
void Animator::SetFloat(int id, float value) {
    if (m_playback) m_playback->SetFloat(id, value);
}
void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    const int id = Id(name, AnimatorControllerParameterType::Float, "SetFloat");
    if (!m_playback) return;
    if (dampTime <= 0.0f) {
        m_playback->SetFloat(id, value);
        return;
    }
    // SmoothDamp needs its velocity back on the next call, so it is kept per parameter; the first
    // use of an id creates it as 0.
    float& v = m_dampVelocity[id];
    // Starts from the parameter's present value and goes only part of the way, so it has to be
    // called repeatedly to approach the target.
    m_playback->SetFloat(id, Mathf::SmoothDamp(m_playback->GetFloat(id), value, v, dampTime, Mathf::Infinity, deltaTime));
}
void Animator::SetInteger(std::string_view name, int value) { SetInteger(Id(name, AnimatorControllerParameterType::Int, "SetInteger"), value); }
void Animator::SetInteger(int id, int value) {
    if (m_playback) m_playback->SetInteger(id, value);
}
void Animator::SetBool(std::string_view name, bool value) { SetBool(Id(name, AnimatorControllerParameterType::Bool, "SetBool"), value); }
void Animator::SetBool(int id, bool value) {
    if (m_playback) m_playback->SetBool(id, value);
}
void Animator::SetTrigger(std::string_view name) { SetTrigger(Id(name, AnimatorControllerParameterType::Trigger, "SetTrigger")); }
void Animator::SetTrigger(int id) {
    if (m_playback) m_playback->SetTrigger(id);
}
void Animator::ResetTrigger(std::string_view name) { ResetTrigger(Id(name, AnimatorControllerParameterType::Trigger, "ResetTrigger")); }
void Animator::ResetTrigger(int id) {
    if (m_playback) m_playback->ResetTrigger(id);
}
float Animator::GetFloat(std::string_view name) const { return GetFloat(Id(name, AnimatorControllerParameterType::Float, "GetFloat")); }
// Without a playback the getters answer 0 or false, just like a controller-less animator at rest.
float Animator::GetFloat(int id) const { return m_playback ? m_playback->GetFloat(id) : 0.0f; }
int Animator::GetInteger(std::string_view name) const { return GetInteger(Id(name, AnimatorControllerParameterType::Int, "GetInteger")); }
int Animator::GetInteger(int id) const { return m_playback ? m_playback->GetInteger(id) : 0; }
bool Animator::GetBool(std::string_view name) const { return GetBool(Id(name, AnimatorControllerParameterType::Bool, "GetBool")); }
bool Animator::GetBool(int id) const { return m_playback && m_playback->GetBool(id); }
int Animator::parameterCount() const { return m_controller ? static_cast<int>(m_controller->parameters().size()) : 0; }

// ---------------------------------------------------------------- layers and states

int Animator::layerCount() const { return m_playback ? m_playback->layerCount() : 0; }
std::string Animator::GetLayerName(int layer) const {
    // layerCount comes from the playback, which SetController creates and drops together with the
    // controller.
    return m_controller && layer >= 0 && layer < layerCount() ? m_controller->layers()[layer].name : std::string();
}
int Animator::GetLayerIndex(std::string_view name) const {
    return m_controller ? m_controller->FindLayer(std::string(name)) : -1;
}
float Animator::GetLayerWeight(int layer) const { return m_playback ? m_playback->GetLayerWeight(layer) : 0.0f; }
void Animator::SetLayerWeight(int layer, float weight) {
    if (m_playback) m_playback->SetLayerWeight(layer, weight);
}
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    // Without a playback the caller gets a default-constructed info, so it need not test for a
    // controller first.
    return m_playback ? m_playback->GetCurrentAnimatorStateInfo(layer) : AnimatorStateInfo{};
}
AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    return m_playback ? m_playback->GetNextAnimatorStateInfo(layer) : AnimatorStateInfo{};
}
AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo(int layer) const {
    return m_playback ? m_playback->GetAnimatorTransitionInfo(layer) : AnimatorTransitionInfo{};
}
bool Animator::IsInTransition(int layer) const { return m_playback && m_playback->IsInTransition(layer); }
bool Animator::HasState(int layer, int stateHash) const { return m_playback && m_playback->HasState(layer, stateHash); }

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!m_playback) {
        WarnOnce(0, "no controller to play; Play('" + std::string(stateName) + "') ignored");
        return;
    }
    // The state's hash is altered by a fixed XOR to form the warning key, which keeps it apart
    // from a parameter of the same name. The layer is mentioned only if the caller gave one that
    // is not negative.
    if (!m_playback->Play(AnimatorNameHash(stateName), layer, normalizedTime))
        WarnOnce(AnimatorNameHash(stateName) ^ 0x1234567,
                 "Play: state '" + std::string(stateName) + "' not found" +
                     (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
}

void Animator::Play(int stateHash, int layer, float normalizedTime) {
    // Just the hash is known here, so the message shows the number. The key matches that of the
    // overload by name, so the same state is not reported twice.
    if (m_playback && !m_playback->Play(stateHash, layer, normalizedTime))
        WarnOnce(stateHash ^ 0x1234567, "Play: no state with hash " + std::to_string(stateHash));
}

void Animator::CrossFade(std::string_view stateName, float normalizedDuration, int layer, float normalizedTimeOffset) {
    // The final false marks the duration as normalized; CrossFadeInFixedTime passes true to have
    // it taken as seconds.
    if (m_playback && !m_playback->CrossFade(AnimatorNameHash(stateName), normalizedDuration, layer, normalizedTimeOffset, false))
        WarnOnce(AnimatorNameHash(stateName) ^ 0x1234567, "CrossFade: state '" + std::string(stateName) + "' not found");
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float seconds, int layer, float normalizedTimeOffset) {
    if (m_playback && !m_playback->CrossFade(AnimatorNameHash(stateName), seconds, layer, normalizedTimeOffset, true))
        WarnOnce(AnimatorNameHash(stateName) ^ 0x1234567, "CrossFade: state '" + std::string(stateName) + "' not found");
}

// ---------------------------------------------------------------- registration

void Animator::Reflect(TypeBuilder<Animator>& t) {
    t.Property<std::string>(
        "controller", [](const Animator& a) { return a.m_controllerPath; },
        [](Animator& a, const std::string& path) {
            // Setting the path that is already loaded does nothing, so writing properties back
            // does not restart a running animation. With no controller loaded, even an unchanged
            // path is tried again.
            if (path != a.m_controllerPath || !a.m_controller) a.SetControllerPath(path);
        });
    t.Field("speed", &Animator::speed);
    t.Field("applyRootMotion", &Animator::applyRootMotion);
    t.Field("updateMode", &Animator::updateMode);
    t.Field("cullingMode", &Animator::cullingMode);
    t.Field("fireEvents", &Animator::fireEvents);
    t.Field("keepAnimatorStateOnDisable", &Animator::keepAnimatorStateOnDisable);
    // These names are what OnAnimationEvent searches for, which makes them callable from clip
    // events as well. Renaming one breaks data that refers to it.
    t.Operation("Play", &Animator::OpPlay);
    t.Operation("SetTrigger", &Animator::OpSetTrigger);
    t.Operation("ResetTrigger", &Animator::OpResetTrigger);
    t.Operation("SetBool", &Animator::OpSetBool);
    t.Operation("SetFloat", &Animator::OpSetFloat);
    t.Operation("SetInteger", &Animator::OpSetInteger);
    t.Operation("Rebind", &Animator::Rebind);
    t.Operation("CurrentStatePath", &Animator::CurrentStatePath);
}

// Play and the parameter setters are overloaded and take string views. These wrappers give each
// operation a single signature with a string of its own.
void Animator::OpPlay(std::string state) { Play(std::string_view(state)); }
void Animator::OpSetTrigger(std::string name) { SetTrigger(std::string_view(name)); }
void Animator::OpResetTrigger(std::string name) { ResetTrigger(std::string_view(name)); }
void Animator::OpSetBool(std::string name, bool value) { SetBool(std::string_view(name), value); }
void Animator::OpSetFloat(std::string name, float value) { SetFloat(std::string_view(name), value); }
void Animator::OpSetInteger(std::string name, int value) { SetInteger(std::string_view(name), value); }

std::string Animator::CurrentStatePath(int layer) const {
    if (!m_controller || layer < 0 || layer >= layerCount()) return {};
    const int hash = GetCurrentAnimatorStateInfo(layer).fullPathHash;
    // The playback knows the current state by hash alone, so the readable path is looked up among
    // the layer's states. An invalid layer or a hash with no match gives an empty string.
    for (const AnimatorState& s : m_controller->layers()[layer].states)
        if (s.fullPathHash == hash) return s.fullPath;
    return {};
}

}  // namespace engine
