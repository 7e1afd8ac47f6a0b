/*
 * Builds game objects from a JSON tree and writes object trees back in the same form. Build makes
 * two passes over one shared BuildState: the first creates objects and components and notes their
 * ids and field values, the second reads those fields, so a reference may name something that
 * comes later in the document. LoadScene feeds Build from a scene asset, and InstallSceneLoader
 * hooks it into SceneManager. Write also walks the trees twice, numbering first and writing
 * second, so that forward references have a number.
 */
#include "engine/serialize/SceneFile.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/JsonMapping.h"
#include "engine/serialize/TypeRegistry.h"

#include <map>
#include <unordered_map>

namespace engine {

namespace {
// Field values held back for the second pass. The fields pointer leads into the document given to
// Build, which must stay alive and unchanged until they are read.
struct PendingFields {
    Component* component;
    const nlohmann::json* fields;
    std::string where;
};

// One instance serves the whole recursion of a Build call. Objects and components share the one id
// space, so an object and a component may not use the same number.
struct BuildState {
    std::string source;
    Scene* scene;
    std::map<long long, Object*> ids;
    std::vector<PendingFields> fields;
};

bool ReadVector3(const nlohmann::json& j, Vector3& out) {
    std::string error;
    return FieldCodec<Vector3>::Read(j, out, SerializeContext::Plain(), error);
}

// Absent members leave the transform alone, so a prefab copy keeps the placement it was made with.
// A malformed member is logged and the others are still applied.
void ApplyPlacement(const nlohmann::json& o, Transform* t, BuildState& st, const std::string& where) {
    Vector3 v;
    if (auto it = o.find("position"); it != o.end()) {
        if (ReadVector3(*it, v)) t->SetLocalPosition(v);
        else Debug::LogError(st.source, ": ", where, ": member 'position' must be [x, y, z]");
    }
    if (auto it = o.find("rotation"); it != o.end()) {
        // A "w" member marks a quaternion, the form Write produces. Without it the value is read
        // as Euler degrees, such as [0, 90, 0] for a quarter turn about y.
        if (it->is_object() && it->contains("w")) {
            Quaternion q;
            std::string e;
            if (FieldCodec<Quaternion>::Read(*it, q, SerializeContext::Plain(), e)) t->SetLocalRotation(q);
            else Debug::LogError(st.source, ": ", where, ": member 'rotation': ", e);
        } else if (ReadVector3(*it, v)) {
            t->SetLocalEulerAngles(v);
        } else {
            Debug::LogError(st.source, ": ", where, ": member 'rotation' must be Euler degrees [x, y, z]");
        }
    }
    if (auto it = o.find("scale"); it != o.end()) {
        if (ReadVector3(*it, v)) t->SetLocalScale(v);
        else Debug::LogError(st.source, ": ", where, ": member 'scale' must be [x, y, z]");
    }
}

// Applies just the members that are present, so a prefab copy keeps its own tag, layer and active
// state unless the entry overrides them.
void ApplyHeader(const nlohmann::json& o, GameObject* go, BuildState& st, const std::string& where) {
    if (auto it = o.find("tag"); it != o.end() && it->is_string()) go->SetTag(it->get<std::string>());
    if (auto it = o.find("layer"); it != o.end()) {
        if (it->is_number_integer()) go->SetLayer(it->get<int>());
        else if (it->is_string()) {
            int l = LayerMask::NameToLayer(it->get<std::string>());
            if (l < 0) Debug::LogError(st.source, ": ", where, ": unknown layer '", it->get<std::string>(), "'");
            else go->SetLayer(l);
        }
    }
    if (auto it = o.find("active"); it != o.end() && it->is_boolean()) go->SetActive(it->get<bool>());
    ApplyPlacement(o, go->transform(), st, where);
}

// The id is optional; an entry without one cannot be reached by "ref". emplace does not overwrite,
// so when two entries carry id 7 the second is reported and references to 7 go to the first.
void Remember(BuildState& st, const nlohmann::json& o, Object* object, const std::string& where) {
    auto it = o.find("id");
    if (it == o.end()) return;
    if (!it->is_number_integer()) {
        Debug::LogError(st.source, ": ", where, ": member 'id' must be an integer");
        return;
    }
    if (!st.ids.emplace(it->get<long long>(), object).second)
        Debug::LogError(st.source, ": ", where, ": id ", it->get<long long>(), " is used twice");
}

// Builds one entry and then its children. A null return means the entry was skipped together with
// its subtree; bad parts inside a usable entry are logged and the rest is still built.
GameObject* BuildObject(const nlohmann::json& o, Transform* parent, BuildState& st, const std::string& path, int depth) {
    if (!o.is_object()) {
        Debug::LogError(st.source, ": ", path, ": an object entry must be a JSON object");
        return nullptr;
    }
    // Roots are at depth 0, so 65 levels are accepted and an entry at depth 65 is refused.
    if (depth > 64) {
        Debug::LogError(st.source, ": ", path, ": hierarchy too deep");
        return nullptr;
    }
    // json::value throws on a member of another kind: each kind is checked first.
    std::string name = "GameObject";
    if (auto n = o.find("name"); n != o.end() && n->is_string()) name = n->get<std::string>();
    else if (n != o.end()) Debug::LogError(st.source, ": ", path, ": member 'name' must be a string");
    // Names the entry in messages by its ancestors: a root gives "Root", its child "Root/Arm".
    std::string where = path.empty() ? name : path + "/" + name;
    GameObject* go = nullptr;
    if (auto pf = o.find("prefab"); pf != o.end()) {
        if (!pf->is_string()) {
            Debug::LogError(st.source, ": ", where, ": member 'prefab' must be an asset path");
        } else if (GameObject* t = AssetDatabase::LoadPrefab(pf->get<std::string>())) {
            Scene* previous = SceneManager::GetActiveScene();
            (void)previous;
            go = InstantiateInto(t, st.scene, parent);
            // Without a name in the entry, name still holds the default "GameObject" and the copy
            // takes the template's name.
            if (go) go->SetName(name == "GameObject" ? t->name() : name);
        }
    }
    // Also reached when the prefab member is bad or cannot be loaded. A plain object then stands
    // in, so the entry's id, components and children still have a place.
    if (!go) go = GameObject::CreateIn(st.scene, name, parent);
    Remember(st, o, go, where);
    ApplyHeader(o, go, st, where);

    if (auto comps = o.find("components"); comps != o.end()) {
        if (!comps->is_array()) {
            Debug::LogError(st.source, ": ", where, ": member 'components' must be an array");
        } else {
            for (const auto& c : *comps) {
                // The order of these tests matters: operator[] on a const JSON object requires the
                // key to exist, so contains comes first.
                if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                    Debug::LogError(st.source, ": ", where, ": a component entry needs a string 'type'");
                    continue;
                }
                std::string type = c["type"].get<std::string>();
                // A value of the wrong kind is reported and then treated as absent, so for types
                // other than Transform a new component is made.
                if (auto e = c.find("existing"); e != c.end() && !e->is_boolean())
                    Debug::LogError(st.source, ": ", where, " (", type, "): member 'existing' must be true or false");
                Component* component = nullptr;
                // The object already has its transform, so the entry addresses that one instead of
                // creating another; its id and fields are handled like those of other components.
                if (type == "Transform") {
                    component = go->transform();
                } else if (auto overrides = c.find("existing"); overrides != c.end() && overrides->is_boolean() &&
                                                                overrides->get<bool>()) {
                    // Overrides on a component the prefab already has; "path" names a child of
                    // the copy ("Hud/Panel"), so a scene can wire a prefab's inner parts to its own.
                    GameObject* host = go;
                    if (auto at = c.find("path"); at != c.end()) {
                        Transform* found = at->is_string() ? go->transform()->Find(at->get<std::string>()) : nullptr;
                        host = found ? found->gameObject() : nullptr;
                        if (!host)
                            Debug::LogError(st.source, ": ", where, " (", type, "): no child at 'path' ",
                                            at->is_string() ? at->get<std::string>() : at->dump());
                    }
                    if (host) {
                        // Matches the registered name of the component's exact class, so naming a
                        // base class does not find a derived one. Of several components with that
                        // type the first is taken.
                        for (auto& existing : host->components())
                            if (const TypeInfo* info = TypeRegistry::Instance().TypeOf(*existing); info && info->name == type) {
                                component = existing.get();
                                break;
                            }
                        if (!component) Debug::LogError(st.source, ": ", where, ": no '", type, "' to override");
                    }
                } else {
                    std::string error;
                    auto made = TypeRegistry::Instance().CreateComponent(type, &error);
                    if (!made) {
                        Debug::LogError(st.source, ": ", where, ": ", error, "; the object is kept without it");
                        continue;
                    }
                    // Ownership moves to the object; the id table and the pending fields keep just
                    // the raw pointer.
                    component = go->AddComponent(std::move(made));
                }
                if (!component) continue;
                Remember(st, c, component, where + " (" + type + ")");
                if (auto f = c.find("fields"); f != c.end())
                    st.fields.push_back({component, &*f, where + " (" + type + ")"});
                // Applied in the first pass. An "enabled" member inside "fields" is read in the
                // second pass and therefore wins over this one.
                if (auto e = c.find("enabled"); e != c.end() && e->is_boolean()) component->SetEnabled(e->get<bool>());
            }
        }
    }
    if (auto kids = o.find("children"); kids != o.end()) {
        if (!kids->is_array()) Debug::LogError(st.source, ": ", where, ": member 'children' must be an array");
        else
            for (const auto& child : *kids) BuildObject(child, go->transform(), st, where, depth + 1);
    }
    return go;
}
}  // namespace

