// Reading animator controller assets (JSON) into the flattened runtime model.
#include "engine/animation/AnimatorController.h"
#include "engine/core/JsonText.h"
#include "engine/animation/AnimatorHash.h"

#include "engine/core/Debug.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace engine {

using nlohmann::json;

const char* ToString(AnimatorControllerParameterType type) {
    switch (type) {
        case AnimatorControllerParameterType::Float: return "float";
        case AnimatorControllerParameterType::Int: return "int";
        case AnimatorControllerParameterType::Bool: return "bool";
        case AnimatorControllerParameterType::Trigger: return "trigger";
    }
    // Reached only by a value outside the enumerators.
    return "float";
}

// Compares the hash with both the short name and the full path and returns the first match. When
// two machines hold a state of the same short name, the one read first wins, and a machine's own
// states are read before those of its sub-machines. The full path hash selects the other one.
int AnimatorControllerLayer::FindState(int hash) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].nameHash == hash || states[i].fullPathHash == hash) return static_cast<int>(i);
    return -1;
}

int AnimatorControllerLayer::FindStateByPath(const std::string& path) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].fullPath == path) return static_cast<int>(i);
    return -1;
}

// A mask entry covers its own path and the paths below it. The test for '/' after the prefix keeps
// siblings out: "Spine" allows "Spine" and "Spine/Chest", but not "Spine2".
bool AnimatorControllerLayer::MaskAllows(const std::string& bonePath) const {
    if (mask.empty()) return true;
    for (const std::string& m : mask)
        if (bonePath == m || (bonePath.size() > m.size() && bonePath.compare(0, m.size(), m) == 0 && bonePath[m.size()] == '/'))
            return true;
    return false;
}

int AnimatorController::FindParameter(int hash) const {
    auto it = m_parameterByHash.find(hash);
    return it == m_parameterByHash.end() ? -1 : it->second;
}

// Hashes the name the same way ReadParameters did when it filled the map, so lookups by text and
// by hash give the same index.
int AnimatorController::FindParameter(const std::string& name) const { return FindParameter(AnimatorNameHash(name)); }

int AnimatorController::FindLayer(const std::string& name) const {
    for (size_t i = 0; i < m_layers.size(); ++i)
        if (m_layers[i].name == name) return static_cast<int>(i);
    return -1;
}

// Fills one controller from a JSON document. Each layer is read in two passes: the first creates
// machines and states and remembers their JSON nodes, the second turns the names in transitions
// into indices. The builder keeps pointers into the document and a reference to the clip resolver,
// so both must outlive Build.
class AnimatorControllerBuilder {
public:
    AnimatorControllerBuilder(AnimatorController& c, std::string source, const AnimatorController::ClipResolver& clips)
        : m_c(c), m_source(std::move(source)), m_clips(clips) {}

    void Build(const json& doc) {
        if (!doc.is_object()) {
            Warn("document is not an object; empty controller");
            return;
        }
        // Without a usable name the controller is called after its source.
        m_c.m_name = doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : m_source;
        // Parameters come before layers because speed parameters, blend trees and conditions look
        // them up by name while the layers are read. In the other order each of those lookups
        // would fail and its transition would be dropped.
        ReadParameters(doc);
        if (doc.contains("layers") && doc["layers"].is_array()) {
            for (size_t i = 0; i < doc["layers"].size(); ++i) ReadLayer(doc["layers"][i], static_cast<int>(i));
        } else {
            Warn("no layers");
        }
        // "clips" is accepted here although the builder does not read it: FromJson has already
        // taken the inline clips from the document.
        static const std::set<std::string> known{"name", "parameters", "layers", "clips"};
        for (const auto& [key, value] : doc.items())
            if (!known.count(key)) Warn("unknown member '" + key + "'");
    }

private:
    // Holds an index rather than a pointer to the machine, because the machine array may move in
    // memory as further machines are added. The JSON node stays where it is, as the document is
    // not changed during the build.
    struct PendingMachine {
        const json* node;
        int index;
    };
    struct PendingState {
        const json* node;
        int index;
    };

    void Warn(const std::string& what) const { Debug::LogWarning("Animator controller '", m_source, "': ", what); }

