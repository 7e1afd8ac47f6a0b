/*
 * Looks up material properties, maps shading models to their file names and builds materials from
 * JSON. Load hands back a usable material even when the file cannot be parsed, and fills the rest
 * through the public setters, which keep the cached main colour and texture in step with the maps.
 * Problems inside a readable file cost only the entry concerned.
 */
#include "engine/core/JsonText.h"
#include "engine/render/Material.h"

#include "engine/core/Debug.h"
#include "engine/render/Texture2D.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>

namespace engine {

Material::Material(ShadingModel model, const std::string& n) : name(n), shading(model) {}

bool Material::isTransparent() const {
    return shading == ShadingModel::Transparent || shading == ShadingModel::UnlitTransparent ||
           shading == ShadingModel::Additive;
}

// Additive counts as transparent too, so it shares queue 3000 and sorts after the opaque 2000.
int Material::renderQueue() const { return isTransparent() ? 3000 : 2000; }

Color Material::GetColor(const std::string& property) const {
    auto it = m_colors.find(property);
    return it == m_colors.end() ? Color::white() : it->second;
}

float Material::GetFloat(const std::string& property) const {
    auto it = m_floats.find(property);
    return it == m_floats.end() ? 0.0f : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& property) const {
    auto it = m_textures.find(property);
    return it == m_textures.end() ? nullptr : it->second;
}

// A texture entry set to null still counts as present here, although GetTexture returns null for
// it.
bool Material::HasProperty(const std::string& property) const {
    return m_colors.count(property) || m_floats.count(property) || m_textures.count(property);
}

// Used in both directions, by ShadingFromName and ShadingName. A new shading model needs a row
// here and a larger array size; without the row, files cannot select it and ShadingName reports it
// as "Lit".
static const std::array<std::pair<ShadingModel, const char*>, 5> kShadingNames = {{
    {ShadingModel::Lit, "Lit"},
    {ShadingModel::Unlit, "Unlit"},
    {ShadingModel::Transparent, "Transparent"},
    {ShadingModel::UnlitTransparent, "UnlitTransparent"},
    {ShadingModel::Additive, "Additive"},
}};

// Matching is case-sensitive, and `out` is left untouched when the name is unknown; Load relies on
// that to keep Lit.
bool Material::ShadingFromName(const std::string& n, ShadingModel& out) {
    for (auto& [m, s] : kShadingNames)
        if (n == s) {
            out = m;
            return true;
        }
    return false;
}

const char* Material::ShadingName(ShadingModel model) {
    for (auto& [m, s] : kShadingNames)
        if (m == model) return s;
    return "Lit";
}

// One instance is created on first use and handed to every caller, so changing a property on it
// changes everything drawn with it.
std::shared_ptr<Material> Material::Default() {
    static auto mat = std::make_shared<Material>(ShadingModel::Lit, "Default-Material");
    return mat;
}

std::shared_ptr<Material> Material::Load(const std::string& filePath) {
    auto fail = [&](const std::string& why) {
        Debug::LogWarning("Material ", filePath, ": ", why, "; using a magenta material");
        auto m = std::make_shared<Material>(ShadingModel::Lit, filePath + " (missing)");
        m->SetColorMain(Color(1, 0, 1, 1));
        return m;
    };
    std::string error;
    auto parsed = ParseJsonFile(filePath, &error);
    if (!parsed) return fail(error);
    if (!parsed->is_object()) return fail("not a JSON object");
    const nlohmann::json& doc = *parsed;
    auto mat = std::make_shared<Material>();
    // Without a name in the file, the file name minus its extension is used: "mats/rock.json"
    // gives "rock".
    mat->name = doc.value("name", std::filesystem::path(filePath).stem().string());
    if (doc.contains("shader")) {
        if (!doc["shader"].is_string() || !ShadingFromName(doc["shader"].get<std::string>(), mat->shading))
            Debug::LogWarning("Material ", filePath, ": unknown shader ", doc["shader"].dump(), ", using Lit");
    }
    // Checks every element before writing, so `out` never holds half a colour. Alpha is optional:
    // [1, 0.5, 0] becomes (1, 0.5, 0, 1).
    auto readColor = [&](const nlohmann::json& j, Color& out) {
        if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
        for (auto& v : j)
            if (!v.is_number()) return false;
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
        return true;
    };
    if (doc.contains("color")) {
        Color c;
        if (readColor(doc["color"], c))
            mat->SetColorMain(c);
        else
            Debug::LogWarning("Material ", filePath, ": 'color' must be [r, g, b] or [r, g, b, a]");
    }
    if (doc.contains("texture") && doc["texture"].is_string()) {
        std::filesystem::path tex = doc["texture"].get<std::string>();
        // For "mats/rock.json", the texture "img/a.png" resolves to "mats/img/a.png"; an absolute
        // path is used as written.
        if (tex.is_relative()) tex = std::filesystem::path(filePath).parent_path() / tex;
        mat->SetMainTexture(Texture2D::Load(tex.string()));
    }
    // Entries that are not numbers are skipped without a warning, so GetFloat returns 0 for them.
    if (doc.contains("floats") && doc["floats"].is_object())
        for (auto& [k, v] : doc["floats"].items())
            if (v.is_number()) mat->SetFloat(k, v.get<float>());
    return mat;
}

}  // namespace engine
