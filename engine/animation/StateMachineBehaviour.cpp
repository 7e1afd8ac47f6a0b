/*
 * Keeps the table of behaviour types and builds instances from it by name. A type has to be
 * registered before Create can make it. Create starts from a default instance and applies the
 * fields afterwards, so bad data costs a warning and not the object.
 */
#include "engine/animation/StateMachineBehaviour.h"

namespace engine {

StateBehaviourRegistry& StateBehaviourRegistry::Instance() {
    // Built on first use, so types can register during static initialisation in whatever order
    // that runs.
    static StateBehaviourRegistry registry;
    return registry;
}

std::vector<std::string> StateBehaviourRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, e] : m_entries) names.push_back(name);
    return names;
}

std::unique_ptr<StateMachineBehaviour> StateBehaviourRegistry::Create(const std::string& name,
                                                                      const nlohmann::json& fields,
                                                                      std::vector<std::string>& warnings) const {
    auto it = m_entries.find(name);
    if (it == m_entries.end()) {
        warnings.push_back("unknown state behaviour type '" + name + "'");
        return nullptr;
    }
    const Entry& e = it->second;
    std::unique_ptr<StateMachineBehaviour> b = e.create();
    b->m_typeName = name;
    if (fields.is_object() && !fields.empty()) {
        for (const auto& [key, value] : fields.items())
            if (!e.info || !e.info->FindField(key))
                warnings.push_back("state behaviour '" + name + "' has no field '" + key + "'");
        // Fields one by one, so one bad value does not cost the others.
        if (e.read)
            for (const auto& [key, value] : fields.items()) {
                // Register sets info and read together, so info is not null here. Unknown keys
                // were reported above and are skipped.
                if (!e.info->FindField(key)) continue;
                std::string error;
                if (!e.read(*b, nlohmann::json{{key, value}}, error))
                    warnings.push_back("state behaviour '" + name + "': " + error);
            }
    }
    return b;
}

}  // namespace engine
