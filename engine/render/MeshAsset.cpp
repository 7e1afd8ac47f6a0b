/*
 * Converts meshes to and from JSON. FromJson either builds a named primitive or reads flat number
 * arrays, validates them and completes normals and bounds; it returns null with a reason on bad
 * data. Load wraps it for files and turns a failure into a warning and a cube, and ToJson writes
 * the array form that FromJson reads.
 */
#include "engine/core/JsonText.h"
#include "engine/render/MeshAsset.h"

#include "engine/core/Debug.h"
#include "engine/render/Primitives.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace engine {

namespace {

bool ReadFloats(const nlohmann::json& doc, const char* key, size_t stride, std::vector<float>& out,
                std::string* error) {
    out.clear();
    // A missing key succeeds with an empty result, which makes each array optional.
    if (!doc.contains(key)) return true;
    const auto& arr = doc[key];
    if (!arr.is_array()) {
        if (error) *error = std::string("'") + key + "' must be an array of numbers";
        return false;
    }
    for (const auto& v : arr) {
        if (!v.is_number()) {
            if (error) *error = std::string("'") + key + "' holds a value that is not a number";
            return false;
        }
        out.push_back(v.get<float>());
    }
    // Seven numbers with a stride of 3 leave a remainder of 1 and are refused, so the loops in
    // FromJson can step by whole elements without running past the end.
    if (out.size() % stride != 0) {
        if (error) *error = std::string("'") + key + "' length is not a multiple of " + std::to_string(stride);
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<Mesh> MeshAsset::FromJson(const nlohmann::json& doc, std::string* error) {
    if (!doc.is_object()) {
        if (error) *error = "a mesh file must hold a JSON object";
        return nullptr;
    }
    // A primitive takes precedence: it returns here, so any arrays in the same document are
    // ignored.
    if (doc.contains("primitive")) {
        PrimitiveType type;
        if (!doc["primitive"].is_string() || !Primitives::FromName(doc["primitive"].get<std::string>(), type)) {
            if (error) *error = "unknown primitive " + doc["primitive"].dump();
            return nullptr;
        }
        int segments = doc.value("segments", 24);
        // The clamp bounds the work a file can ask for: 1 segment becomes 3 and 1000 becomes 256.
        return Primitives::Build(type, std::clamp(segments, 3, 256));
    }
    std::vector<float> v, n, uv, c, t;
    if (!ReadFloats(doc, "vertices", 3, v, error) || !ReadFloats(doc, "normals", 3, n, error) ||
        !ReadFloats(doc, "uv", 2, uv, error) || !ReadFloats(doc, "colors", 4, c, error) ||
        !ReadFloats(doc, "triangles", 3, t, error))
        return nullptr;
    auto mesh = std::make_shared<Mesh>();
    mesh->name = doc.value("name", std::string());
    for (size_t i = 0; i < v.size(); i += 3) mesh->vertices.push_back({v[i], v[i + 1], v[i + 2]});
    for (size_t i = 0; i < n.size(); i += 3) mesh->normals.push_back({n[i], n[i + 1], n[i + 2]});
    for (size_t i = 0; i < uv.size(); i += 2) mesh->uv.push_back({uv[i], uv[i + 1]});
    for (size_t i = 0; i < c.size(); i += 4) mesh->colors.push_back({c[i], c[i + 1], c[i + 2], c[i + 3]});
    // Indices arrive as floats like the other arrays, so 1.5 or -1 must be refused before the
    // cast, which would otherwise change them.
    for (float f : t) {
        if (f < 0 || f != std::floor(f)) {
            if (error) *error = "'triangles' must hold whole, non-negative indices";
            return nullptr;
        }
        mesh->triangles.push_back(static_cast<uint32_t>(f));
    }
    // Runs before the normals are built, because RecalculateNormals would silently skip triangles
    // with bad indices instead of reporting them.
    std::string problem = mesh->Validate();
    if (!problem.empty()) {
        if (error) *error = problem;
        return nullptr;
    }
    if (mesh->normals.empty()) mesh->RecalculateNormals();
    // The arrays were filled directly, so the bounds are still the default until this call.
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Mesh> MeshAsset::Load(const std::string& filePath) {
    std::string error;
    if (auto doc = ParseJsonFile(filePath, &error)) {
        if (auto mesh = FromJson(*doc, &error)) {
            if (mesh->name.empty()) mesh->name = filePath;
            return mesh;
        }
    }
    // Reached from both failures; `error` holds the text of whichever step stopped, parsing or
    // building.
    Debug::LogWarning("Mesh ", filePath, ": ", error, "; showing a cube instead");
    auto fallback = Primitives::Build(PrimitiveType::Cube);
    fallback->name = filePath + " (missing)";
    return fallback;
}

// Arrays are flattened, so two vertices become six numbers. Colours are left out when there are
// none, while empty normals are written as an empty array, which FromJson treats like a missing
// one and calculates anew.
nlohmann::json MeshAsset::ToJson(const Mesh& mesh) {
    nlohmann::json doc;
    doc["name"] = mesh.name;
    auto& v = doc["vertices"] = nlohmann::json::array();
    for (auto& p : mesh.vertices) v.insert(v.end(), {p.x, p.y, p.z});
    auto& n = doc["normals"] = nlohmann::json::array();
    for (auto& p : mesh.normals) n.insert(n.end(), {p.x, p.y, p.z});
    auto& uv = doc["uv"] = nlohmann::json::array();
    for (auto& p : mesh.uv) uv.insert(uv.end(), {p.x, p.y});
    if (!mesh.colors.empty()) {
        auto& c = doc["colors"] = nlohmann::json::array();
        for (auto& p : mesh.colors) c.insert(c.end(), {p.r, p.g, p.b, p.a});
    }
    doc["triangles"] = mesh.triangles;
    return doc;
}

}  // namespace engine
