#pragma once
// Field codecs for shared shape data (meshes, height grids): written to files as
// records, and shared, not duplicated, when an object is copied.
#include "engine/physics/PhysicsTypes.h"
#include "engine/serialize/TypeRegistry.h"

#include <memory>
#include <vector>

namespace engine {

/// The triangles of a mesh collider as a record.
struct TriangleMeshRecord {
    std::vector<Vector3> vertices;
    std::vector<int> indices;

    static void Reflect(TypeBuilder<TriangleMeshRecord>& t) {
        t.Field("vertices", &TriangleMeshRecord::vertices);
        t.Field("indices", &TriangleMeshRecord::indices);
    }
};

/// The samples of a terrain collider as a record.
struct TerrainSamples {
    int samplesX = 0;
    int samplesZ = 0;
    float cellSizeX = 1.0f;
    float cellSizeZ = 1.0f;
    std::vector<float> heights;  // row-major, heights[z * samplesX + x]

    static void Reflect(TypeBuilder<TerrainSamples>& t) {
        t.Field("samplesX", &TerrainSamples::samplesX);
        t.Field("samplesZ", &TerrainSamples::samplesZ);
        t.Field("cellSizeX", &TerrainSamples::cellSizeX);
        t.Field("cellSizeZ", &TerrainSamples::cellSizeZ);
        t.Field("heights", &TerrainSamples::heights);
    }
};

namespace detail {
TriangleMeshRecord ToRecord(const TriangleMeshData& d);
std::shared_ptr<const TriangleMeshData> FromRecord(const TriangleMeshRecord& r);
TerrainSamples ToRecord(const HeightfieldData& d);
std::shared_ptr<const HeightfieldData> FromRecord(const TerrainSamples& r);

template <typename Data, typename Record>
struct SharedDataCodec {
    static nlohmann::json Write(const std::shared_ptr<const Data>& v, const SerializeContext& ctx) {
        if (!v) return nullptr;
        return FieldCodec<Record>::Write(ToRecord(*v), ctx);
    }
    static bool Read(const nlohmann::json& j, std::shared_ptr<const Data>& out, const SerializeContext& ctx,
                     std::string& error) {
        if (j.is_null()) {
            out = nullptr;
            return true;
        }
        Record r;
        if (!FieldCodec<Record>::Read(j, r, ctx, error)) return false;
        out = FromRecord(r);  // a bad grid or mesh is reported when the shape is built
        return true;
    }
    static void Copy(const std::shared_ptr<const Data>& s, std::shared_ptr<const Data>& d, const SerializeContext&) {
        d = s;
    }
};
}  // namespace detail

template <>
struct FieldCodec<std::shared_ptr<const TriangleMeshData>>
    : detail::SharedDataCodec<TriangleMeshData, TriangleMeshRecord> {};
template <>
struct FieldCodec<std::shared_ptr<const HeightfieldData>> : detail::SharedDataCodec<HeightfieldData, TerrainSamples> {};

}  // namespace engine
