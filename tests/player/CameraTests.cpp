// The follow camera, its touch reader and the smaller camera pieces.
#include "PlayerTestScene.h"

#include "player/CameraCulling.h"
#include "player/CameraRigTouchInputMapper.h"
#include "player/MinimapCamera.h"

#include "game/GameData.h"
#include "kit/CameraRig.h"

#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"

using namespace engine;
using namespace saltmarrow;
using namespace playertest;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { FreshRuntime(); }
    // Scripted input and the mobile flag are global and would carry over into the next test.
    void TearDown() override {
        ScriptedInput::ReleaseAll();
        GameData::mobile = false;
    }
    // A finger that moves by `delta` this frame, at a screen point (bottom-left origin).
    void Drag(int id, Vector2 at, Vector2 delta) {
        // The finger goes down one step before it moves, so the second step sees exactly delta as
        // its motion. For a drag of (20, 10) ending at (640, 400) it starts at (620, 390). It
        // stays down afterwards; lifting it is up to the caller.
        ScriptedInput::BeginTouch(id, at - delta);
        Steps(1);
        ScriptedInput::MoveTouch(id, at);
        Steps(1);
    }
};

// One screen point with the answer expected from each of the two touch readers. On 1280 x 720 the
// mapper's left zone ends at x = 352 and the rig's at x = 400, so x = 370 is read by the mapper
// alone. The rig's right block starts at x = 960 and lies below y = 336, so (1100, 300) is dead
// for the rig while (1100, 600) is not.
struct ZoneCase {
    const char* where;
    Vector2 point;  // bottom-left origin, 1280 x 720
    bool readByMapper;
    bool readByRig;
};

// Left 27.5 % below the top third, and the bottom third, are dead for the mapper;
// the rig adds the left 31.25 % and the block right of 75 % below 53.3 % from the top.
const ZoneCase kZones[] = {
    {"centre", {640, 400}, true, true},
    {"top left", {100, 650}, true, false},
    {"left below the top third", {200, 400}, false, false},
    {"left 30 %", {370, 400}, true, false},
    {"bottom third", {640, 100}, false, false},
    {"right block", {1100, 300}, true, false},
    {"top right", {1100, 600}, true, true},
};

TEST_F(CameraTest, TouchReadersIgnoreTheirDeadZonesAndUseTheNextTouch) {
    auto* mapper = GameObject::Create("Mapper")->AddComponent<CameraRigTouchInputMapper>();
    Rig rig = MakeRig();
    Settle(rig);
    // Creating the mapper is enough to install it as the source of custom axes; the rig's shared
    // input then answers through it, as the Mouse Y check in the loop shows.
    ASSERT_TRUE(kit::CameraRigInput::hasCustomAxisInput());
    for (const ZoneCase& z : kZones) {
        SCOPED_TRACE(z.where);
        Drag(1, z.point, {20, 10});
        EXPECT_EQ(mapper->GetInputAxis("Mouse X") != 0, z.readByMapper);
        EXPECT_EQ(kit::CameraRigInput::GetInputAxis("Mouse Y") != 0, z.readByMapper);
        EXPECT_EQ(rig.follow->GetInputAxis("Mouse X") != 0, z.readByRig);
        if (z.readByMapper) {
            // The mapper divides the motion in pixels by 10.
            EXPECT_FLOAT_EQ(mapper->GetInputAxis("Mouse X"), 20.0f / 10.0f);
        }
        // A second finger outside every zone is used when the first is in a dead zone
        // (otherwise the first, now resting, still answers).
        Drag(2, {640, 400}, {-30, 0});
        // The first finger has not moved during the second drag. Where the mapper accepts it, it
        // answers 0 and hides the second finger; where it lies in a dead zone, the second gives
        // -30 / 10 = -3.
        EXPECT_FLOAT_EQ(mapper->GetInputAxis("Mouse X"), z.readByMapper ? 0.0f : -3.0f);
        if (z.readByRig) {
            EXPECT_EQ(rig.follow->GetInputAxis("Mouse X"), 0.0f);
        } else {
            // Only the sign is checked for the rig's own reader; the factor of 10 is asserted for
            // the mapper alone.
            EXPECT_LT(rig.follow->GetInputAxis("Mouse X"), 0.0f);
        }
        EXPECT_EQ(mapper->GetInputAxis("Unknown"), 0.0f);
        ScriptedInput::EndTouch(1);
        ScriptedInput::EndTouch(2);
        // Lets the lifted fingers disappear, so the next row begins without touches.
        Steps(2);
    }
    EXPECT_EQ(mapper->GetInputAxis("Mouse X"), 0.0f);  // no touches
}