// A null scene means the active one. A document without an "objects" array is logged and gives an
// empty list, while a bad entry in the array is left out and its siblings are built.
std::vector<GameObject*> SceneFile::Build(const nlohmann::json& document, Scene* scene, Transform* parent,
                                          const std::string& sourceName) {
    std::vector<GameObject*> roots;
    if (!scene) scene = SceneManager::GetActiveScene();
    const nlohmann::json* list = nullptr;
    if (document.is_object() && document.contains("objects")) list = &document["objects"];
    if (!list || !list->is_array()) {
        Debug::LogError(sourceName, ": expected an object with an 'objects' array");
        return roots;
    }
    BuildState st{sourceName, scene, {}, {}};
    {
        // The inner block bounds the batch: it ends after the fields are read and before the roots
        // are returned.
        ActivationBatch batch;  // every field is set before anything wakes
        for (const auto& o : *list)
            if (GameObject* go = BuildObject(o, parent, st, "", 0)) roots.push_back(go);

        SerializeContext ctx = SerializeContext::Plain();
        // The plain reader is copied before readRef is replaced, because the replacement falls
        // back to it for other forms such as "asset".
        auto plainRead = ctx.readRef;
        ctx.readRef = [&st, &roots, plainRead](const nlohmann::json& j, std::string& error) -> Object* {
            // find on a JSON value that is not an object returns end(), so a null reference passes
            // both lookups and reaches the plain reader.
            if (auto it = j.find("ref"); it != j.end()) {
                if (!it->is_number_integer()) { error = "'ref' must be an integer id"; return nullptr; }
                auto found = st.ids.find(it->get<long long>());
                if (found == st.ids.end()) { error = "no object with id " + std::to_string(it->get<long long>()); return nullptr; }
                return found->second;
            }
            // {"path": "Root/Child/..."}: an object of this file by its place, inner parts of
            // prefab copies included (they carry no ids of this file).
            if (auto it = j.find("path"); it != j.end()) {
                if (!it->is_string()) { error = "'path' must be a string"; return nullptr; }
                const std::string path = it->get<std::string>();
                // "Root/Arm/Hand" splits at index 4 into the root name "Root" and the remainder
                // "Arm/Hand" for Find. With no slash, substr takes the whole string and the root
                // itself is the target.
                const size_t slash = path.find('/');
                const std::string root = path.substr(0, slash);
                // Root names may repeat. If the first match has no such child, the search goes on
                // to the next root of that name.
                for (GameObject* go : roots) {
                    if (go->name() != root) continue;
                    if (slash == std::string::npos) return go;
                    if (Transform* t = go->transform()->Find(path.substr(slash + 1))) return t->gameObject();
                }
                error = "no object at path '" + path + "'";
                return nullptr;
            }
            return plainRead(j, error);
        };
        // Runs in document order, so when two entries override the same field of one component the
        // later value stays. An error in one component does not stop the others.
        for (auto& p : st.fields) {
            std::string error;
            if (!ReadComponentFields(*p.component, *p.fields, ctx, error))
                Debug::LogError(sourceName, ": ", p.where, ": ", error);
        }
    }
    return roots;
}

