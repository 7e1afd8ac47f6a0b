#pragma once
// Game logic attached to animator states in the controller asset. Each animator
// makes one instance per attachment; the animator calls it while its state (or,
// for one on a sub-state machine, any state inside) plays:
//   OnStateEnter   when a transition into the state starts (or Play jumps there)
//   OnStateUpdate  each evaluation while the state is current, no transition runs,
//                  and it was not entered in that evaluation
//   OnStateExit    when the transition out of it ends (or Play jumps away)
//   OnStateMove / OnStateIK  after each evaluation, once the root motion was handed on
//   OnStateMachineEnter / OnStateMachineExit  (on a sub-state machine) when entered
//                  through its entry or left through its exit
// Types register by name; fields set on the attachment are read through the
// type's static Reflect, as for components.
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/serialize/TypeRegistry.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {

class Animator;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;

    virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
    virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
    virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
    virtual void OnStateMove(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
    virtual void OnStateIK(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex) {}
    virtual void OnStateMachineEnter(Animator& animator, int stateMachinePathHash) {}
    virtual void OnStateMachineExit(Animator& animator, int stateMachinePathHash) {}

    /// Registered name of the type ("EnemySMBIdle").
    const std::string& typeName() const { return m_typeName; }

private:
    friend class StateBehaviourRegistry;
    std::string m_typeName;
};

/// Behaviour types by name.
class StateBehaviourRegistry {
public:
    static StateBehaviourRegistry& Instance();

    template <typename T>
    void Register(const std::string& name) {
        static_assert(std::is_base_of_v<StateMachineBehaviour, T>);
        Entry e;
        e.create = [] { return std::unique_ptr<StateMachineBehaviour>(new T()); };
        if constexpr (Reflectable<T>) {
            e.info = &TypeInfoFor<T>();
            e.read = [](StateMachineBehaviour& b, const nlohmann::json& j, std::string& error) {
                return FieldCodec<T>::Read(j, static_cast<T&>(b), SerializeContext::Plain(), error);
            };
        }
        m_entries[name] = std::move(e);
    }

    bool Has(const std::string& name) const { return m_entries.count(name) > 0; }
    std::vector<std::string> Names() const;
    /// Makes an instance with the given field values. Unknown types and fields,
    /// and fields of the wrong kind, are reported in `warnings`; the instance keeps
    /// its defaults for them. nullptr for an unknown type.
    std::unique_ptr<StateMachineBehaviour> Create(const std::string& name, const nlohmann::json& fields,
                                                  std::vector<std::string>& warnings) const;

private:
    struct Entry {
        std::function<std::unique_ptr<StateMachineBehaviour>()> create;
        const TypeInfo* info = nullptr;
        std::function<bool(StateMachineBehaviour&, const nlohmann::json&, std::string&)> read;
    };
    std::map<std::string, Entry, std::less<>> m_entries;
};

}  // namespace engine
