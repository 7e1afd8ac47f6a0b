/*
 * Holds the parts of the field codecs that need no template: reading float tuples, walking a
 * record's field list, and turning object references into JSON and back. References pass through
 * the callbacks of a SerializeContext; the plain context knows just prefab templates, stored by
 * asset path. Failures travel upwards as text, each level putting its member name in front.
 */
#include "engine/serialize/FieldCodec.h"

#include "engine/serialize/AssetDatabase.h"

namespace engine {

namespace {
// A component is stored as the path of the prefab that holds its game object, so the JSON does not
// say which component was meant; the field's type picks it again on reading. An object outside the
// prefab templates becomes null.
nlohmann::json DefaultWriteRef(const Object* o) {
    if (auto* go = dynamic_cast<const GameObject*>(o)) {
        std::string path = AssetDatabase::PathOfTemplate(go);
        if (!path.empty()) return {{"asset", path}};
    }
    if (auto* c = dynamic_cast<const Component*>(o)) {
        std::string path = AssetDatabase::PathOfTemplate(c->gameObject());
        if (!path.empty()) return {{"asset", path}};
    }
    return nullptr;
}

// Returns the template's game object even for a component field; the Ref codec then looks up the
// component. An object without a string "asset" gives null with no error, which reads as an empty
// reference.
Object* DefaultReadRef(const nlohmann::json& j, std::string& error) {
    if (j.is_object() && j.contains("asset") && j["asset"].is_string()) {
        GameObject* t = AssetDatabase::LoadPrefab(j["asset"].get<std::string>());
        if (!t) error = "prefab '" + j["asset"].get<std::string>() + "' could not be loaded";
        return t;
    }
    return nullptr;
}
}  // namespace

// The third member, remap, is null here, so copying with this context keeps references pointing at
// the original objects.
const SerializeContext& SerializeContext::Plain() {
    static const SerializeContext ctx{DefaultWriteRef, DefaultReadRef, nullptr};
    return ctx;
}

namespace detail {

// The phrases carry their article because they complete messages of the form "expected a string,
// found an array".
const char* JsonKindName(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::boolean: return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number";
        default: return "something else";
    }
}

// An array must have exactly count numbers, while an object may name just some of them. Values are
// stored as they are met, so a failure can leave out half updated; callers pass a scratch buffer.
bool ReadFloats(const nlohmann::json& j, const char* const* names, float* out, int count, std::string& error) {
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != count) {
            error = "expected " + std::to_string(count) + " numbers";
            return false;
        }
        for (int i = 0; i < count; ++i) {
            if (!j[static_cast<size_t>(i)].is_number()) { error = "expected numbers"; return false; }
            out[i] = j[static_cast<size_t>(i)].get<float>();
        }
        return true;
    }
    if (!j.is_object()) {
        error = std::string("expected an object or an array, found ") + JsonKindName(j);
        return false;
    }
    for (int i = 0; i < count; ++i) {
        auto it = j.find(names[i]);
        // A missing member keeps what the caller put in out beforehand.
        if (it == j.end()) continue;
        if (!it->is_number()) { error = std::string("member '") + names[i] + "' must be a number"; return false; }
        out[i] = it->get<float>();
    }
    return true;
}

nlohmann::json ObjectRefToJson(const Object* o, const SerializeContext& ctx) {
    if (!o) return nullptr;
    return ctx.writeRef ? ctx.writeRef(o) : nullptr;
}

// Null with an empty error means an empty reference; null with text in error means a failed one.
// Callers must look at error to tell them apart.
Object* ObjectRefFromJson(const nlohmann::json& j, const SerializeContext& ctx, std::string& error) {
    if (j.is_null()) return nullptr;
    if (!j.is_object()) {
        error = std::string("expected a reference object, found ") + JsonKindName(j);
        return nullptr;
    }
    return ctx.readRef ? ctx.readRef(j, error) : nullptr;
}

nlohmann::json WriteRecord(const TypeInfo& info, const void* record, const SerializeContext& ctx) {
    // Starting from an explicit object makes a type without fields write {} and not null.
    nlohmann::json j = nlohmann::json::object();
    for (const auto& f : info.fields) j[f.name] = f.write(record, ctx);
    return j;
}

// Members missing from the JSON leave their fields alone, and unknown members are ignored. Reading
// stops at the first failure, with earlier fields already changed.
bool ReadRecord(const TypeInfo& info, void* record, const nlohmann::json& j, const SerializeContext& ctx,
                std::string& error) {
    for (const auto& f : info.fields) {
        auto it = j.find(f.name);
        if (it == j.end()) continue;
        // A fresh string for each field matters, because the Ref codec takes any text already in
        // it as a failure.
        std::string e;
        if (!f.read(record, *it, ctx, e)) {
            // Nested failures build a path, such as "member 'items': [2]: member 'count': expected
            // an integer, found a string".
            error = "member '" + f.name + "': " + e;
            return false;
        }
    }
    return true;
}

// Going field by field, instead of assigning the whole record, lets references nested inside it
// pass through ctx.remap.
void CopyRecord(const TypeInfo& info, const void* src, void* dst, const SerializeContext& ctx) {
    for (const auto& f : info.fields) f.copy(src, dst, ctx);
}

}  // namespace detail
}  // namespace engine
