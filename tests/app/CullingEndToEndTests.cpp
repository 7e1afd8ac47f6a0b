// Culling groups in the real executable: the skirmish's characters (copies of prefabs) head groups of
// their own, a group sent out of sight is passed over whole, and a bone made a culling root through
// automation still draws its parts while in sight; an unseen character's animator leaves its bones
// unwritten and writes them the frame it is seen again, the player's always animates.
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using nlohmann::json;

namespace {

json Field(GameProcess& game, const std::string& object, const std::string& component, const std::string& field) {
    return game.Request({{"cmd", "get"}, {"object", object}, {"component", component}, {"field", field}})["value"];
}

TEST(CullingEndToEnd, CharactersAreCulledWholeOutOfSightAndDrawnInSight) {
    testsupport::TempFolder data;
    GameProcess game({"--scene", "Skirmish", "--data-dir", data.string()});
    game.Request({{"cmd", "step"}, {"frames", 5}});
    const std::string skeleton = "/Characters/Skeleton1", hips = skeleton + "/Hips", part = hips + "/HipsMesh";
    EXPECT_EQ(Field(game, skeleton, "Transform", "cullingRoot"), true) << "a copy of a prefab heads its group";
    EXPECT_EQ(Field(game, "/Characters", "Transform", "cullingRoot"), true) << "a scene root";
    EXPECT_EQ(Field(game, hips, "Transform", "cullingRoot"), false);
    ASSERT_EQ(Field(game, part, "MeshRenderer", "isVisible"), true) << "the skeleton stands in front of the player";
    const json before = game.Request({{"cmd", "renderstats"}});
    EXPECT_GT(before["cullingGroups"].get<int>(), 10);

    // The hips made a group of their own: the parts below still draw.
    game.Request({{"cmd", "set"}, {"object", hips}, {"component", "Transform"}, {"field", "cullingRoot"}, {"value", true}});
    game.Request({{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(Field(game, hips, "Transform", "cullingRoot"), true);
    EXPECT_EQ(Field(game, part, "MeshRenderer", "isVisible"), true);

    // Far behind the player and below the sea: both of the skeleton's groups are passed over.
    game.Request({{"cmd", "set"}, {"object", skeleton}, {"component", "Transform"}, {"field", "position"},
                  {"value", json::array({0, -200, -600})}});
    game.Request({{"cmd", "step"}, {"frames", 1}});
    EXPECT_EQ(Field(game, part, "MeshRenderer", "isVisible"), false);
    EXPECT_GE(game.Request({{"cmd", "renderstats"}})["culledGroups"].get<int>(), 2);
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
}

TEST(CullingEndToEnd, UnseenCharactersLeaveTheirBonesUntilSeenAgain) {
    testsupport::TempFolder data;
    GameProcess game({"--scene", "Skirmish", "--data-dir", data.string()});
    game.Request({{"cmd", "step"}, {"frames", 5}});
    const std::string skeleton = "/Characters/Skeleton1", arm = skeleton + "/Hips/Spine/RightUpperArm";
    EXPECT_EQ(Field(game, skeleton, "Animator", "cullingMode"), "CullUpdateTransforms");
    EXPECT_EQ(Field(game, "/Player", "Animator", "cullingMode"), "AlwaysAnimate");
    const json place = Field(game, skeleton, "Transform", "position");
    auto armPose = [&] { return Field(game, arm, "Transform", "localRotation"); };
    auto stepping = [&](int frames) { game.Request({{"cmd", "step"}, {"frames", frames}}); };

    const json inSight = armPose();
    stepping(20);
    EXPECT_NE(armPose(), inSight) << "in sight, the idle moves the arm";

    game.Request({{"cmd", "set"}, {"object", skeleton}, {"component", "Transform"}, {"field", "position"},
                  {"value", json::array({0, -200, -600})}});
    stepping(2);
    const json unseen = armPose();
    stepping(20);
    EXPECT_EQ(armPose(), unseen) << "out of sight, the bones are left as they were";

    game.Request({{"cmd", "set"}, {"object", skeleton}, {"component", "Animator"}, {"field", "cullingMode"},
                  {"value", "AlwaysAnimate"}});
    stepping(1);
    EXPECT_NE(armPose(), unseen) << "switched to always animating, unseen";
    game.Request({{"cmd", "set"}, {"object", skeleton}, {"component", "Animator"}, {"field", "cullingMode"},
                  {"value", "CullUpdateTransforms"}});
    stepping(2);
    const json again = armPose();
    stepping(20);
    EXPECT_EQ(armPose(), again);

    // Back in sight: the pose is written in the first frame, before it is drawn.
    game.Request({{"cmd", "set"}, {"object", skeleton}, {"component", "Transform"}, {"field", "position"}, {"value", place}});
    stepping(1);
    EXPECT_NE(armPose(), again);
    EXPECT_EQ(Field(game, skeleton + "/Hips/HipsMesh", "MeshRenderer", "isVisible"), true);
    game.Request({{"cmd", "quit"}});
    EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