TEST_F(CameraTest, SidewaysDragsMarkHorizontalInputUntilATenthAfterTheLast) {
    GameData::mobile = true;
    Rig rig = MakeRig();
    Settle(rig);
    Drag(1, {640, 400}, {40, 0});
    Steps(1);  // the rig reads it in the next physics step
    EXPECT_TRUE(CameraPlayerFollow::horizontalInputDetected);
    ScriptedInput::EndTouch(1);
    Steps(3);  // 0.06 s
    EXPECT_TRUE(CameraPlayerFollow::horizontalInputDetected);
    // Together with the three steps before, this makes 0.16 s since the finger was lifted, past
    // the tenth of a second.
    Steps(5);
    EXPECT_FALSE(CameraPlayerFollow::horizontalInputDetected);
}

TEST_F(CameraTest, PitchStaysWithinLimitsAndRollIsCleared) {
    Rig rig = MakeRig();
    Settle(rig);
    struct Case {
        Vector3 set;
        float pitch;
    };
    // Pitch is limited to -50 up to 45: 80 comes back as 45, -70 as -50, and 10 is left alone.
    // Roll goes to 0 and the yaw of 30 survives in each case.
    for (const Case& c : {Case{{80, 30, 20}, 45}, Case{{-70, 30, 0}, -50}, Case{{10, 30, 15}, 10}}) {
        rig.pivot->transform()->SetEulerAngles(c.set);
        Steps(1);
        Vector3 e = rig.pivot->transform()->localEulerAngles();
        // Euler angles may be reported as 0 to 360, where -50 reads as 310; DeltaAngle from 0
        // brings that back to -50.
        EXPECT_NEAR(Mathf::DeltaAngle(0, e.x), c.pitch, 0.01f);
        EXPECT_NEAR(Mathf::DeltaAngle(0, e.z), 0.0f, 0.01f);
        EXPECT_NEAR(e.y, 30.0f, 0.01f);
    }
    // Dragging on past the limit stops there (desktop look axes).
    ScriptedInput::SetAxis("Mouse Y", -5);
    Steps(60);
    EXPECT_NEAR(Mathf::DeltaAngle(0, rig.pivot->transform()->localEulerAngles().x), 45.0f, 0.01f);
    // A positive Mouse Y lowers the pitch, a negative one raises it, so the two runs end at
    // opposite limits.
    ScriptedInput::SetAxis("Mouse Y", 5);
    Steps(60);
    EXPECT_NEAR(Mathf::DeltaAngle(0, rig.pivot->transform()->localEulerAngles().x), -50.0f, 0.01f);
}

TEST_F(CameraTest, AWallBetweenLookPointAndAnchorPullsTheCameraInFrontOfIt) {
    Rig rig = MakeRig();
    Settle(rig);
    // The near plane and position of an unobstructed camera, as a baseline for the values behind
    // the wall.
    EXPECT_FLOAT_EQ(rig.camera->nearClipPlane, 0.5f);
    const Vector3 anchor = rig.follow->cameraPosition->transform()->position();
    EXPECT_NEAR(Vec3::Distance(rig.camera->transform()->position(), anchor), 0.0f, 1e-3f);

    // A wall 2 m behind the look point (the anchor is 4.5 behind).
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0, 1.5f, -2.0f});
    wall->AddComponent<BoxCollider>()->size = {10, 6, 0.2f};
    Steps(1);
    // The wall's face is at z = -1.9; the camera stays at least 0.25 in front of
    // it, as far as the corners of its near plane reach.
    const float clearance = std::max(0.25f, rig.follow->NearPlaneRadius(0.25f));
    // With the smallest clearance of 0.25 the camera stands at z = -1.65, against about -4.5 at
    // the anchor.
    EXPECT_NEAR(rig.camera->transform()->position().z, -1.9f + clearance, 0.02f);
    EXPECT_LE(rig.camera->nearClipPlane, 0.25f);
    // A perspective projection needs a near distance above zero, however far the camera is pulled
    // in.
    EXPECT_GT(rig.camera->nearClipPlane, 0.0f);
}

