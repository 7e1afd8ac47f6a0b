/*
 * Keeps type descriptions by name and by C++ type and uses them to create components, read and
 * write their fields as JSON and call their operations. Work on a component starts with TypeOf,
 * whose description supplies the callbacks to run on it. SetField goes through ReadComponentFields
 * and SendMessage through CallOperation, so each pair shares its error rules. Types must be
 * registered before use; a component of an unregistered type offers nothing here but "enabled".
 */
#include "engine/serialize/TypeRegistry.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
    for (const auto& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

// The first match wins. TypeBuilder replaces fields of the same name but appends operations, so
// after Inherit a base operation is found before a later one with its name.
const OperationInfo* TypeInfo::FindOperation(std::string_view operation) const {
    for (const auto& o : operations)
        if (o.name == operation) return &o;
    return nullptr;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

// Registering the same name again returns the existing entry. Each description lives in its own
// heap allocation, so the returned reference stays valid as the maps grow.
const TypeInfo& TypeRegistry::Add(TypeInfo info) {
    auto it = m_byName.find(info.name);
    if (it != m_byName.end()) {
        if (it->second->type != info.type)
            Debug::LogError("Type name '", info.name, "' registered twice for different types; keeping the first");
        return *it->second;
    }
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* raw = owned.get();
    // A type registered under two names is found by both, but lookup by type gives the later
    // registration.
    m_byType[raw->type] = raw;
    m_byName.emplace(raw->name, std::move(owned));
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : it->second;
}

// typeid on a reference yields the dynamic class, and the match is exact: a subclass without its
// own registration gives null.
const TypeInfo* TypeRegistry::TypeOf(const Component& component) const { return Find(std::type_index(typeid(component))); }

std::unique_ptr<Component> TypeRegistry::CreateComponent(std::string_view name, std::string* error) const {
    const TypeInfo* info = Find(name);
    if (!info || !info->isComponent) {
        if (error) *error = "unknown component type '" + std::string(name) + "'";
        return nullptr;
    }
    // RegisterComponent leaves the factory empty for abstract classes and those without a default
    // constructor.
    if (!info->createComponent) {
        if (error) *error = "component type '" + std::string(name) + "' cannot be made on its own";
        return nullptr;
    }
    auto c = info->createComponent();
    // Points at the name inside the registry's own entry, which is not removed or replaced later.
    c->SetTypeNameInternal(&info->name);
    return c;
}

// The names come out sorted, since m_byName is an ordered map.
std::vector<std::string> TypeRegistry::ComponentNames() const {
    std::vector<std::string> out;
    for (auto& [name, info] : m_byName)
        if (info->isComponent) out.push_back(name);
    return out;
}

nlohmann::json WriteComponentFields(const Component& component, const SerializeContext& ctx) {
    nlohmann::json j = nlohmann::json::object();
    if (!dynamic_cast<const Transform*>(&component)) j["enabled"] = component.enabled();
    const TypeInfo* info = TypeRegistry::Instance().TypeOf(component);
    if (!info) return j;
    for (const auto& f : info->fields) j[f.name] = f.write(&component, ctx);
    return j;
}

// A bad member does not stop the reading. If a and c are bad and b is good, b is set, the error
// names a and the result is false. Members are visited in the JSON object's sorted key order.
bool ReadComponentFields(Component& component, const nlohmann::json& fields, const SerializeContext& ctx,
                         std::string& error) {
    if (!fields.is_object()) {
        error = "fields must be a JSON object";
        return false;
    }
    const TypeInfo* info = TypeRegistry::Instance().TypeOf(component);
    bool ok = true;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it.key() == "enabled") {
            if (it.value().is_boolean()) component.SetEnabled(it.value().get<bool>());
            else if (ok) { error = "member 'enabled': expected a boolean"; ok = false; }
            continue;
        }
        const FieldInfo* f = info ? info->FindField(it.key()) : nullptr;
        if (!f) continue;  // unknown members are ignored
        std::string e;
        bool read = false;
        try {
            read = f->read(&component, it.value(), ctx, e);
        } catch (const nlohmann::json::exception& thrown) {
            // A codec that took a member of the wrong kind: the member fails, the rest are read.
            e = thrown.what();
        }
        if (!read && ok) {
            error = "member '" + it.key() + "': " + e;
            ok = false;
        }
    }
    return ok;
}

nlohmann::json GetField(const Component& component, std::string_view field, std::string* error) {
    if (field == "enabled") return component.enabled();
    const TypeInfo* info = TypeRegistry::Instance().TypeOf(component);
    const FieldInfo* f = info ? info->FindField(field) : nullptr;
    // The null returned here looks like a field whose value is null; the error text tells them
    // apart.
    if (!f) {
        if (error) *error = "no field '" + std::string(field) + "'";
        return nullptr;
    }
    return f->write(&component, SerializeContext::Plain());
}

bool SetField(Component& component, std::string_view field, const nlohmann::json& value, std::string* error) {
    nlohmann::json fields = nlohmann::json::object();
    const TypeInfo* info = TypeRegistry::Instance().TypeOf(component);
    // Checked up front because ReadComponentFields ignores unknown members and would report
    // success.
    if (field != "enabled" && (!info || !info->FindField(field))) {
        if (error) *error = "no field '" + std::string(field) + "'";
        return false;
    }
    fields[std::string(field)] = value;
    std::string e;
    bool ok = ReadComponentFields(component, fields, SerializeContext::Plain(), e);
    if (!ok && error) *error = e;
    return ok;
}

bool CallOperation(Component& component, std::string_view operation, const nlohmann::json& args,
                   nlohmann::json* result, std::string* error) {
    const TypeInfo* info = TypeRegistry::Instance().TypeOf(component);
    const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
    if (!op) {
        if (error) *error = "no operation '" + std::string(operation) + "'";
        return false;
    }
    std::string e;
    nlohmann::json r;
    try {
        r = op->call(&component, args, e);
    } catch (const std::exception& ex) {
        e = std::string("threw: ") + ex.what();
    }
    // Text in e marks a failure, whether the operation set it or threw; result is then left
    // untouched.
    if (!e.empty()) {
        if (error) *error = e;
        return false;
    }
    if (result) *result = std::move(r);
    return true;
}

int SendMessage(GameObject* object, std::string_view operation, const nlohmann::json& args) {
    if (!object) return 0;
    int called = 0;
    // An operation may add or remove components, so the loop runs over a snapshot of references
    // and skips those that have become null.
    std::vector<Ref<Component>> comps;
    for (auto& c : object->components()) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c) continue;
        const TypeInfo* info = TypeRegistry::Instance().TypeOf(*c);
        // Components without the operation are passed over silently. With one of these, one
        // success and one failure, the result is 1 and one warning is logged.
        if (!info || !info->FindOperation(operation)) continue;
        std::string error;
        if (CallOperation(*c, operation, args, nullptr, &error)) ++called;
        else Debug::LogWarning("SendMessage ", operation, " to '", object->name(), "': ", error);
    }
    return called;
}

}  // namespace engine
