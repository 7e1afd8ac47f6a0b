/*
 * Holds the project-wide settings in one shared record and answers questions about tags, layers,
 * collisions and other values from it. Loading starts from fresh defaults, applies each member of
 * the JSON object that passes its checks, and then replaces the shared record in one step. A bad
 * member is logged and makes the load return false, but the good ones still take effect. Later
 * setters change the shared record directly.
 */
#include "engine/core/JsonText.h"
#include "engine/core/Layers.h"

#include "engine/core/Debug.h"

#include <nlohmann/json.hpp>

#include <array>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
struct Settings {
    std::vector<std::string> tags;
    std::array<std::string, 32> layers;
    // The matrix is kept symmetric: each change to bit b of row a is matched by bit a of row b, so
    // the order of the two layers does not matter in a query.
    std::array<uint32_t, 32> collisionRows;  // bit b of row a: layers a and b collide
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    float fixedTimestep = 0.02f;
    int maxRealVoices = 32;
    std::vector<std::string> buildScenes;
};

// Layers without a name here, such as 3, hold an empty string. Each pair of layers collides until
// a file or a setter turns it off.
Settings Defaults() {
    Settings s;
    s.tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    s.layers[0] = "Default";
    s.layers[1] = "TransparentFX";
    s.layers[2] = "Ignore Raycast";
    s.layers[4] = "Water";
    s.layers[5] = "UI";
    s.collisionRows.fill(0xFFFFFFFFu);
    return s;
}

Settings& Current() {
    // Built on first use, so code that runs during static initialization can already ask for
    // settings.
    static Settings s = Defaults();
    return s;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Without this test an empty name would match the first unnamed layer, which is 3 by default.
    if (name.empty()) return -1;
    const auto& layers = Current().layers;
    for (int i = 0; i < 32; ++i)
        if (layers[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return Current().layers[static_cast<size_t>(layer)];
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // Unknown names add nothing to the mask. With the default names, "Water" and "UI" give 16
        // | 32 = 48.
        if (l >= 0) mask |= 1 << l;
    }
    return LayerMask(mask);
}

bool ProjectSettings::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Debug::LogWarning("Project settings '", path, "' not found; using built-in defaults");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return LoadFromText(ss.str(), path);
}