TEST_F(CameraTest, AThinPostPassesUnderTheSphereAndAPostOnAnIgnoredLayerDoesNotPullIn) {
    Rig rig = MakeRig();
    Settle(rig);
    const Vector3 anchor = rig.follow->cameraPosition->transform()->position();
    // A post on a layer left out of the rig's layers, right on the line of sight.
    GameObject* post = GameObject::Create("Trunk");
    post->SetLayer(18);
    post->transform()->SetPosition({0, 1.5f, -2.0f});
    post->AddComponent<BoxCollider>()->size = {0.5f, 6, 0.5f};
    // Clears bit 18 alone, so the other layers still count as obstacles. The post stands where the
    // wall of the previous test pulled the camera in; only its layer lets the camera stay at the
    // anchor.
    rig.follow->rayCastLayers = ~(1 << 18);
    Steps(1);
    EXPECT_NEAR(Vec3::Distance(rig.camera->transform()->position(), anchor), 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rig.camera->nearClipPlane, 0.5f);
}

TEST_F(CameraTest, WhileAutoAimTurnsTheViewSidewaysDragsAreNotRead) {
    Rig rig = MakeRig();
    Settle(rig);
    // The running controller could overwrite autoAimAngle, which has to stay at 2 for the whole
    // check.
    rig.controller->SetEnabled(false);  // keeps the angle we set
    rig.controller->autoAimAngle = 2;
    const float yaw = rig.pivot->transform()->eulerAngles().y;
    ScriptedInput::SetAxis("Mouse X", 3);
    ScriptedInput::SetAxis("Mouse Y", -2);
    Steps(10);
    // Both look axes are held, yet only the sideways one is ignored: yaw stays put while the pitch
    // moves on.
    EXPECT_NEAR(rig.pivot->transform()->eulerAngles().y, yaw, 1e-3f);
    EXPECT_FALSE(CameraPlayerFollow::horizontalInputDetected);
    EXPECT_GT(Mathf::DeltaAngle(0, rig.pivot->transform()->localEulerAngles().x), 1.0f);  // pitch still follows
    // Mouse X is still held at 3, so clearing the angle is all it takes for the view to turn and
    // the flag to be set.
    rig.controller->autoAimAngle = 0;
    Steps(3);
    EXPECT_GT(std::fabs(Mathf::DeltaAngle(yaw, rig.pivot->transform()->eulerAngles().y)), 1.0f);
    EXPECT_TRUE(CameraPlayerFollow::horizontalInputDetected);
}

TEST_F(CameraTest, AnF22TargetIsFollowedWithoutLookInputOrPitchLimit) {
    Rig rig = MakeRig();
    Settle(rig);
    rig.player->SetTag("F22");
    // A pitch of 80 is beyond the usual limit of 45; with this tag on the player it must stay as
    // set, and the held Mouse X must not move the yaw from 10.
    rig.pivot->transform()->SetEulerAngles({80, 10, 0});
    ScriptedInput::SetAxis("Mouse X", 3);
    Steps(5);
    EXPECT_NEAR(Mathf::DeltaAngle(0, rig.pivot->transform()->eulerAngles().x), 80.0f, 0.01f);
    EXPECT_NEAR(rig.pivot->transform()->eulerAngles().y, 10.0f, 0.01f);
}

