#pragma once
// What the runtime knows of a component or record type: its name, its
// serialisable fields and its callable operations.
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class Object;

/// How object references are written, read and remapped while (de)serialising.
struct SerializeContext {
    /// Object -> JSON reference. Default: prefab templates as {"asset": path}, others null.
    std::function<nlohmann::json(const Object*)> writeRef;
    /// JSON reference -> object. Default: {"asset": path} loads the prefab template; others null.
    std::function<Object*(const nlohmann::json&, std::string& error)> readRef;
    /// Copying: maps an original to its copy (Instantiate); null keeps the original.
    std::function<Object*(Object*)> remap;

    static const SerializeContext& Plain();
};

struct FieldInfo {
    std::string name;
    std::function<nlohmann::json(const void* object, const SerializeContext&)> write;
    std::function<bool(void* object, const nlohmann::json& value, const SerializeContext&, std::string& error)> read;
    std::function<void(const void* source, void* target, const SerializeContext&)> copy;
};

struct OperationInfo {
    std::string name;
    int arity = 0;
    std::function<nlohmann::json(void* object, const nlohmann::json& args, std::string& error)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* FindField(std::string_view field) const;
    const OperationInfo* FindOperation(std::string_view operation) const;
};

}  // namespace engine