bool SceneFile::SceneExists(const std::string& name) {
    static const char* const ext[] = {".scene.json", nullptr};
    return !AssetDatabase::Resolve("Scenes/" + name, ext).empty();
}

// The result tells whether the scene exists, not whether it was filled: an unreadable or malformed
// file is logged and still gives true.
bool SceneFile::LoadScene(const std::string& name, Scene& scene) {
    if (!SceneExists(name)) return false;
    std::string error;
    auto text = AssetDatabase::ReadText("Scenes/" + name + ".scene.json", &error);
    if (!text) {
        Debug::LogError("Scene '", name, "': ", error);
        return true;  // the scene exists but is empty
    }
    auto doc = ParseJson(*text, &error);
    if (!doc) {
        Debug::LogError("Scene file Scenes/", name, ".scene.json is not valid JSON: ", error);
        return true;
    }
    Build(*doc, &scene, nullptr, "Scenes/" + name + ".scene.json");
    return true;
}

void SceneFile::InstallSceneLoader() {
    static bool installed = false;
    // Keeps a repeated call from registering the same loader twice.
    if (installed) return;
    installed = true;
    SceneManager::AddSourceLoader([](const std::string& name) { return SceneExists(name); },
                                  [](const std::string& name, Scene& scene) { return LoadScene(name, scene); });
}

