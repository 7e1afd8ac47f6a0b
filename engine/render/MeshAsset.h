#pragma once
// Meshes stored as JSON asset files:
//   { "name": "Barrel", "vertices": [x,y,z, ...], "normals": [...], "uv": [u,v, ...],
//     "colors": [r,g,b,a, ...], "triangles": [i0,i1,i2, ...] }
// or a primitive: { "primitive": "Cylinder", "segments": 12 }.
// Normals are computed when absent. A missing or broken file gives a warning and
// a cube, so the object still shows.
#include "engine/render/Mesh.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>

namespace engine {

class MeshAsset {
public:
    static std::shared_ptr<Mesh> Load(const std::string& filePath);
    /// Parses a document; null with `error` set when it does not describe a valid mesh.
    static std::shared_ptr<Mesh> FromJson(const nlohmann::json& doc, std::string* error);
    static nlohmann::json ToJson(const Mesh& mesh);
};

}  // namespace engine
