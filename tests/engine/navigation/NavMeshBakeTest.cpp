/*
 * Checks that a baked navmesh survives being written and read, and that a later build takes from
 * it the tiles that still fit. The helpers make a small scene whose wall can be moved, so a test
 * can bake one layout and build another against it. The bake goes into Build as the last argument,
 * and the build report tells how many tiles were reused and how many made again. Damaged files and
 * bakes of other settings must lead to a full build, not to a failed one.
 */
#include "engine/navigation/NavMeshBake.h"
#include "engine/navigation/NavigationWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace engine::test {
namespace {

// Two fields and a wall, in 32-cell tiles: several tiles, some empty.
NavMeshGeometry Field(float wallX) {
    // Boxes are given by centre and size. The large field covers x from -20 to 20 and the small
    // one from 36 to 44, so 16 m of nothing lies between them.
    NavMeshGeometry g;
    g.AddBox({0, -0.5f, 0}, {40, 1, 40});
    g.AddBox({40, -0.5f, 0}, {8, 1, 8});
    g.AddBox({wallX, 1, 0}, {1, 2, 10});
    return g;
}

NavMeshBuildSettings Settings() {
    // The bake and the build that uses it must share these settings, or no tile is reused.
    NavMeshBuildSettings s;
    s.tileSize = 32;
    return s;
}

NavMeshBake BakeOf(const NavMeshGeometry& g) {
    NavigationWorld nav;
    // EXPECT and not ASSERT, because a fatal check can't be used in a function that returns a
    // value.
    EXPECT_TRUE(nav.Build(g, Settings()));
    return nav.Bake();
}

std::string TempFile(const char* name) {
    // The same tag gives the same path again within a test, so the cases that share one remove the
    // file before and after use.
    return (std::filesystem::temp_directory_path() /
            (std::string(name) + "_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".navmesh"))
        .string();
}

TEST(NavMeshBake, SameInputSameBytes) {
    // Two separate builds are compared, so bytes that depend on memory contents or on the order of
    // work would show up here.
    EXPECT_EQ(BakeOf(Field(-5)).Serialize(), BakeOf(Field(-5)).Serialize());
}

TEST(NavMeshBake, UnchangedTerrainReusesEveryTileAndFindsTheSamePaths) {
    NavMeshBake bake;
    std::string error;
    // The bake goes through bytes and back before it is used, so reuse is tested on what a file
    // would hold.
    ASSERT_TRUE(bake.Parse(BakeOf(Field(-5)).Serialize(), &error)) << error;
    NavigationWorld fresh, loaded;
    NavMeshBuildReport built, reused;
    ASSERT_TRUE(fresh.Build(Field(-5), Settings(), &built));
    ASSERT_TRUE(loaded.Build(Field(-5), Settings(), &reused, &bake));
    EXPECT_EQ(reused.tilesRebuilt, 0);
    // The fresh world had no bake and made all its tiles, so its count is the one that reuse must
    // reach.
    EXPECT_EQ(reused.tilesReused, built.tilesRebuilt);
    EXPECT_EQ(reused.polygons, built.polygons);
    NavMeshPath a, b;
    EXPECT_EQ(fresh.CalculatePath({-15, 0, 0}, {15, 0, 3}, &a), NavMeshPathStatus::PathComplete);
    EXPECT_EQ(loaded.CalculatePath({-15, 0, 0}, {15, 0, 3}, &b), NavMeshPathStatus::PathComplete);
    EXPECT_EQ(a.corners, b.corners);
}

TEST(NavMeshBake, MovedPropRebuildsOnlyTheTilesItTouches) {
    NavMeshBake bake = BakeOf(Field(-5));
    NavigationWorld nav;
    NavMeshBuildReport report;
    // The wall moves from x -5.5 to -4.5 over to -4.5 to -3.5. The tiles it left matter as much as
    // those it entered.
    ASSERT_TRUE(nav.Build(Field(-4), Settings(), &report, &bake));
    EXPECT_GT(report.tilesRebuilt, 0);
    EXPECT_GT(report.tilesReused, 0);
    // Comparing with a full build of the new layout shows that no outdated tile was kept.
    EXPECT_EQ(nav.Bake().Serialize(), BakeOf(Field(-4)).Serialize());
}

// Every damaged or unusable file: the loader says why, and the build rebuilds all tiles.
TEST(NavMeshBake, BadFilesAreRefusedAndEverythingIsRebuilt) {
    const std::vector<unsigned char> good = BakeOf(Field(-5)).Serialize();
    struct Case {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;  // null: no file at all
        const char* why;
    };
    // Each case hits another part: byte 0 lies in the magic, byte 8 in the version, 14 bytes end
    // inside the header, and the middle of the file lies in tile data. The flipped bit leaves the
    // length as it was, so the checksum has to catch it.
    const Case cases[] = {
        {"missing", nullptr, "missing"},
        {"empty", [](auto& b) { b.clear(); }, "wrong magic"},
        {"wrong magic", [](auto& b) { b[0] = 'X'; }, "wrong magic"},
        {"wrong version", [](auto& b) { b[8] = 99; }, "unsupported version"},
        {"truncated header", [](auto& b) { b.resize(14); }, "truncated"},
        {"truncated tile", [](auto& b) { b.resize(b.size() / 2); }, "truncated"},
        {"trailing bytes", [](auto& b) { b.push_back(0); }, "trailing"},
        {"flipped tile byte", [](auto& b) { b[b.size() / 2] ^= 0x40; }, "checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = TempFile("navbake_bad");
        std::filesystem::remove(path);
        if (c.damage) {
            std::vector<unsigned char> bytes = good;
            c.damage(bytes);
            // The stream is a temporary that closes at the end of this statement, so the bytes are
            // on disk before the file is read.
            std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        }
        NavMeshBake bake;
        std::string error;
        EXPECT_FALSE(NavMeshBake::ReadFile(path, bake, &error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_TRUE(bake.tiles.empty());
        NavigationWorld nav;
        NavMeshBuildReport report;
        // The refused bake is still handed in; being empty, it offers nothing to reuse and the
        // build goes on.
        EXPECT_TRUE(nav.Build(Field(-5), Settings(), &report, &bake));
        EXPECT_EQ(report.tilesReused, 0);
        EXPECT_GT(report.polygons, 0);
        std::filesystem::remove(path);
    }
}

TEST(NavMeshBake, StaleBakeOfOtherSettingsReusesNothing) {
    NavMeshBake bake = BakeOf(Field(-5));
    NavMeshBuildSettings other = Settings();
    // The radius decides how far the mesh keeps from walls and edges, so tiles made for another
    // radius don't fit even though the geometry is the same.
    other.agentRadius = 0.8f;
    NavigationWorld nav;
    NavMeshBuildReport report;
    ASSERT_TRUE(nav.Build(Field(-5), other, &report, &bake));
    EXPECT_EQ(report.tilesReused, 0);
}

TEST(NavMeshBake, WrittenFileReadsBack) {
    std::string path = TempFile("navbake_ok");
    NavMeshBake bake = BakeOf(Field(-5)), back;
    std::string error;
    ASSERT_TRUE(NavMeshBake::WriteFile(path, bake, &error));
    ASSERT_TRUE(NavMeshBake::ReadFile(path, back, &error)) << error;
    EXPECT_EQ(back.Serialize(), bake.Serialize());
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace engine::test