    void ReadParameters(const json& doc) {
        if (!doc.contains("parameters")) return;
        if (!doc["parameters"].is_array()) {
            Warn("parameters must be an array; ignored");
            return;
        }
        for (const json& p : doc["parameters"]) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
                Warn("a parameter without a name; dropped");
                continue;
            }
            AnimatorControllerParameter param;
            param.name = p["name"].get<std::string>();
            param.nameHash = AnimatorNameHash(param.name);
            const std::string type = p.value("type", std::string("float"));
            if (type == "float") param.type = AnimatorControllerParameterType::Float;
            else if (type == "int") param.type = AnimatorControllerParameterType::Int;
            else if (type == "bool") param.type = AnimatorControllerParameterType::Bool;
            else if (type == "trigger") param.type = AnimatorControllerParameterType::Trigger;
            else Warn("parameter '" + param.name + "' has unknown type '" + type + "'; taken as float");
            if (p.contains("default")) {
                const json& d = p["default"];
                // A boolean default sets only the bool field, so a float or int parameter given
                // true still starts at 0.
                if (d.is_boolean()) param.defaultBool = d.get<bool>();
                else if (d.is_number()) {
                    // A number fills the three fields whatever the declared type is: 2.5 gives 2.5
                    // as float, 2 as int and true as bool.
                    param.defaultFloat = d.get<float>();
                    param.defaultInt = static_cast<int>(d.get<double>());
                    param.defaultBool = d.get<double>() != 0;
                }
            }
            // Checked by hash, before the parameter is stored. Keeping the first leaves indices
            // already handed out unchanged.
            if (m_c.m_parameterByHash.count(param.nameHash)) {
                Warn("parameter '" + param.name + "' is declared twice; the first is kept");
                continue;
            }
            // The size before the push is the index the parameter is about to get, so the map
            // entry has to be written first.
            m_c.m_parameterByHash[param.nameHash] = static_cast<int>(m_c.m_parameters.size());
            m_c.m_parameters.push_back(std::move(param));
        }
    }

    // Reads one layer and appends it to the controller. Each way out of this method pushes exactly
    // one layer, so a layer's index equals its position in the JSON array even after a malformed
    // one. The behaviour definitions rely on that, since they store the layer index.
    void ReadLayer(const json& node, int layerIndex) {
        AnimatorControllerLayer layer;
        if (!node.is_object()) {
            Warn("layer " + std::to_string(layerIndex) + " is not an object; empty layer");
            layer.name = "Layer " + std::to_string(layerIndex);
            m_c.m_layers.push_back(std::move(layer));
            return;
        }
        layer.name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>()
                                                                         : (layerIndex == 0 ? "Base Layer" : "Layer " + std::to_string(layerIndex));
        if (node.contains("weight") && node["weight"].is_number())
            layer.defaultWeight = std::clamp(node["weight"].get<float>(), 0.0f, 1.0f);
        if (layerIndex == 0) layer.defaultWeight = 1;  // the base layer always plays fully
        layer.ikPass = node.value("ikPass", false);
        if (node.contains("mask") && node["mask"].is_array())
            for (const json& m : node["mask"])
                if (m.is_string()) layer.mask.push_back(m.get<std::string>());
        if (!node.contains("stateMachine") || !node["stateMachine"].is_object()) {
            Warn("layer '" + layer.name + "' has no state machine; it plays nothing");
            m_c.m_layers.push_back(std::move(layer));
            return;
        }
        // The helpers reach the layer through this pointer while it is still a local variable. It
        // is set before the first ReadMachine call and cleared before the layer is moved into the
        // controller.
        m_layer = &layer;
        m_layerIndex = layerIndex;
        // The pending entries index into the arrays of one layer, so those of the previous layer
        // must go before this one is read.
        m_pendingMachines.clear();
        m_pendingStates.clear();
        // The root machine takes the layer's name, which makes the full paths start with it, as in
        // "Base Layer.Idle". A "name" in the root's own JSON node is not used for this.
        ReadMachine(node["stateMachine"], layer.name, -1);
        // Targets can only be found once every state of the layer exists.
        for (const PendingMachine& pm : m_pendingMachines) ResolveMachine(*pm.node, pm.index);
        for (const PendingState& ps : m_pendingStates) ResolveState(*ps.node, ps.index);
        // Flattened only after resolving, because the transition lists are empty until then. A
        // parent machine is stored before its children, so the order is root first, then depth
        // first.
        for (const AnimatorStateMachine& m : layer.machines)
            for (const AnimatorTransition& t : m.anyStateTransitions) layer.anyStateTransitions.push_back(t);
        // Shared by the calls for all states of the layer, so a clip used by several states is
        // listed once, at its first use.
        std::set<const AnimationClip*> seen;
        for (const AnimatorState& s : layer.states) CollectClips(s.motion, layer.clips, seen);
        m_layer = nullptr;
        m_c.m_layers.push_back(std::move(layer));
    }

    // Walks nested blend trees depth first. A motion with neither clip nor tree adds nothing.
    void CollectClips(const Motion& m, std::vector<const AnimationClip*>& out, std::set<const AnimationClip*>& seen) {
        if (m.clip && seen.insert(m.clip.get()).second) out.push_back(m.clip.get());
        if (m.tree)
            for (const auto& c : m.tree->children) CollectClips(c.motion, out, seen);
    }

    // Appends the machine, then its states, then its sub-machines by recursion. The machine must
    // be in the array before anything below it is read, because children build their full path
    // from the parent's entry and ReadBehaviours writes into it.
    int ReadMachine(const json& node, const std::string& name, int parent) {
        AnimatorControllerLayer& layer = *m_layer;
        const int index = static_cast<int>(layer.machines.size());
        AnimatorStateMachine machine;
        machine.name = name;
        // A sub-machine "MeleeCombatSM" directly under the root of "Base Layer" becomes "Base
        // Layer.MeleeCombatSM".
        machine.fullPath = parent < 0 ? name : layer.machines[parent].fullPath + "." + name;
        machine.fullPathHash = AnimatorNameHash(machine.fullPath);
        machine.parent = parent;
        // Later pushes by the recursion can move this array, so the code below goes through
        // layer.machines[index] each time and holds no reference to the element.
        layer.machines.push_back(std::move(machine));
        m_pendingMachines.push_back({&node, index});
        ReadBehaviours(node, true, index, "state machine '" + layer.machines[index].fullPath + "'");

        // One set for states and sub-machines together: both build their path as parent plus name,
        // so a shared name would give two items the same full path.
        std::set<std::string> names;
        if (node.contains("states") && node["states"].is_array()) {
            for (const json& s : node["states"]) {
                if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty()) {
                    Warn("a state without a name in '" + layer.machines[index].fullPath + "'; dropped");
                    continue;
                }
                const std::string stateName = s["name"].get<std::string>();
                // Only names within this machine clash. The same state name in another machine is
                // accepted and told apart by its full path.
                if (!names.insert(stateName).second) {
                    Warn("state '" + stateName + "' appears twice in '" + layer.machines[index].fullPath + "'; the first is kept");
                    continue;
                }
                ReadState(s, stateName, index);
            }
        }
        if (node.contains("stateMachines") && node["stateMachines"].is_array()) {
            for (const json& m : node["stateMachines"]) {
                if (!m.is_object() || !m.contains("name") || !m["name"].is_string()) {
                    Warn("a sub-state machine without a name in '" + layer.machines[index].fullPath + "'; dropped");
                    continue;
                }
                const std::string subName = m["name"].get<std::string>();
                if (!names.insert(subName).second) {
                    Warn("'" + subName + "' names two items in '" + layer.machines[index].fullPath + "'; the first is kept");
                    continue;
                }
                // Runs after this machine's own states were added, which puts them ahead of the
                // nested ones in the layer's state array. FindState and the name searches return
                // matches in that order.
                ReadMachine(m, subName, index);
            }
        }
        return index;
    }

    // First pass for a state: everything but its transitions, which stay empty until ResolveState
    // because their destinations may not have been read yet.
    void ReadState(const json& node, const std::string& name, int machine) {
        AnimatorControllerLayer& layer = *m_layer;
        AnimatorState state;
        state.name = name;
        state.fullPath = layer.machines[machine].fullPath + "." + name;
        state.nameHash = AnimatorNameHash(name);
        state.fullPathHash = AnimatorNameHash(state.fullPath);
        state.tag = node.contains("tag") && node["tag"].is_string() ? node["tag"].get<std::string>() : "";
        state.tagHash = AnimatorNameHash(state.tag);
        state.machine = machine;
        // A value that is infinite as a float is ignored and the speed stays 1. Zero and negative
        // speeds are accepted as given.
        if (node.contains("speed") && node["speed"].is_number() && std::isfinite(node["speed"].get<float>()))
            state.speed = node["speed"].get<float>();
        if (node.contains("cycleOffset") && node["cycleOffset"].is_number()) state.cycleOffset = node["cycleOffset"].get<float>();
        // An empty string counts as no speed parameter and gives no warning.
        if (node.contains("speedParameter") && node["speedParameter"].is_string() &&
            !node["speedParameter"].get<std::string>().empty()) {
            const std::string p = node["speedParameter"].get<std::string>();
            state.speedParameter = NumericParameter(p, "speed parameter of state '" + state.fullPath + "'");
        }
        if (node.contains("motion")) state.motion = ReadMotion(node["motion"], "state '" + state.fullPath + "'");
        // Taken before the push, so it is the position the state gets. The pending entry and the
        // behaviours refer to the state by it.
        const int index = static_cast<int>(layer.states.size());
        layer.states.push_back(std::move(state));
        m_pendingStates.push_back({&node, index});
        // Has to follow the push, since it stores the behaviour slots in layer.states[index].
        ReadBehaviours(node, false, index, "state '" + layer.states[index].fullPath + "'");
    }

    // Finds a parameter that can serve as a number, either float or int. It returns -1 after a
    // warning for an unknown name or for a bool or trigger, and the callers store that -1 as "no
    // parameter" and keep the state or blend tree.
    int NumericParameter(const std::string& name, const std::string& where) {
        const int p = m_c.FindParameter(name);
        if (p < 0) {
            Warn(where + ": unknown parameter '" + name + "'; ignored");
            return -1;
        }
        const auto type = m_c.m_parameters[p].type;
        if (type != AnimatorControllerParameterType::Float && type != AnimatorControllerParameterType::Int) {
            Warn(where + ": parameter '" + name + "' is not a number; ignored");
            return -1;
        }
        return p;
    }

    // Accepts a plain clip name, an object with "clip", or an object with "blendTree"; when an
    // object has both, a string "clip" wins. Null and an empty clip name mean no motion and are
    // not warned about. Other forms are warned about and also give an empty motion, so the state
    // itself survives.
    Motion ReadMotion(const json& node, const std::string& where) {
        Motion m;
        std::string clipName;
        if (node.is_string()) clipName = node.get<std::string>();
        else if (node.is_object() && node.contains("clip") && node["clip"].is_string()) clipName = node["clip"].get<std::string>();
        else if (node.is_object() && node.contains("blendTree")) {
            // ReadBlendTree calls back into this method for its children, which is how trees nest
            // to any depth.
            m.tree = ReadBlendTree(node["blendTree"], where);
            return m;
        } else if (node.is_null()) {
            return m;
        } else {
            Warn(where + ": motion must be a clip name or {\"blendTree\": ...}; none");
            return m;
        }
        if (clipName.empty()) return m;
        // The resolver may be an empty function, so it is tested before the call. A clip that is
        // found is added to the controller's list unless the same object is already there. That
        // list shares ownership, which keeps the raw clip pointers in the layers and bindings
        // valid.
        m.clip = m_clips ? m_clips(clipName) : nullptr;
        if (!m.clip) Warn(where + ": clip '" + clipName + "' not found; the state plays nothing");
        else if (std::none_of(m_c.m_clips.begin(), m_c.m_clips.end(), [&](const AnimationClipPtr& c) { return c == m.clip; }))
            m_c.m_clips.push_back(m.clip);
        return m;
    }

    std::shared_ptr<BlendTree> ReadBlendTree(const json& node, const std::string& where) {
        auto tree = std::make_shared<BlendTree>();
        if (!node.is_object()) {
            Warn(where + ": blend tree is not an object; empty");
            return tree;
        }
        const std::string type = node.value("type", std::string("1d"));
        if (type == "1d") tree->type = BlendTree::Type::Simple1D;
        else if (type == "2d") tree->type = BlendTree::Type::Freeform2D;
        else if (type == "direct") tree->type = BlendTree::Type::Direct;
        else Warn(where + ": unknown blend tree type '" + type + "'; taken as 1d");
        // A single "parameter" goes first and the "parameters" array is appended. A 2d tree may
        // therefore give "parameter": "X" with "parameters": ["Y"], or list both in the array.
        std::vector<std::string> params;
        if (node.contains("parameter") && node["parameter"].is_string()) params.push_back(node["parameter"].get<std::string>());
        if (node.contains("parameters") && node["parameters"].is_array())
            for (const json& p : node["parameters"])
                if (p.is_string()) params.push_back(p.get<std::string>());
        // A direct tree has no axis parameters; its children name one each instead. For the other
        // types a missing parameter is warned about, but the tree and its children are kept.
        if (tree->type != BlendTree::Type::Direct) {
            const size_t need = tree->type == BlendTree::Type::Freeform2D ? 2 : 1;
            if (params.size() < need) Warn(where + ": blend tree needs " + std::to_string(need) + " parameter(s)");
            if (params.size() > 0) tree->parameter = NumericParameter(params[0], where + " blend tree");
            if (need == 2 && params.size() > 1) tree->parameterY = NumericParameter(params[1], where + " blend tree");
        }
        if (node.contains("children") && node["children"].is_array()) {
            for (const json& c : node["children"]) {
                // Entries that are not objects are skipped silently.
                if (!c.is_object()) continue;
                BlendTree::Child child;
                if (c.contains("motion")) child.motion = ReadMotion(c["motion"], where);
                if (c.contains("threshold") && c["threshold"].is_number()) child.threshold = c["threshold"].get<float>();
                if (c.contains("position") && c["position"].is_array() && c["position"].size() == 2 &&
                    c["position"][0].is_number() && c["position"][1].is_number())
                    child.position = {c["position"][0].get<float>(), c["position"][1].get<float>()};
                // Zero and negative time scales are ignored, so the child keeps its default.
                if (c.contains("timeScale") && c["timeScale"].is_number() && c["timeScale"].get<float>() > 0)
                    child.timeScale = c["timeScale"].get<float>();
                // Relies on the tree type having been read before the children.
                if (tree->type == BlendTree::Type::Direct && c.contains("parameter") && c["parameter"].is_string())
                    child.directParameter = NumericParameter(c["parameter"].get<std::string>(), where + " blend tree");
                tree->children.push_back(std::move(child));
            }
        }
        // Leaves the children of a 1d tree in ascending threshold order whatever the order in the
        // file. The sort is stable, so equal thresholds keep their file order: A at 1, B at 0 and
        // C at 1 become B, A, C.
        if (tree->type == BlendTree::Type::Simple1D)
            std::stable_sort(tree->children.begin(), tree->children.end(),
                             [](const BlendTree::Child& a, const BlendTree::Child& b) { return a.threshold < b.threshold; });
        return tree;
    }

    // Stores one definition per attachment in the controller-wide list and notes its slot on the
    // owning machine or state. The owner must already be in the layer's array, and m_layer and
    // m_layerIndex must be set.
    void ReadBehaviours(const json& node, bool onMachine, int index, const std::string& where) {
        if (!node.contains("behaviours")) return;
        if (!node["behaviours"].is_array()) {
            Warn(where + ": behaviours must be an array; ignored");
            return;
        }
        for (const json& b : node["behaviours"]) {
            if (!b.is_object() || !b.contains("type") || !b["type"].is_string()) {
                Warn(where + ": a behaviour without a type; dropped");
                continue;
            }
            StateBehaviourDefinition def;
            def.typeName = b["type"].get<std::string>();
            // The definition keeps its own copy of the node, so it does not depend on the document
            // later. The type is removed from the copy because it is stored separately, which
            // leaves only field values.
            def.fields = b;
            def.fields.erase("type");
            def.layer = m_layerIndex;
            def.onMachine = onMachine;
            def.node = index;
            // Slots count through all layers, so a slot is unique in the controller and not just
            // within its layer.
            const int slot = static_cast<int>(m_c.m_behaviours.size());
            m_c.m_behaviours.push_back(std::move(def));
            if (onMachine) m_layer->machines[index].behaviours.push_back(slot);
            else m_layer->states[index].behaviours.push_back(slot);
        }
    }

    // --- second pass: names to indices ---

    int FindStateFrom(int machine, const std::string& name) const {
        // Searches from the nearest meaning to the widest. A state directly in the given machine
        // wins, then the name is tried as a path, and last as a short name anywhere in the layer.
        const AnimatorControllerLayer& layer = *m_layer;
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].machine == machine && layer.states[i].name == name) return static_cast<int>(i);
        // From machine "Base Layer.Melee" the name "Combo.Hit" is tried as "Combo.Hit", then "Base
        // Layer.Melee.Combo.Hit", then "Base Layer.Combo.Hit". So full paths, paths relative to
        // the machine and paths relative to the layer all work.
        for (const std::string& path : {name, layer.machines[machine].fullPath + "." + name, layer.name + "." + name}) {
            const int s = layer.FindStateByPath(path);
            if (s >= 0) return s;
        }
        // The layer-wide search accepts a short name only if a single state has it. With two
        // matches it warns and returns -1 rather than pick one by file order.
        int found = -1;
        for (size_t i = 0; i < layer.states.size(); ++i)
            if (layer.states[i].name == name) {
                if (found >= 0) {
                    Warn("state name '" + name + "' is ambiguous in layer '" + layer.name + "'; use its full path");
                    return -1;
                }
                found = static_cast<int>(i);
            }
        return found;
    }

    // Prefers a direct child of the given machine, then tries the same three paths as
    // FindStateFrom. There is no layer-wide search by short name, so a machine nested elsewhere
    // must be given by path.
    int FindMachineFrom(int machine, const std::string& name) const {
        const AnimatorControllerLayer& layer = *m_layer;
        for (size_t i = 0; i < layer.machines.size(); ++i)
            if (layer.machines[i].parent == machine && layer.machines[i].name == name) return static_cast<int>(i);
        for (const std::string& path : {name, layer.machines[machine].fullPath + "." + name, layer.name + "." + name})
            for (size_t i = 0; i < layer.machines.size(); ++i)
                if (layer.machines[i].fullPath == path) return static_cast<int>(i);
        return -1;
    }

    // Turns the JSON destination into a kind and index, with names looked up relative to
    // `machine`. Failure is logged and returned as an invalid target, and the caller decides what
    // to do: ReadTransitions drops the transition, ResolveMachine falls back to another default.
    AnimatorTarget ResolveTarget(const json& t, int machine, const std::string& where, bool allowExit) const {
        AnimatorTarget target;
        if (t.contains("destinationMachine") && t["destinationMachine"].is_string()) {
            const std::string name = t["destinationMachine"].get<std::string>();
            const int m = FindMachineFrom(machine, name);
            if (m < 0) Warn(where + ": state machine '" + name + "' not found; transition dropped");
            else target = {AnimatorTarget::Kind::Machine, m};
            // Returns even when the machine was not found, so a "destination" beside
            // "destinationMachine" is not tried as a substitute.
            return target;
        }
        // Where an exit is allowed, the word "Exit" takes precedence over a state of that name.
        // Where it is not, "Exit" is looked up like any other name.
        if (allowExit && ((t.contains("exit") && t["exit"].is_boolean() && t["exit"].get<bool>()) ||
                          (t.contains("destination") && t["destination"] == "Exit"))) {
            // For an exit the index is the machine being left, not a destination.
            return {AnimatorTarget::Kind::Exit, machine};
        }
        if (!t.contains("destination") || !t["destination"].is_string()) {
            Warn(where + ": no destination; transition dropped");
            return target;
        }
        const std::string name = t["destination"].get<std::string>();
        const int s = FindStateFrom(machine, name);
        // States are tried before machines, so a name that fits both leads to the state.
        // "destinationMachine" is the way to ask for the machine.
        if (s >= 0) return {AnimatorTarget::Kind::State, s};
        const int m = FindMachineFrom(machine, name);
        if (m >= 0) return {AnimatorTarget::Kind::Machine, m};
        Warn(where + ": destination state '" + name + "' not found; transition dropped");
        return target;
    }

    // Used for transition names. The index refers to the layer being read, so this works only
    // while m_layer is set.
    std::string TargetName(const AnimatorTarget& t) const {
        switch (t.kind) {
            case AnimatorTarget::Kind::State: return m_layer->states[t.index].fullPath;
            case AnimatorTarget::Kind::Machine: return m_layer->machines[t.index].fullPath;
            case AnimatorTarget::Kind::Exit: return "Exit";
            case AnimatorTarget::Kind::None: break;
        }
        return "?";
    }

    // Reads the conditions all or none: the first bad one returns false and the caller discards
    // the whole transition, including conditions already appended. Keeping the rest would let the
    // transition run under fewer conditions than the asset asks for. A missing "conditions" member
    // is valid and leaves the list empty.
    bool ReadConditions(const json& t, AnimatorTransition& tr, const std::string& where) const {
        if (!t.contains("conditions")) return true;
        if (!t["conditions"].is_array()) {
            Warn(where + ": conditions must be an array; transition dropped");
            return false;
        }
        for (const json& c : t["conditions"]) {
            if (!c.is_object() || !c.contains("parameter") || !c["parameter"].is_string()) {
                Warn(where + ": a condition without a parameter; transition dropped");
                return false;
            }
            const std::string pname = c["parameter"].get<std::string>();
            const int p = m_c.FindParameter(pname);
            if (p < 0) {
                Warn(where + ": unknown parameter '" + pname + "'; transition dropped");
                return false;
            }
            const auto type = m_c.m_parameters[p].type;
            const bool isBool = type == AnimatorControllerParameterType::Bool || type == AnimatorControllerParameterType::Trigger;
            AnimatorCondition cond;
            cond.parameter = p;
            // Bools and triggers may leave the mode out and get "if". A number has no default
            // mode: the empty string matches none of the names below, so the transition is
            // dropped.
            std::string mode = c.contains("mode") && c["mode"].is_string() ? c["mode"].get<std::string>() : (isBool ? "if" : "");
            if (mode == "if") cond.mode = AnimatorConditionMode::If;
            else if (mode == "ifNot") cond.mode = AnimatorConditionMode::IfNot;
            else if (mode == "greater") cond.mode = AnimatorConditionMode::Greater;
            else if (mode == "less") cond.mode = AnimatorConditionMode::Less;
            else if (mode == "equals") cond.mode = AnimatorConditionMode::Equals;
            else if (mode == "notEqual") cond.mode = AnimatorConditionMode::NotEqual;
            else {
                Warn(where + ": condition on '" + pname + "' has unknown mode '" + mode + "'; transition dropped");
                return false;
            }
            const bool boolMode = cond.mode == AnimatorConditionMode::If || cond.mode == AnimatorConditionMode::IfNot;
            // "if" and "ifNot" fit only bools and triggers, and the comparing modes fit only
            // floats and ints. "greater" on a trigger or "if" on an int drops the transition.
            if (boolMode != isBool) {
                Warn(where + ": mode '" + mode + "' does not fit " + ToString(type) + " parameter '" + pname +
                     "'; transition dropped");
                return false;
            }
            // Without a threshold the comparison is against 0.
            if (c.contains("threshold") && c["threshold"].is_number()) cond.threshold = c["threshold"].get<float>();
            tr.conditions.push_back(cond);
        }
        return true;
    }

    // Shared reader for entry, exit, any-state and state transitions; the flags carry the
    // differences. `machine` is where destination names are looked up and what an exit leaves.
    // `needsCondition` rejects entries that nothing could trigger, and `allowExitTime` is set only
    // for transitions that start in a state. Kept transitions stay in file order.
    std::vector<AnimatorTransition> ReadTransitions(const json& node, const char* key, int machine,
                                                    const std::string& owner, bool needsCondition, bool allowExit,
                                                    bool allowExitTime) const {
        std::vector<AnimatorTransition> out;
        if (!node.contains(key)) return out;
        if (!node[key].is_array()) {
            Warn(owner + ": " + key + " must be an array; ignored");
            return out;
        }
        for (size_t i = 0; i < node[key].size(); ++i) {
            const json& t = node[key][i];
            // Names the entry by its position in the file, counting from 0, as in "state 'Base
            // Layer.Idle' transitions[2]". Dropped entries are counted too.
            const std::string where = owner + " " + key + "[" + std::to_string(i) + "]";
            if (!t.is_object()) {
                Warn(where + " is not an object; dropped");
                continue;
            }
            // Skipped before its target is resolved, so a muted transition with a missing
            // destination gives no warning.
            if (t.value("mute", false)) continue;
            AnimatorTransition tr;
            tr.target = ResolveTarget(t, machine, where, allowExit);
            if (!tr.target.valid()) continue;
            if (!ReadConditions(t, tr, where)) continue;
            if (allowExitTime) {
                tr.hasExitTime = t.value("hasExitTime", false);
                if (t.contains("exitTime") && t["exitTime"].is_number()) {
                    // Giving an exit time switches it on: "exitTime": 0.9 alone sets hasExitTime.
                    // With an explicit "hasExitTime": false the time is stored but stays off, and
                    // "hasExitTime": true alone uses the default 0.75. Negative times become 0.
                    tr.exitTime = std::max(0.0f, t["exitTime"].get<float>());
                    if (!t.contains("hasExitTime")) tr.hasExitTime = true;
                }
            }
            // A negative duration becomes 0. The offset below is taken as it is.
            if (t.contains("duration") && t["duration"].is_number()) tr.duration = std::max(0.0f, t["duration"].get<float>());
            if (t.contains("fixedDuration") && t["fixedDuration"].is_boolean()) tr.hasFixedDuration = t["fixedDuration"].get<bool>();
            if (t.contains("offset") && t["offset"].is_number()) tr.offset = t["offset"].get<float>();
            if (t.contains("orderedInterruption") && t["orderedInterruption"].is_boolean())
                tr.orderedInterruption = t["orderedInterruption"].get<bool>();
            if (t.contains("canTransitionToSelf") && t["canTransitionToSelf"].is_boolean())
                tr.canTransitionToSelf = t["canTransitionToSelf"].get<bool>();
            if (t.contains("interruptionSource")) {
                // A value that is not a string becomes empty here and ends in the warning below,
                // with the setting left at none. The transition itself is kept.
                const std::string s = t["interruptionSource"].is_string() ? t["interruptionSource"].get<std::string>() : "";
                if (s == "none") tr.interruptionSource = TransitionInterruptionSource::None;
                else if (s == "source") tr.interruptionSource = TransitionInterruptionSource::Source;
                else if (s == "destination") tr.interruptionSource = TransitionInterruptionSource::Destination;
                else if (s == "sourceThenDestination") tr.interruptionSource = TransitionInterruptionSource::SourceThenDestination;
                else if (s == "destinationThenSource") tr.interruptionSource = TransitionInterruptionSource::DestinationThenSource;
                else Warn(where + ": unknown interruption source " + t["interruptionSource"].dump() + "; none");
            }
            // Must come after the exit time and the conditions are read. Lists that do not allow
            // an exit time always have hasExitTime false here, so an any-state transition needs at
            // least one condition.
            if (needsCondition && !tr.hasExitTime && tr.conditions.empty()) {
                Warn(where + ": neither exit time nor conditions, it could never be decided; dropped");
                continue;
            }
            tr.name = owner + " -> " + TargetName(tr.target);
            out.push_back(std::move(tr));
        }
        return out;
    }

    // Second pass for a machine: picks its default target and reads its transition lists. Every
    // machine and state of the layer must exist by now, because destinations may lie anywhere in
    // it.
    void ResolveMachine(const json& node, int index) {
        AnimatorControllerLayer& layer = *m_layer;
        const std::string owner = "state machine '" + layer.machines[index].fullPath + "'";
        AnimatorTarget def;
        if (node.contains("defaultState") && node["defaultState"].is_string()) {
            const std::string name = node["defaultState"].get<std::string>();
            // Wraps the name in a small transition-like object so that the default state follows
            // the same lookup rules as a destination. It may therefore also name a sub-machine.
            // Exit is not allowed, as entering a machine must not lead straight out of it.
            def = ResolveTarget(json{{"destination", name}}, index, owner + " default state", false);
        }
        // With no default, or one that was not found, the first state directly in this machine is
        // taken, in file order. If it has none, its first direct sub-machine is used. An empty
        // machine keeps an invalid target and is warned about.
        if (!def.valid()) {
            for (size_t i = 0; i < layer.states.size(); ++i)
                if (layer.states[i].machine == index) {
                    def = {AnimatorTarget::Kind::State, static_cast<int>(i)};
                    break;
                }
            if (!def.valid())
                for (size_t i = 0; i < layer.machines.size(); ++i)
                    if (layer.machines[i].parent == index) {
                        def = {AnimatorTarget::Kind::Machine, static_cast<int>(i)};
                        break;
                    }
            if (!def.valid()) Warn(owner + " has no states");
        }
        // A reference is fine in this pass, since no more machines are added and the array no
        // longer moves.
        AnimatorStateMachine& m = layer.machines[index];
        m.defaultTarget = def;
        // An entry transition may have no conditions, so needsCondition is false; an exit is not
        // allowed among them.
        m.entryTransitions = ReadTransitions(node, "entryTransitions", index, owner + " entry", false, false, false);
        // A machine's outgoing transitions point at items of its parent.
        if (m.parent >= 0)
            m.exitTransitions = ReadTransitions(node, "exitTransitions", m.parent, owner, false, true, false);
        else if (node.contains("exitTransitions"))
            Warn(owner + ": the root machine cannot have exit transitions; ignored");
        // Names are looked up from the machine that declares the transition, even though ReadLayer
        // later copies it into the list for the whole layer.
        m.anyStateTransitions = ReadTransitions(node, "anyStateTransitions", index, owner + " any state", true, false, false);
        static const std::set<std::string> known{"name", "defaultState", "states", "stateMachines", "entryTransitions",
                                                 "exitTransitions", "anyStateTransitions", "behaviours"};
        // Unknown members are only reported, which makes a misspelt key visible; the machine is
        // kept.
        for (const auto& [key, value] : node.items())
            if (!known.count(key)) Warn(owner + ": unknown member '" + key + "'");
    }

    // Second pass for a state. Destination names are looked up from the enclosing machine, and an
    // exit leaves that machine. This is the only caller that permits exit times, and each
    // transition needs one or at least one condition.
    void ResolveState(const json& node, int index) {
        AnimatorControllerLayer& layer = *m_layer;
        const std::string owner = "state '" + layer.states[index].fullPath + "'";
        layer.states[index].transitions =
            ReadTransitions(node, "transitions", layer.states[index].machine, owner, true, true, true);
        static const std::set<std::string> known{"name", "tag", "speed", "speedParameter", "cycleOffset",
                                                 "motion", "transitions", "behaviours"};
        for (const auto& [key, value] : node.items())
            if (!known.count(key)) Warn(owner + ": unknown member '" + key + "'");
    }

    AnimatorController& m_c;
    std::string m_source;
    // A reference, not a copy: the resolver passed to the constructor must live as long as the
    // builder.
    const AnimatorController::ClipResolver& m_clips;
    // Null except while ReadLayer works on a layer with a state machine. The machine, state and
    // lookup helpers dereference it without a test.
    AnimatorControllerLayer* m_layer = nullptr;
    int m_layerIndex = 0;
    std::vector<PendingMachine> m_pendingMachines;
    std::vector<PendingState> m_pendingStates;
};

