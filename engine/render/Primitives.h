#pragma once
// Procedural meshes with the usual engine sizes: cube 1 x 1 x 1, sphere of
// radius 0.5, capsule and cylinder 2 high with radius 0.5 (along Y), cone 1 high
// with a base radius of 0.5, plane 10 x 10 facing up, quad 1 x 1 facing -Z.
// All are centred on the origin; meshes are shared, so do not edit them in place.
#include "engine/render/Mesh.h"

#include <memory>
#include <string>

namespace engine {

enum class PrimitiveType { Sphere, Capsule, Cylinder, Cube, Plane, Quad, Cone };

class Primitives {
public:
    /// The shared mesh of a primitive kind (built once, 12 segments round).
    static std::shared_ptr<Mesh> Get(PrimitiveType type);
    /// A fresh mesh; `segments` sets the roundness of curved kinds.
    static std::shared_ptr<Mesh> Build(PrimitiveType type, int segments = 24);
    static bool FromName(const std::string& name, PrimitiveType& out);
    static const char* Name(PrimitiveType type);

    /// Makes every triangle face the way its vertex normals point (fixes winding).
    static void OrientTriangles(Mesh& mesh);
};

}  // namespace engine
