/*
 * Checks mesh data on the CPU: built-in shapes, meshes read from JSON, height field grids and
 * meshes joined with Append. Most checks come down to winding: the cross product of two triangle
 * edges gives the side it faces, since clockwise triangles are the front in this left-handed
 * world. OutwardShare does this for whole shapes and is shared by the primitive and mirroring
 * tests, while the plane, quad and terrain tests compare against a fixed axis. No device or scene
 * is set up, so the tests need no order among themselves.
 */
#include "engine/render/MeshAsset.h"
#include "engine/render/Primitives.h"
#include "engine/render/TerrainMesh.h"

#include "engine/core/Debug.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {
// Share of triangles whose clockwise winding (left-handed) faces away from the centre.
double OutwardShare(const Mesh& m) {
    int outward = 0, counted = 0;
    // Adding to i instead of subtracting from size() keeps an empty list from wrapping round to a
    // huge unsigned number, and an incomplete last triangle is left out.
    for (size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        Vector3 a = m.vertices[m.triangles[i]], b = m.vertices[m.triangles[i + 1]], c = m.vertices[m.triangles[i + 2]];
        Vector3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-7f) continue;  // pole slivers
        Vector3 centroid = (a + b + c) / 3.0f;
        ++counted;
        // The centroid serves as the outward direction, which holds for convex shapes around the
        // origin. A cube moved to x 5 would fail, as its left face looks toward the origin.
        if (glm::dot(n, centroid) > 0) ++outward;
    }
    // A mesh with nothing to count gives 0, so the callers' check for 1.0 fails on it instead of
    // passing by default.
    return counted ? double(outward) / counted : 0.0;
}
}  // namespace

TEST(Primitives, ClosedShapesHaveTheUsualSizesAndFaceOutward) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
    } cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}},     {PrimitiveType::Sphere, {1, 1, 1}}, {PrimitiveType::Capsule, {1, 2, 1}},
        {PrimitiveType::Cylinder, {1, 2, 1}}, {PrimitiveType::Cone, {1, 1, 1}},
    };
    for (const auto& c : cases) {
        auto m = Primitives::Build(c.type, 16);
        SCOPED_TRACE(Primitives::Name(c.type));
        EXPECT_TRUE(m->Validate().empty()) << m->Validate();
        EXPECT_NEAR(m->bounds().size().x, c.size.x, 1e-3f);
        EXPECT_NEAR(m->bounds().size().y, c.size.y, 1e-3f);
        EXPECT_NEAR(m->bounds().size().z, c.size.z, 1e-3f);
        EXPECT_NEAR(glm::length(m->bounds().center), 0.0f, 1e-4f);
        // Exact comparison is fine here: when the two counts are equal the division gives exactly
        // 1.
        EXPECT_EQ(OutwardShare(*m), 1.0);
    }
}

TEST(Primitives, PlaneFacesUpAndQuadFacesTheCameraLookingForward) {
    auto plane = Primitives::Get(PrimitiveType::Plane);
    auto quad = Primitives::Get(PrimitiveType::Quad);
    EXPECT_NEAR(plane->bounds().size().x, 10.0f, 1e-4f);
    for (size_t i = 0; i + 2 < plane->triangles.size(); i += 3) {
        auto& v = plane->vertices;
        Vector3 n = glm::cross(v[plane->triangles[i + 1]] - v[plane->triangles[i]], v[plane->triangles[i + 2]] - v[plane->triangles[i]]);
        ASSERT_GT(n.y, 0.0f);
    }
    auto& v = quad->vertices;
    Vector3 n = glm::cross(v[quad->triangles[1]] - v[quad->triangles[0]], v[quad->triangles[2]] - v[quad->triangles[0]]);
    EXPECT_LT(n.z, 0.0f);  // toward a camera at -Z looking along +Z
}