// Collects the inline clips, runs the builder, then derives the bindings. A document that is not
// an object still gives a controller, just an empty one.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& doc, const std::string& source,
                                                                 const ClipResolver& clips) {
    auto controller = std::make_shared<AnimatorController>();
    // Inline clips win over the resolver.
    std::vector<AnimationClipPtr> inlineClips;
    if (doc.is_object() && doc.contains("clips") && doc["clips"].is_array())
        for (const json& c : doc["clips"]) inlineClips.push_back(AnimationClip::FromJson(c, source + " clip"));
    // Captures locals by reference, which holds because the builder that uses it is gone before
    // this function returns. The first inline clip of a name wins.
    ClipResolver resolve = [&](const std::string& name) -> AnimationClipPtr {
        for (const AnimationClipPtr& c : inlineClips)
            if (c->name == name) return c;
        // With no resolver the result is null, which ReadMotion reports as a clip not found.
        return clips ? clips(name) : nullptr;
    };
    AnimatorControllerBuilder(*controller, source, resolve).Build(doc);
    // Has to follow the build: it walks the finished clips, parameters and layers, and would give
    // an empty table before it.
    controller->m_bindings = AnimatorBindings::Build(*controller, source);
    return controller;
}

// Reads the file and resolves clip names from the folders around it. Only a file that cannot be
// opened or parsed gives nullptr; problems inside the document are left to FromJson, which still
// returns a controller.
std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& path) {
    std::ifstream in(path);
    // The stream only serves to tell a file that cannot be opened from one with bad JSON. The
    // parser below is given the path, not the stream.
    if (!in) {
        Debug::LogError("Animator controller '", path, "' cannot be opened");
        return nullptr;
    }
    std::string error;
    auto parsed = ParseJsonFile(path, &error);
    if (!parsed) {
        Debug::LogError("Animator controller '", path, "' is not valid JSON: ", error);
        return nullptr;
    }
    // Refers into `parsed`, which must stay alive until FromJson returns, because the builder
    // keeps pointers to nodes of the document.
    const json& doc = *parsed;
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(path).parent_path();
    // Clips read during this call. States that name the same clip get one shared object, so its
    // file is read once and it appears once in the controller's list.
    std::vector<AnimationClipPtr> loaded;
    ClipResolver fromFiles = [dir, &loaded](const std::string& name) -> AnimationClipPtr {
        for (const AnimationClipPtr& c : loaded)
            if (c->name == name) return c;
        // Clip names are plain names, never paths: keep lookups inside the asset folders.
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name.find("..") != std::string::npos)
            return nullptr;
        // Candidates are tried in this order. For "Animation/Controllers/Player.json" and clip
        // "Run" they are "Animation/Controllers/Run.clip.json",
        // "Animation/Controllers/Clips/Run.clip.json" and "Animation/Clips/Run.clip.json".
        for (const fs::path& candidate : {dir / (name + ".clip.json"), dir / "Clips" / (name + ".clip.json"),
                                          dir.parent_path() / "Clips" / (name + ".clip.json")}) {
            std::error_code ec;
            // The error code overload does not throw on a file system error; such a candidate
            // counts as missing and the next one is tried.
            if (!fs::exists(candidate, ec)) continue;
            auto clip = AnimationClip::Load(candidate.string());
            // A file that exists but does not load ends the search, so a broken clip is not
            // replaced by one of the same name from a later folder.
            if (!clip) return nullptr;
            // The clip takes the name it was asked for, whatever its file says. The search through
            // `loaded` above compares this name, so without it a second request could miss and
            // load the file again.
            clip->name = name;
            loaded.push_back(clip);
            return clip;
        }
        return nullptr;
    };
    // The path also serves as the source, so it appears in the warnings and stands in for a
    // missing controller name.
    return FromJson(doc, path, fromFiles);
}

}  // namespace engine