nlohmann::json SceneFile::Write(const std::vector<GameObject*>& roots) {
    // Keyed by Object pointer, so objects and components draw from one numbering, as the id table
    // in Build expects. A root whose list holds two components takes 1, 2 and 3, and the next
    // object visited starts at 4.
    std::unordered_map<const Object*, long long> ids;
    long long next = 1;
    for (GameObject* root : roots)
        root->VisitHierarchy([&](GameObject* go) {
            ids[go] = next++;
            for (auto& c : go->components()) ids[c.get()] = next++;
        });
    SerializeContext ctx = SerializeContext::Plain();
    auto plainWrite = ctx.writeRef;
    ctx.writeRef = [&ids, plainWrite](const Object* o) -> nlohmann::json {
        // A transform is written as its object; readers resolve it back by type.
        if (auto* t = dynamic_cast<const Transform*>(o)) o = t->gameObject();
        // Only targets inside the given trees have a number; others go to the plain writer.
        auto it = ids.find(o);
        if (it != ids.end()) return {{"ref", it->second}};
        return plainWrite(o);
    };
    // A std::function rather than auto, because the lambda calls itself for the children.
    std::function<nlohmann::json(GameObject*)> writeObject = [&](GameObject* go) {
        nlohmann::json o;
        o["name"] = go->name();
        o["id"] = ids[go];
        // Active state, tag and layer are written only when they differ from the values tested
        // here; ApplyHeader leaves an object alone where a member is missing.
        if (!go->activeSelf()) o["active"] = false;
        if (go->tag() != "Untagged") o["tag"] = go->tag();
        if (go->layer() != 0) o["layer"] = go->layer();
        Transform* t = go->transform();
        o["position"] = {t->localPosition().x, t->localPosition().y, t->localPosition().z};
        Quaternion q = t->localRotation();
        // Written with named members because ApplyPlacement recognises a quaternion by its "w";
        // this also avoids a detour through Euler angles.
        o["rotation"] = {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}};
        o["scale"] = {t->localScale().x, t->localScale().y, t->localScale().z};
        nlohmann::json comps = nlohmann::json::array();
        for (auto& c : go->components()) {
            // The transform is already covered by position, rotation and scale.
            if (c.get() == t) continue;
            const TypeInfo* info = TypeRegistry::Instance().TypeOf(*c);
            // Build creates components by registered name, so one without a registration has no
            // type to write.
            if (!info) continue;
            // The enabled state travels inside "fields", where WriteComponentFields puts it.
            comps.push_back({{"type", info->name}, {"id", ids[c.get()]}, {"fields", WriteComponentFields(*c, ctx)}});
        }
        o["components"] = comps;
        nlohmann::json kids = nlohmann::json::array();
        for (Transform* child : t->children()) kids.push_back(writeObject(child->gameObject()));
        if (!kids.empty()) o["children"] = kids;
        return o;
    };
    nlohmann::json doc;
    doc["objects"] = nlohmann::json::array();
    for (GameObject* root : roots) doc["objects"].push_back(writeObject(root));
    return doc;
}

}  // namespace engine