bool ProjectSettings::LoadFromText(const std::string& text, const std::string& sourceName) {
    auto parsed = ParseJson(text);
    if (!parsed || !parsed->is_object()) {
        Debug::LogError("Project settings '", sourceName, "': not a JSON object; using built-in defaults");
        return false;
    }
    const nlohmann::json& j = *parsed;
    Settings s = Defaults();
    bool ok = true;
    // Records the failure without stopping, so one load can report several bad members.
    auto fail = [&](const char* member, const char* why) {
        Debug::LogError("Project settings '", sourceName, "': member '", member, "' ", why);
        ok = false;
    };
    // Tags from the file are added to the built-in ones, and duplicates are dropped. Entries that
    // are not strings are passed over without failing the load.
    if (j.contains("tags")) {
        if (!j["tags"].is_array()) fail("tags", "must be an array of strings");
        else
            for (auto& t : j["tags"])
                if (t.is_string() && std::find(s.tags.begin(), s.tags.end(), t.get<std::string>()) == s.tags.end())
                    s.tags.push_back(t.get<std::string>());
    }
    if (j.contains("layers")) {
        const auto& l = j["layers"];
        if (!l.is_object()) fail("layers", "must map layer numbers to names");
        else
            for (auto it = l.begin(); it != l.end(); ++it) {
                int index = -1;
                // std::stoi throws on a key that is not a number or does not fit an int; index
                // then stays -1 and the next line refuses the entry.
                try { index = std::stoi(it.key()); } catch (...) {}
                if (index < 0 || index >= 32 || !it.value().is_string()) { fail("layers", "has a bad entry"); continue; }
                s.layers[static_cast<size_t>(index)] = it.value().get<std::string>();
            }
    }
    // Must come after the layers member, because pairs are looked up among the names that this
    // same file may just have set.
    if (j.contains("ignoreCollisions")) {
        const auto& pairs = j["ignoreCollisions"];
        if (!pairs.is_array()) fail("ignoreCollisions", "must be an array of [layerA, layerB] name pairs");
        else
            for (auto& p : pairs) {
                if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string()) {
                    fail("ignoreCollisions", "has a bad pair");
                    continue;
                }
                int a = -1, b = -1;
                for (int i = 0; i < 32; ++i) {
                    if (s.layers[static_cast<size_t>(i)] == p[0].get<std::string>()) a = i;
                    if (s.layers[static_cast<size_t>(i)] == p[1].get<std::string>()) b = i;
                }
                if (a < 0 || b < 0) { fail("ignoreCollisions", "names an unknown layer"); continue; }
                // Both rows are cleared. For layers 4 and 5, row 4 loses bit 5 and row 5 loses bit
                // 4.
                s.collisionRows[static_cast<size_t>(a)] &= ~(1u << b);
                s.collisionRows[static_cast<size_t>(b)] &= ~(1u << a);
            }
    }
    if (j.contains("gravity")) {
        const auto& g = j["gravity"];
        // All three parts must be numbers; otherwise the default vector stays whole rather than
        // being partly replaced.
        if (g.is_array() && g.size() == 3 && g[0].is_number() && g[1].is_number() && g[2].is_number())
            s.gravity = {g[0].get<float>(), g[1].get<float>(), g[2].get<float>()};
        else fail("gravity", "must be [x, y, z]");
    }
    if (j.contains("fixedTimestep")) {
        // Tiny steps up to 0.0001 are refused along with zero and negative ones.
        if (j["fixedTimestep"].is_number() && j["fixedTimestep"].get<float>() > 0.0001f)
            s.fixedTimestep = j["fixedTimestep"].get<float>();
        else fail("fixedTimestep", "must be a positive number");
    }
    if (j.contains("maxRealVoices")) {
        const auto& v = j["maxRealVoices"];
        // The range is tested on the wide value before narrowing: 4294967328 would turn into 32 as
        // a 32-bit int, but is refused here. A value written as 32.0 is not an integer to the
        // parser and fails too.
        if (v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() <= 4096)
            s.maxRealVoices = int(v.get<long long>());
        else fail("maxRealVoices", "must be a whole number from 1 to 4096");
    }
    // The defaults hold no scenes, so the list comes from the file alone, in written order and
    // with any repeats.
    if (j.contains("buildScenes")) {
        if (!j["buildScenes"].is_array()) fail("buildScenes", "must be an array of scene names");
        else
            for (auto& n : j["buildScenes"])
                if (n.is_string()) s.buildScenes.push_back(n.get<std::string>());
    }
    Current() = std::move(s);
    return ok;
}

void ProjectSettings::ResetToDefaults() { Current() = Defaults(); }

// The reference leads into the shared record, so a later load or reset changes what it shows and
// invalidates iterators into it.
const std::vector<std::string>& ProjectSettings::tags() { return Current().tags; }

bool ProjectSettings::IsKnownTag(std::string_view tag) {
    for (const auto& t : Current().tags)
        if (t == tag) return true;
    return false;
}

const std::string& ProjectSettings::layerName(int layer) {
    // Gives out-of-range layers a string that outlives the call, since the function returns a
    // reference.
    static const std::string empty;
    if (layer < 0 || layer >= 32) return empty;
    return Current().layers[static_cast<size_t>(layer)];
}

void ProjectSettings::SetLayerName(int layer, std::string name) {
    // Collision rows go by number, so renaming a layer leaves its collisions as they were.
    if (layer >= 0 && layer < 32) Current().layers[static_cast<size_t>(layer)] = std::move(name);
}

bool ProjectSettings::LayersCollide(int a, int b) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    // Moves bit b of row a down to bit 0. An out-of-range layer has already been answered with
    // false, which also keeps the shift below 32.
    return (Current().collisionRows[static_cast<size_t>(a)] >> b) & 1u;
}

// Out-of-range layers are ignored. When a equals b, both writes hit the same bit, which sets
// whether a layer collides with itself.
void ProjectSettings::SetLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    auto& rows = Current().collisionRows;
    if (collide) {
        rows[static_cast<size_t>(a)] |= 1u << b;
        rows[static_cast<size_t>(b)] |= 1u << a;
    } else {
        rows[static_cast<size_t>(a)] &= ~(1u << b);
        rows[static_cast<size_t>(b)] &= ~(1u << a);
    }
}

Vector3 ProjectSettings::gravity() { return Current().gravity; }
float ProjectSettings::fixedTimestep() { return Current().fixedTimestep; }
int ProjectSettings::maxRealVoices() { return Current().maxRealVoices; }
const std::vector<std::string>& ProjectSettings::buildScenes() { return Current().buildScenes; }

}  // namespace engine
