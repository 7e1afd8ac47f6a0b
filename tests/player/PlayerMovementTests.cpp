/*
 * Checks the player's movement in numbers: running, strafing and stopping, jumping with and
 * without a jetpack, turning toward the camera, and losing control. The tests build a rig, let it
 * settle on the ground, feed in scripted stick or button input, run frames of 0.02 s and then read
 * the controller's speeds and the player's transform. Many expected values are a rate times 0.02,
 * so the number of frames between input and check matters.
 */
#include "PlayerTestScene.h"

#include "engine/animation/Animator.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"

using namespace engine;
using namespace saltmarrow;
using namespace playertest;

namespace {

class PlayerMovement : public ::testing::Test {
protected:
    void SetUp() override { FreshRuntime(); }
    void TearDown() override { ScriptedInput::ReleaseAll(); }
    // Input given now reaches the player input in the next frame's Input stage,
    // after that frame's physics step: one frame passes before a step uses it.
    void Stick(float x, float y) {
        ScriptedInput::SetAxis("Horizontal", x);
        ScriptedInput::SetAxis("Vertical", y);
        Steps(1);
    }
    // The button stays down after this returns, until Release is called. The frame run here only
    // delivers the press; the next one acts on it.
    void Press(const char* button) {
        ScriptedInput::PressButton(button);
        Steps(1);
    }
    void Release(const char* button) {
        ScriptedInput::ReleaseButton(button);
        Steps(1);
    }
};

TEST_F(PlayerMovement, StandsOnTheGround) {
    Rig rig = MakeRig();
    Settle(rig);
    EXPECT_TRUE(rig.controller->isGrounded());
    EXPECT_NEAR(rig.player->transform()->position().y, 0.0f, 0.15f);
}

TEST_F(PlayerMovement, DiagonalRunsAtHalfSpeedAndStrafingAtOneOverOnePointTwo) {
    struct Case {
        float x, y;
        // A size without direction: running backwards also reaches 8, and only the displacement
        // turns negative.
        float speed;       // m_ForwardSpeed reached
        Vector3 perStep;   // displacement per 0.02 s step in the player's frame
    };
    const float d = 0.7071068f;
    const Case cases[] = {
        {0, 1, 8, {0, 0, 8 * 0.02f}},
        {0, -1, 8, {0, 0, -8 * 0.02f}},
        {1, 0, 8, {8 / 1.2f * 0.02f, 0, 0}},
        {d, d, 4, {d * 4 / 1.2f * 0.02f, 0, d * 4 * 0.02f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stick " << c.x << "," << c.y);
        // Each case gets a new world, so no speed or heading carries over from the one before.
        FreshRuntime();
        Rig rig = MakeRig();
        Settle(rig);
        Stick(c.x, c.y);
        Steps(40);
        EXPECT_NEAR(rig.controller->forwardSpeed(), c.speed, 0.01f);
        const Vector3 before = rig.player->transform()->position();
        Steps(1);
        // The world displacement is turned into the player's own frame, which separates strafing
        // from forward motion whatever the heading.
        const Vector3 moved = rig.player->transform()->InverseTransformDirection(rig.player->transform()->position() - before);
        EXPECT_NEAR(moved.x, c.perStep.x, 0.01f);
        EXPECT_NEAR(moved.z, c.perStep.z, 0.01f);
    }
}

TEST_F(PlayerMovement, ReleasingTheStickStopsAtOnceWhileTheAnimatorDecaysAt25PerSecond) {
    Rig rig = MakeRig();
    Settle(rig);
    Stick(0, 1);
    Steps(30);
    ASSERT_NEAR(rig.controller->animatorForwardSpeed(), 8.0f, 0.01f);
    Stick(0, 0);
    // The frame inside Stick still ran on the old input, so this is the first step with the stick
    // released. The real speed drops to zero while the animator's loses 25 * 0.02 = 0.5, giving
    // 7.5.
    Steps(1);
    EXPECT_EQ(rig.controller->forwardSpeed(), 0.0f);
    EXPECT_NEAR(rig.controller->animatorForwardSpeed(), 8.0f - 25 * 0.02f, 1e-4f);
    auto* animator = rig.player->GetComponent<Animator>();
    EXPECT_NEAR(animator->GetFloat("ForwardSpeed"), 7.5f, 1e-4f);
    const Vector3 stopped = rig.player->transform()->position();
    Steps(5);
    EXPECT_NEAR(Vec3::Distance(stopped, rig.player->transform()->position()), 0.0f, 0.01f);
    // Six steps have now passed since the release, 0.12 s in all, so the animator's speed is 8 - 3
    // = 5.
    EXPECT_NEAR(rig.controller->animatorForwardSpeed(), 8.0f - 25 * 0.12f, 1e-3f);
}

TEST_F(PlayerMovement, WithoutJetpackHoldingJumpJumpsOnceAndAComboBlocksIt) {
    Rig rig = MakeRig();
    Settle(rig);
    Press("Jump");
    Steps(1);
    EXPECT_FALSE(rig.controller->isGrounded());
    EXPECT_NEAR(rig.controller->verticalSpeed(), 10.0f, 0.5f);
    float peak = 0;
    // A jump at 10 under gravity 20 rises about 2.5 units and lasts about 1 s. These 2.4 s
    // therefore reach well past the landing, where a repeated jump would show.
    for (int i = 0; i < 120; ++i) {
        Steps(1);
        peak = std::max(peak, rig.player->transform()->position().y);
    }
    EXPECT_GT(peak, 2.0f);
    EXPECT_TRUE(rig.controller->isGrounded());  // landed and still holding jump: no second jump
    EXPECT_LT(rig.player->transform()->position().y, 0.2f);
    Release("Jump");
    Steps(1);
    // In a melee combo no jump starts.
    rig.player->GetComponent<Animator>()->Play("ZuvelCombo1", 0);
    Press("Jump");
    Steps(3);
    EXPECT_TRUE(rig.controller->isGrounded());
    Release("Jump");
    // Once the combo is over the held jump is a fresh press after the landing release.
    Steps(40);
    EXPECT_TRUE(rig.controller->isGrounded());
}

TEST_F(PlayerMovement, JetpackClimbsToJumpSpeedAndHoversWhileFiring) {
    Rig rig = MakeRig({.jetpack = true});
    Settle(rig);
    Press("Jump");
    Steps(1);
    ASSERT_FALSE(rig.controller->isGrounded());
    EXPECT_FLOAT_EQ(rig.controller->verticalSpeed(), 10.0f);
    // Held in the air: no gravity, the speed stays at jumpSpeed.
    Steps(50);
    // The tolerance leaves room for one step of gravity, 20 * 0.02 = 0.4, but not for two. At
    // about 10 units per second for one second the climb passes 8 units easily.
    EXPECT_NEAR(rig.controller->verticalSpeed(), 10.0f, 0.41f);
    EXPECT_GT(rig.player->transform()->position().y, 8.0f);
    Release("Jump");
    // Firing in the air hovers at sin(5 t).
    Press("Fire1");
    Steps(3);
    // The hover follows the physics clock, so the time must be read right after the last step; one
    // more step would shift the sine's argument by 0.1.
    const float t = Time::fixedTime();
    EXPECT_NEAR(rig.controller->verticalSpeed(), std::sin(t * 5.0f), 0.05f);
    Release("Fire1");
    // Released: falls with gravity.
    Steps(2);
    EXPECT_LT(rig.controller->verticalSpeed(), -0.3f);
}

// Without a jetpack, holding jump does not cancel gravity: the speed falls by 0.4 per step. After
// the release it falls by (20 + 10) * 0.02 = 0.6.
TEST_F(PlayerMovement, ReleasingJumpWhileRisingLosesTenOnTopOfGravity) {
    Rig rig = MakeRig();
    Settle(rig);
    Press("Jump");
    Steps(1);
    const float held0 = rig.controller->verticalSpeed();
    Steps(1);
    const float held1 = rig.controller->verticalSpeed();
    EXPECT_NEAR(held0 - held1, 20 * 0.02f, 1e-4f);
    ScriptedInput::ReleaseButton("Jump");
    Steps(1);  // this frame's step still held it
    const float held2 = rig.controller->verticalSpeed();
    EXPECT_NEAR(held1 - held2, 20 * 0.02f, 1e-4f);
    Steps(1);
    EXPECT_NEAR(held2 - rig.controller->verticalSpeed(), (20 + 10) * 0.02f, 1e-4f);
}

TEST_F(PlayerMovement, FacesTheCameraAndTurnsAt1200SlowAnd400AtFullSpeed) {
    Rig rig = MakeRig();
    Settle(rig);
    // Standing: the character snaps to the camera heading at once.
    rig.pivot->transform()->SetEulerAngles({0, 90, 0});
    Steps(2);
    EXPECT_NEAR(Quat::EulerAngles(rig.player->transform()->rotation()).y, 90.0f, 0.5f);

    // Walking from rest: the first step turns at lerp(1200, 400, 0.4 / 8) degrees per second.
    ScriptedInput::SetAxis("Vertical", 1);
    Steps(1);
    // The camera turns only after the frame that delivered the stick. Turned while the player
    // still stood, it would make the character snap round at once and leave no turn to measure.
    rig.pivot->transform()->SetEulerAngles({0, 180, 0});
    Steps(1);
    // At speed 0.4 the rate is 1200 - 800 * 0.05 = 1160 degrees per second, or 23.2 degrees in one
    // step.
    const float slow = Mathf::Lerp(1200, 400, 0.4f / 8.0f) * 0.02f;
    EXPECT_NEAR(Mathf::DeltaAngle(90, Quat::EulerAngles(rig.player->transform()->rotation()).y), slow, 0.3f);
    // At full speed: 400 degrees per second.
    Steps(60);
    // The player has caught up with the camera near 180 by now, so this asks for about half a
    // turn. It may go either way round, hence the absolute value below; 400 * 0.02 is 8 degrees.
    rig.pivot->transform()->SetEulerAngles({0, 0, 0});
    const float before = Quat::EulerAngles(rig.player->transform()->rotation()).y;
    Steps(1);
    const float after = Quat::EulerAngles(rig.player->transform()->rotation()).y;
    EXPECT_NEAR(std::fabs(Mathf::DeltaAngle(before, after)), 400 * 0.02f, 0.3f);
}

// The stick is held forward throughout. Each time a block is lifted the player must move again
// without any new input.
TEST_F(PlayerMovement, BlockInputStateAndReleaseControlZeroTheMovement) {
    Rig rig = MakeRig();
    Settle(rig);
    Stick(0, 1);
    Steps(5);
    ASSERT_GT(rig.controller->forwardSpeed(), 0.0f);
    rig.player->GetComponent<Animator>()->Play("Dead", 0, 0);  // a "BlockInput" state
    Steps(2);
    EXPECT_TRUE(rig.input->playerControllerInputBlocked);
    EXPECT_EQ(rig.input->MoveInput(), Vector2(0, 0));
    EXPECT_EQ(rig.controller->forwardSpeed(), 0.0f);
    rig.player->GetComponent<Animator>()->Play("Locomotion", 0, 0);
    Steps(2);
    EXPECT_FALSE(rig.input->playerControllerInputBlocked);
    EXPECT_GT(rig.controller->forwardSpeed(), 0.0f);
    rig.input->ReleaseControl();
    Steps(1);
    EXPECT_EQ(rig.controller->forwardSpeed(), 0.0f);
    EXPECT_FALSE(rig.input->HaveControl());
    rig.input->GainControl();
    Steps(1);
    EXPECT_GT(rig.controller->forwardSpeed(), 0.0f);
}

}  // namespace