TEST_F(CameraTest, TheShoulderOffsetFollowsTheStick) {
    Rig rig = MakeRig();
    rig.follow->xAxisOffset = 0.3f;
    struct Case {
        float x, offset;
    };
    // To the right the offset grows by 0.4 times the stick: 0.3 + 0.4 x 0.5 = 0.5, and 0.7 at full
    // tilt. Full left also adds to the base, but only 0.1, giving 0.4.
    for (const Case& c : {Case{1, 0.7f}, Case{-1, 0.4f}, Case{0, 0.3f}, Case{0.5f, 0.5f}}) {
        ScriptedInput::SetAxis("Horizontal", c.x);
        Steps(2);
        EXPECT_NEAR(rig.follow->targetOffset.x, c.offset, 1e-5f);
    }
}

TEST_F(CameraTest, CullingTablesByQualityAndPhonesAlwaysFastest) {
    auto fastest = CameraCulling::DistancesFor("Fastest");
    EXPECT_EQ(fastest[0], 0);
    EXPECT_EQ(fastest[1], 75);
    EXPECT_EQ(fastest[8], 150);
    EXPECT_EQ(fastest[16], 150);
    EXPECT_EQ(fastest[18], 125);
    EXPECT_EQ(fastest[22], 500);
    EXPECT_EQ(fastest[31], 75);
    auto simple = CameraCulling::DistancesFor("Simple");
    // The table has one entry per layer, 32 in all, and this level sets a distance for layers 16
    // and 18 only.
    for (int i = 0; i < 32; ++i) EXPECT_EQ(simple[i], (i == 16 || i == 18) ? 250 : 0) << i;
    for (float d : CameraCulling::DistancesFor("Fantastic")) EXPECT_EQ(d, 0);

    Rig rig = MakeRig();  // enabling the rig applies "Fastest"
    EXPECT_TRUE(rig.camera->layerCullSpherical);
    EXPECT_EQ(rig.camera->layerCullDistances[22], 500);
    // With the mobile flag set the requested level is ignored: layer 8 gets 150 from the "Fastest"
    // table although "Fantastic" has 0 there.
    GameData::mobile = true;
    CameraCulling::Apply(*rig.camera, "Fantastic");
    EXPECT_EQ(rig.camera->layerCullDistances[8], 150);
    GameData::mobile = false;
    // The same request on desktop must replace the distances applied just before, not keep them.
    CameraCulling::Apply(*rig.camera, "Fantastic");
    EXPECT_EQ(rig.camera->layerCullDistances[8], 0);
}

TEST_F(CameraTest, TheMinimapCameraStays200AboveThePlayerLookingDown) {
    Rig rig = MakeRig();
    Settle(rig);
    GameObject* map = GameObject::Create("MinimapPicture");
    map->SetActive(false);
    GameObject* camObject = GameObject::Create("MinimapCamera");
    // Inactive until its fields are set, because becoming active is what switches the minimap
    // picture on.
    camObject->SetActive(false);
    auto* minimap = camObject->AddComponent<MinimapCamera>();
    minimap->minimap = map;
    minimap->playerCameraHolder = rig.pivot;
    camObject->SetActive(true);
    EXPECT_TRUE(map->activeSelf());
    rig.pivot->transform()->SetEulerAngles({0, 120, 0});
    // The player walks for 0.4 s, so the camera has to keep up with a moving target; its position
    // is compared with where the player ends.
    ScriptedInput::SetAxis("Vertical", 1);
    Steps(20);
    const Vector3 p = rig.player->transform()->position();
    EXPECT_NEAR(Vec3::Distance(camObject->transform()->position(), p + Vector3(0, 200, 0)), 0.0f, 1e-3f);
    EXPECT_NEAR(Vec3::Dot(camObject->transform()->forward(), Vectors::down), 1.0f, 1e-4f);
    // The heading comes from the camera pivot, not from the player. Looking straight down, yaw and
    // roll turn about the same axis, which makes the yaw read back less exact than the other
    // values.
    EXPECT_NEAR(camObject->transform()->eulerAngles().y, 120.0f, 0.5f);
    // Disabling the component alone hides the picture again; its object stays active.
    minimap->SetEnabled(false);
    EXPECT_FALSE(map->activeSelf());
}

}  // namespace