TEST(MeshAsset, ReadsMeshesAndRejectsBrokenOnesWithAReason) {
    auto ok = MeshAsset::FromJson(nlohmann::json::parse(R"({"name":"tri","vertices":[0,0,0, 0,1,0, 1,0,0],"triangles":[0,1,2]})"), nullptr);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->triangleCount(), 1u);
    ASSERT_EQ(ok->normals.size(), 3u);
    // The JSON has no normals. The edges (0,1,0) and (1,0,0) have the cross product (0,0,-1),
    // which is what the reader has to fill in.
    EXPECT_NEAR(ok->normals[0].z, -1.0f, 1e-5f);  // computed, facing -Z

    struct Bad {
        const char* json;
        const char* reason;
    } bad[] = {
        {R"([1,2,3])", "object"},
        {R"({"vertices":[0,0,0, 1,1],"triangles":[]})", "multiple of 3"},
        {R"({"vertices":[0,0,0, 0,1,0, 1,0,0],"triangles":[0,1,7]})", "out of range"},
        {R"({"vertices":[0,0,0, 0,1,0, 1,0,0],"triangles":[0,1,-2]})", "whole"},
        {R"({"vertices":"abc"})", "array"},
        {R"({"primitive":"Donut"})", "unknown primitive"},
    };
    // The texts are all well-formed JSON, so parse does not throw and the refusal comes from
    // FromJson. Each reason is matched as part of the message, which leaves its wording free
    // otherwise.
    for (const auto& b : bad) {
        std::string error;
        EXPECT_FALSE(MeshAsset::FromJson(nlohmann::json::parse(b.json), &error)) << b.json;
        EXPECT_NE(error.find(b.reason), std::string::npos) << b.json << " -> " << error;
    }
}

TEST(MeshAsset, MissingFileWarnsAndShowsACube) {
    LogCapture log;
    auto m = MeshAsset::Load("/nonexistent/barrel.mesh.json");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->triangleCount(), 12u);
    EXPECT_TRUE(log.Contains("barrel.mesh.json"));
}

TEST(MeshAsset, RoundTripsThroughJson) {
    auto src = Primitives::Build(PrimitiveType::Cone, 8);
    auto back = MeshAsset::FromJson(MeshAsset::ToJson(*src), nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->vertices, src->vertices);
    EXPECT_EQ(back->triangles, src->triangles);
}

TEST(HeightField, SamplesBetweenGridPointsAndBuildsAGridMesh) {
    // 3 x 2 grid over 20 x 10 metres, 5 high.
    HeightField h(3, 2, {0, 0.5f, 1, 0, 0.5f, 1}, {20, 5, 10});
    EXPECT_FLOAT_EQ(h.SampleHeight(0, 0), 0.0f);
    // Samples are 20 / (3 - 1) = 10 m apart in x, so x 10 is the middle column: 0.5 * 5 = 2.5. At
    // x 15 the value lies halfway between 0.5 and 1, giving 0.75 * 5 = 3.75.
    EXPECT_FLOAT_EQ(h.SampleHeight(10, 5), 2.5f);
    EXPECT_FLOAT_EQ(h.SampleHeight(15, 0), 3.75f);
    EXPECT_FLOAT_EQ(h.SampleHeight(-1, 0), 0.0f);  // outside
    auto mesh = h.BuildMesh([](float t) { return Color(t, t, t, 1); });
    EXPECT_EQ(mesh->vertexCount(), 6u);
    // 3 x 2 samples enclose 2 x 1 cells of two triangles each.
    EXPECT_EQ(mesh->triangleCount(), 4u);
    EXPECT_EQ(mesh->colors.size(), 6u);
    EXPECT_NEAR(mesh->bounds().max().y, 5.0f, 1e-5f);
    for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
        auto& v = mesh->vertices;
        Vector3 n = glm::cross(v[mesh->triangles[i + 1]] - v[mesh->triangles[i]], v[mesh->triangles[i + 2]] - v[mesh->triangles[i]]);
        EXPECT_GT(n.y, 0.0f);  // ground faces up
    }
    EXPECT_GT(h.SampleNormal(10, 5).x, -1.0f);
    // The ground rises 5 over 20 m, a slope of 0.25, so the normal is (-0.25, 1, 0) brought to
    // length 1, with x about -0.24.
    EXPECT_LT(h.SampleNormal(10, 5).x, 0.0f);  // rising toward +x tilts the normal back
}

TEST(Mesh, AppendTransformsAndKeepsFacesOutwardUnderMirroring) {
    auto cube = Primitives::Build(PrimitiveType::Cube);
    Mesh combined;
    combined.Append(*cube, glm::translate(Matrix4x4(1), Vector3(5, 0, 0)));
    combined.Append(*cube, glm::scale(Matrix4x4(1), Vector3(-1, 1, 1)));  // mirrored copy at the origin
    EXPECT_EQ(combined.triangleCount(), 24u);
    EXPECT_NEAR(combined.bounds().min().x, -0.5f, 1e-5f);
    EXPECT_NEAR(combined.bounds().max().x, 5.5f, 1e-5f);
    // The mirrored cube is measured alone because OutwardShare needs the shape around the origin.
    // A scale of -1 on one axis reverses the winding, so Append has to swap the index order to
    // keep the faces outward.
    Mesh mirrored;
    mirrored.Append(*cube, glm::scale(Matrix4x4(1), Vector3(-1, 1, 1)));
    EXPECT_EQ(OutwardShare(mirrored), 1.0);
}
