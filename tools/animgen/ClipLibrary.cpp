/*
 * Describes a humanoid's animations as functions from a phase to a Pose and turns such a
 * description into keyframed JSON. Small curve helpers shape the timing, pose builders such as
 * Gait, Swing and FallBack combine them into bone angles, and Make lists the clips that use them.
 * StandardClips holds that list, and BuildClip samples one entry at even phases into bone tracks,
 * hip positions, an optional FootFall curve and events. Phases become seconds only in BuildClip,
 * so changing a clip's length stretches its motion, curve and events together.
 */
#include "ClipLibrary.h"

#include "Rig.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace animgen {

using nlohmann::json;

namespace {

constexpr float kTau = 6.28318530718f;

float Smooth(float t) {
    // The clamp lets callers pass values outside 0..1: ZuvelCombo4 feeds it (t - 0.2) / 0.6, which
    // is negative at first and above 1 at the end, and the result then stays at 0 or 1.
    t = std::clamp(t, 0.0f, 1.0f);
    // The slope is zero at both ends, so joined segments meet without a jerk. An input of 0.25
    // gives 0.0625 * 2.5 = 0.156, and 0.5 gives exactly 0.5.
    return t * t * (3 - 2 * t);
}
float Mix(float a, float b, float t) { return a + (b - a) * t; }
// 0 -> 1 -> 0 over [a, b], smooth.
float Bump(float t, float a, float b) {
    // Returning early at both ends also keeps the division below from seeing a == b, since every t
    // then falls in one of the two tests.
    if (t <= a || t >= b) return 0;
    return std::sin((t - a) / (b - a) * 3.14159265f);
}
// Piecewise smooth path through (phase, value) points.
float Path(float t, std::initializer_list<std::pair<float, float>> points) {
    // The list must not be empty and its phases must ascend. Before the first point its value
    // holds.
    auto it = points.begin();
    if (t <= it->first) return it->second;
    // Walks neighbouring pairs and eases inside the first one whose end reaches t. For the crouch
    // in Jump, t = 0.35 lies halfway between (0.25, 1) and (0.45, 0), so the result is 0.5. Two
    // points at the same phase make a jump rather than a division by zero, because t has already
    // passed the earlier one.
    for (auto prev = it++; it != points.end(); prev = it++)
        if (t <= it->first) return Mix(prev->second, it->second, Smooth((t - prev->first) / (it->first - prev->first)));
    // Past the last point its value holds.
    return (points.end() - 1)->second;
}

// Gait: stride and knee in degrees, bob in units; side > 0 strafes right, < 0 left.
Pose Gait(float phase, float stride, float knee, float arms, float bob, float lean, float side = 0) {
    // One phase cycle is two steps, left and right half a cycle apart. Everything derives from s
    // and c, which repeat after a whole phase, so the pose at 1 equals the pose at 0 and a looping
    // gait closes.
    Pose p;
    const float s = std::sin(kTau * phase);
    const float c = std::cos(kTau * phase);
    // Squaring the raised cosine keeps the knee nearly straight for much of the cycle and bends it
    // in a short peak: the left at phase 0, the right at 0.5, each while its thigh passes through
    // the middle of its swing.
    const float kneeL = knee * std::pow(0.5f + 0.5f * c, 2.0f);
    const float kneeR = knee * std::pow(0.5f - 0.5f * c, 2.0f);
    if (side == 0) {
        p.euler["LeftUpperLeg"] = {-stride * s, 0, 0};
        p.euler["RightUpperLeg"] = {stride * s, 0, 0};
    } else {
        // Sideways: legs open and close, a little forward swing keeps it alive.
        p.euler["LeftUpperLeg"] = {-0.3f * stride * s, 0, side * 0.6f * stride * (0.5f + 0.5f * s)};
        // The 0.5 +/- 0.5 * s terms stay within 0..1, so both legs open to the same side and take
        // turns. With stride 26 each moves between 0 and 15.6 degrees, and the sign of side
        // mirrors it.
        p.euler["RightUpperLeg"] = {0.3f * stride * s, 0, side * 0.6f * stride * (0.5f - 0.5f * s)};
    }
    p.euler["LeftLowerLeg"] = {kneeL, 0, 0};
    p.euler["RightLowerLeg"] = {kneeR, 0, 0};
    p.euler["LeftFoot"] = {-0.3f * kneeL, 0, 0};
    p.euler["RightFoot"] = {-0.3f * kneeR, 0, 0};
    // Each arm swings against the leg of its own side, as the opposite signs of the s terms show.
    // The constant 6 degrees on z hold the arms off the body.
    p.euler["LeftUpperArm"] = {arms * s, 0, -6};
    p.euler["RightUpperArm"] = {-arms * s, 0, 6};
    p.euler["LeftForearm"] = {-15 - 0.4f * arms * std::max(0.0f, s), 0, 0};
    p.euler["RightForearm"] = {-15 - 0.4f * arms * std::max(0.0f, -s), 0, 0};
    p.euler["Spine"] = {lean, -4 * s, side * -3};
    p.euler["Head"] = {-lean * 0.5f, 3 * s, 0};
    // The doubled frequency dips the hips once per step: lowest at phases 0 and 0.5, highest at
    // 0.25 and 0.75, where the legs are furthest apart.
    p.hips = {side * 0.03f * s, kHipsHeight - bob * (0.5f + 0.5f * std::cos(2 * kTau * phase)), 0};
    p.euler["Hips"] = {0, 5 * s, 0};
    return p;
}

float StepCurve(float phase) { return std::max(0.0f, -std::cos(2 * kTau * phase)); }

// The neutral stance the other poses start from and then overwrite bone by bone. Left and right
// mirror each other through the sign of z. The hips keep Pose's default position, so a pose that
// moves them has to set it.
Pose Rest() {
    Pose p;
    p.euler["LeftUpperArm"] = {0, 0, -6};
    p.euler["RightUpperArm"] = {0, 0, 6};
    p.euler["LeftForearm"] = {-10, 0, 0};
    p.euler["RightForearm"] = {-10, 0, 0};
    return p;
}

// Breathing sways spine, head and arms around a constant hunch in degrees. The hunch also bends
// the knees and lowers the hips: 12 gives 3.6 degrees of knee and a drop of 0.024.
Pose Idle(float phase, float breathe, float hunch) {
    Pose p = Rest();
    const float b = std::sin(kTau * phase);
    p.euler["Spine"] = {hunch + breathe * b, 0, 0};
    p.euler["Head"] = {-hunch * 0.6f - breathe * 0.5f * b, 4 * std::sin(kTau * phase * 0.5f + 1), 0};
    p.euler["LeftUpperArm"] = {2 * b, 0, -7 - 1.5f * b};
    p.euler["RightUpperArm"] = {2 * b, 0, 7 + 1.5f * b};
    p.hips = {0, kHipsHeight - 0.01f * (0.5f + 0.5f * b) - hunch * 0.002f, 0};
    p.euler["LeftLowerLeg"] = {hunch * 0.3f, 0, 0};
    p.euler["RightLowerLeg"] = {hunch * 0.3f, 0, 0};
    return p;
}

// A sword stroke of the right arm: raise (phase of windup), strike, follow through.
Pose Swing(float t, Vec3 windup, Vec3 strike, float spineYaw, float lunge) {
    Pose p = Rest();
    // The three weights overlap in time: w has the arm fully wound up at 0.3, s carries it into
    // the strike by 0.55 and holds it to 0.8, and back starts the return at 0.85. The melee events
    // below are placed against these phases, so moving one means checking the other.
    const float w = Path(t, {{0, 0}, {0.3f, 1}, {0.45f, 1}, {1, 1}});
    const float s = Path(t, {{0, 0}, {0.3f, 0}, {0.55f, 1}, {0.8f, 1}, {1, 0.4f}});
    const float back = Path(t, {{0, 0}, {0.85f, 0}, {1, 1}});
    auto lerp3 = [](Vec3 a, Vec3 b, float k) { return Vec3{Mix(a.x, b.x, k), Mix(a.y, b.y, k), Mix(a.z, b.z, k)}; };
    // The strike is blended over the windup, so at s = 1 the windup no longer shows. At t = 0.3
    // the arm is exactly at windup, and from 0.55 to 0.8 exactly at strike.
    Vec3 arm = lerp3(lerp3({0, 0, 6}, windup, w), strike, s);
    // Only half the way back to rest: the clip ends with the arm still partly in the stroke, and
    // the transition out of it covers the remainder.
    arm = lerp3(arm, {0, 0, 6}, back * 0.5f);
    p.euler["RightUpperArm"] = arm;
    p.euler["RightForearm"] = {Mix(-60, -10, s), 0, 0};
    p.euler["LeftUpperArm"] = {-20 * s, 0, -20};
    // The torso starts turned by -spineYaw and unwinds to +spineYaw with the strike, so a negative
    // spineYaw, as in ZuvelCombo2, twists the other way.
    p.euler["Spine"] = {10 * s, Mix(-spineYaw, spineYaw, s) * (1 - back * 0.5f), 0};
    p.euler["LeftUpperLeg"] = {-lunge * s, 0, 0};
    p.euler["RightUpperLeg"] = {lunge * 0.6f * s, 0, 0};
    p.euler["LeftLowerLeg"] = {lunge * 0.8f * s, 0, 0};
    p.hips = {0, kHipsHeight - 0.06f * s, 0.05f * s};
    return p;
}

Pose Flinch(float t, float amount) {
    Pose p = Rest();
    // Fast in, slow out: the full jolt is reached at a fifth of the clip and the remainder eases
    // back to the rest pose, so the clip ends where it can hand over smoothly.
    const float k = Path(t, {{0, 0}, {0.2f, 1}, {1, 0}});
    p.euler["Spine"] = {-amount * k, 0, 6 * k};
    p.euler["Head"] = {-amount * 0.8f * k, 0, 0};
    p.euler["LeftUpperArm"] = {-30 * k, 0, -30 * k - 6};
    p.euler["RightUpperArm"] = {-30 * k, 0, 30 * k + 6};
    p.hips = {0, kHipsHeight - 0.04f * k, -0.06f * k};
    return p;
}

// Falling over backwards; `thrown` flings the body.
Pose FallBack(float t, bool thrown) {
    Pose p = Rest();
    // Smooth clamps, so the body is down at 0.7 (thrown) or 0.8 of the clip and the tilt stays put
    // until the end.
    const float k = Smooth(t / (thrown ? 0.7f : 0.8f));
    p.euler["Hips"] = {-88 * k, 0, thrown ? 10 * k : 0};
    // The factor 1.1 brings the hips to their lowest height of 0.16 slightly before the tilt is
    // complete, at k of about 0.91. A thrown body also travels four times as far back, 1.2 against
    // 0.3.
    p.hips = {0, Mix(kHipsHeight, 0.16f, Smooth(k * 1.1f)), thrown ? -1.2f * k : -0.3f * k};
    p.euler["Spine"] = {-10 * Bump(t, 0, 0.8f), 0, 0};
    p.euler["Head"] = {-20 * k, 15 * k, 0};
    p.euler["LeftUpperArm"] = {-70 * k, 0, -40 * k - 6};
    p.euler["RightUpperArm"] = {-60 * k, 0, 55 * k + 6};
    p.euler["LeftUpperLeg"] = {-30 * Bump(t, 0, 0.9f), 0, -6 * k};
    p.euler["RightUpperLeg"] = {-10 * k, 0, 8 * k};
    p.euler["LeftLowerLeg"] = {40 * Bump(t, 0, 0.9f), 0, 0};
    return p;
}

// Exactly the last sample of ZuvelDeath, so the Dead clip takes over without a visible change.
// Changing FallBack's end pose keeps the two in step.
Pose Lying() { return FallBack(1, false); }

// Recoil runs from 0 (steady aim) to 1 (full kick), which drops the upper arm by 12 degrees and
// bends the forearm by 10 more.
Pose Aim(float recoil) {
    Pose p = Rest();
    p.euler["RightUpperArm"] = {-85 + 12 * recoil, -8, 0};
    p.euler["RightForearm"] = {-5 - 10 * recoil, 0, 0};
    p.euler["LeftUpperArm"] = {-70 + 6 * recoil, 30, 0};
    p.euler["LeftForearm"] = {-30, 0, 0};
    p.euler["Spine"] = {-3 * recoil, 6, 0};
    return p;
}

std::vector<ClipDefinition> Make() {
    std::vector<ClipDefinition> c;
    auto add = [&](std::string name, float length, bool loop, int keys, std::function<Pose(float)> pose,
                   std::vector<ClipEvent> events = {}, std::function<float(float)> footFall = nullptr) {
        // Filled by position, so the order must follow ClipDefinition: footFall comes before
        // events there, while add takes events first because more clips pass them.
        c.push_back({std::move(name), length, loop, keys, std::move(pose), std::move(footFall), std::move(events)});
    };
    // Locomotion of the player (footsteps through the FootFall curve).
    add("Idle", 2.4f, true, 12, [](float t) { return Idle(t, 2.0f, 0); });
    // Idle at twice the phase gives two breaths in the clip. The head yaw is then replaced by a
    // look to one side and the other that starts and ends at 0, with the spine following by 0.3 of
    // it, 13.5 degrees at most.
    add("IdleLookAround", 3.0f, false, 16, [](float t) {
        Pose p = Idle(t * 2, 2.0f, 0);
        p.euler["Head"].y = Path(t, {{0, 0}, {0.25f, 45}, {0.5f, 45}, {0.75f, -40}, {1, 0}});
        p.euler["Spine"].y = 0.3f * p.euler["Head"].y;
        return p;
    });
    add("Walk", 1.0f, true, 16, [](float t) { return Gait(t, 28, 45, 22, 0.035f, 4); }, {}, StepCurve);
    add("Run", 0.66f, true, 16, [](float t) { return Gait(t, 48, 85, 42, 0.07f, 14); }, {}, StepCurve);
    // Running the phase from 1 down to 0 plays the forward gait in reverse, and the negative lean
    // tilts the body back.
    add("WalkBack", 1.1f, true, 16, [](float t) { return Gait(1 - t, 22, 40, 15, 0.03f, -3); }, {}, StepCurve);
    add("StrafeLeft", 0.9f, true, 16, [](float t) { return Gait(t, 26, 30, 8, 0.03f, 3, -1); }, {}, StepCurve);
    add("StrafeRight", 0.9f, true, 16, [](float t) { return Gait(t, 26, 30, 8, 0.03f, 3, 1); }, {}, StepCurve);
    // Two overlapping curves: crouch gathers at 0.25 and releases by 0.45, while tuck starts
    // pulling the legs up at 0.4. The clip ends with the legs still tucked, as it leads into the
    // air rather than back to rest.
    add("Jump", 0.5f, false, 10, [](float t) {
        Pose p = Rest();
        const float crouch = Path(t, {{0, 0}, {0.25f, 1}, {0.45f, 0}, {1, 0.4f}});
        const float tuck = Path(t, {{0, 0}, {0.4f, 0}, {0.7f, 1}, {1, 1}});
        p.hips = {0, kHipsHeight - 0.18f * crouch, 0};
        for (const char* s : {"Left", "Right"}) {
            p.euler[std::string(s) + "UpperLeg"] = {-40 * crouch - 45 * tuck, 0, 0};
            p.euler[std::string(s) + "LowerLeg"] = {80 * crouch + 70 * tuck, 0, 0};
            p.euler[std::string(s) + "Foot"] = {-30 * crouch, 0, 0};
        }
        p.euler["LeftUpperArm"] = {-60 * tuck + 20 * crouch, 0, -25};
        p.euler["RightUpperArm"] = {-60 * tuck + 20 * crouch, 0, 25};
        p.euler["Spine"] = {20 * crouch, 0, 0};
        return p;
    });
    add("JumpRise", 0.6f, true, 8, [](float t) {
        Pose p = Rest();
        p.euler["LeftUpperLeg"] = {-50, 0, 0};
        p.euler["LeftLowerLeg"] = {70, 0, 0};
        p.euler["RightUpperLeg"] = {-20, 0, 0};
        p.euler["RightLowerLeg"] = {40, 0, 0};
        p.euler["LeftUpperArm"] = {-40 + 5 * std::sin(kTau * t), 0, -30};
        p.euler["RightUpperArm"] = {-40 - 5 * std::sin(kTau * t), 0, 30};
        return p;
    });
    add("Fall", 0.6f, true, 8, [](float t) {
        Pose p = Rest();
        const float s = std::sin(kTau * t);
        p.euler["LeftUpperArm"] = {-10 * s, 0, -70 - 10 * s};
        p.euler["RightUpperArm"] = {10 * s, 0, 70 + 10 * s};
        p.euler["LeftUpperLeg"] = {-25 + 8 * s, 0, -5};
        p.euler["RightUpperLeg"] = {-10 - 8 * s, 0, 5};
        p.euler["LeftLowerLeg"] = {35, 0, 0};
        p.euler["RightLowerLeg"] = {25, 0, 0};
        p.euler["Spine"] = {-8, 0, 0};
        return p;
    });
    // Starts with the knees already bent by 0.6 of the full amount, since the clip begins at
    // ground contact, and is deepest at 0.25. Thigh, knee and foot angles (-50, 95, -45) add up to
    // zero, so the feet keep their pitch at every depth.
    add("Land", 0.45f, false, 8, [](float t) {
        Pose p = Rest();
        const float k = Path(t, {{0, 0.6f}, {0.25f, 1}, {1, 0}});
        p.hips = {0, kHipsHeight - 0.25f * k, 0};
        for (const char* s : {"Left", "Right"}) {
            p.euler[std::string(s) + "UpperLeg"] = {-50 * k, 0, 0};
            p.euler[std::string(s) + "LowerLeg"] = {95 * k, 0, 0};
            p.euler[std::string(s) + "Foot"] = {-45 * k, 0, 0};
        }
        p.euler["Spine"] = {25 * k, 0, 0};
        return p;
    });
    add("Hurt", 0.5f, false, 10, [](float t) { return Flinch(t, 25); });
    add("ZuvelDeath", 1.4f, false, 14, [](float t) { return FallBack(t, false); },
        {{0.95f, "Respawn", nullptr}});
    add("Dead", 1.0f, true, 2, [](float) { return Lying(); });
    add("Respawn", 1.2f, false, 12, [](float t) {
        // Rising from a kneel.
        Pose p = Rest();
        const float k = 1 - Smooth(t);
        p.hips = {0, kHipsHeight - 0.45f * k, 0};
        p.euler["LeftUpperLeg"] = {-90 * k, 0, 0};
        p.euler["LeftLowerLeg"] = {90 * k, 0, 0};
        p.euler["RightUpperLeg"] = {10 * k, 0, 0};
        p.euler["RightLowerLeg"] = {120 * k, 0, 0};
        p.euler["RightFoot"] = {-30 * k, 0, 0};
        p.euler["Spine"] = {30 * k, 0, 0};
        p.euler["Head"] = {-20 * k, 0, 0};
        return p;
    }, {{1.0f, "RespawnFinished", nullptr}});
    // Melee combo: four strokes of the right hand; the fourth throws the victim.
    const std::vector<ClipEvent> stroke{{0.05f, "ResetMeleeHits", nullptr}, {0.3f, "MeleeAttackStart", {{"int", 0}}},
                                        {0.7f, "MeleeAttackEnd", nullptr}};
    // The shared events are phases and scale with each clip: hits count from 0.18 to 0.42 s here
    // and from 0.21 to 0.49 s in the 0.7 s ZuvelCombo3. The window opens as Swing's strike begins
    // and closes while it is held.
    add("ZuvelCombo1", 0.6f, false, 12, [](float t) { return Swing(t, {-40, 60, 80}, {-80, -50, 20}, 30, 20); }, stroke);
    add("ZuvelCombo2", 0.6f, false, 12, [](float t) { return Swing(t, {-80, -60, 20}, {-50, 70, 70}, -30, 15); }, stroke);
    add("ZuvelCombo3", 0.7f, false, 14, [](float t) { return Swing(t, {-170, 0, 10}, {-20, 0, 10}, 10, 30); }, stroke);
    add("ZuvelCombo4", 0.9f, false, 18, [](float t) {
        Pose p = Swing(t, {-90, 80, 60}, {-90, -80, 40}, 20, 25);
        // The clamp in Smooth confines the turn to 0.2..0.8 of the clip, and 360 degrees faces the
        // same way as 0. This stroke's MeleeAttackStart carries 1, where the other three carry 0.
        p.euler["Hips"] = {0, 360 * Smooth((t - 0.2f) / 0.6f), 0};  // a spinning finisher
        return p;
    }, {{0.05f, "ResetMeleeHits", nullptr}, {0.35f, "MeleeAttackStart", {{"int", 1}}}, {0.75f, "MeleeAttackEnd", nullptr}});
    // Ranged layer.
    add("RangedIdle", 1.5f, true, 6, [](float t) {
        Pose p = Aim(0);
        p.euler["Spine"].x = std::sin(kTau * t);
        return p;
    });
    // The kick peaks at 0.12 of the clip. With 8 keys the nearest sample falls at 0.125, so the
    // peak is kept; fewer keys could step over it.
    add("Firing", 0.35f, true, 8, [](float t) { return Aim(Path(t, {{0, 0}, {0.12f, 1}, {1, 0}})); },
        // The shot ends well before the exit at 0.95 so the release is seen first, and the exit is
        // instant so no event of the next loop plays while leaving.
        {{0.02f, "RifleAttackStart", nullptr}, {0.75f, "RifleAttackEnd", nullptr}});
    // Starts from an empty Pose instead of Rest, so BuildClip writes rotation tracks for the left
    // arm alone.
    add("AirborneArms", 1.0f, true, 4, [](float t) {
        Pose p;
        p.euler["LeftUpperArm"] = {-20, 0, -35 - 4 * std::sin(kTau * t)};
        p.euler["LeftForearm"] = {-25, 0, 0};
        return p;
    });
    add("TossGrenade", 0.9f, false, 14, [](float t) {
        Pose p = Rest();
        const float wind = Path(t, {{0, 0}, {0.35f, 1}, {0.5f, 0}, {1, 0}});
        const float out = Path(t, {{0, 0}, {0.35f, 0}, {0.5f, 1}, {0.8f, 1}, {1, 0}});
        // The arm first goes back to 50 degrees at phase 0.35, then out pulls it over to -120 by
        // 0.5. ThrowGrenade fires at 0.48, just before the arm is fully out.
        p.euler["RightUpperArm"] = {Mix(Mix(0, 50, wind), -120, out), 0, 20};
        p.euler["RightForearm"] = {-60 * wind - 10, 0, 0};
        p.euler["Spine"] = {-10 * wind + 15 * out, -25 * wind + 20 * out, 0};
        p.euler["LeftUpperArm"] = {-50 * wind, 0, -20};
        return p;
    }, {{0.48f, "ThrowGrenade", nullptr}});
    // Enemies (their footsteps are events: 1 front foot, 0 back foot).
    const std::vector<ClipEvent> steps{{0.25f, "PlayStep", {{"int", 1}}}, {0.75f, "PlayStep", {{"int", 0}}}};
    add("BrakkusIdle", 2.8f, true, 12, [](float t) { return Idle(t, 3.0f, 12); });
    // The step events sit at the phases where StepCurve peaks for the player, here 0.275 s and
    // 0.825 s.
    add("EnemyWalk", 1.1f, true, 16, [](float t) { return Gait(t, 26, 40, 16, 0.04f, 10); }, steps);
    add("EnemyRun", 0.7f, true, 16, [](float t) { return Gait(t, 44, 80, 35, 0.07f, 18); }, steps);
    add("EnemySpotted", 0.7f, false, 10, [](float t) {
        // The hunch starts at 12, the same as in BrakkusIdle, and fades to 0, so the enemy
        // straightens up out of its idle pose.
        Pose p = Idle(t, 3.0f, 12 * (1 - Smooth(t)));
        p.euler["Head"].x = -15 * Bump(t, 0, 1);
        p.euler["RightUpperArm"] = {-40 * Bump(t, 0.2f, 1), 0, 20};
        return p;
    });
    add("EnemyAttack", 0.9f, false, 16, [](float t) {
        Pose p = Swing(t, {-160, 10, 10}, {-30, -10, 10}, 15, 25);
        // Both arms strike together: the left copies the right with z negated, so it opens to its
        // own side. This has to follow Swing, which poses the left arm differently.
        p.euler["LeftUpperArm"] = p.euler["RightUpperArm"];
        p.euler["LeftUpperArm"].z = -p.euler["LeftUpperArm"].z;
        return p;
    }, {{0.5f, "Shoot", nullptr}});
    add("EnemyCooldown", 1.0f, true, 8, [](float t) {
        Pose p = Idle(t, 4.0f, 8);
        p.euler["RightUpperArm"] = {-25, 0, 15};
        return p;
    });
    add("Hit", 0.4f, false, 8, [](float t) { return Flinch(t, 35); });
    add("Thrown", 1.1f, false, 14, [](float t) { return FallBack(t, true); });
    return c;
}

// Each key is a flat array of time, x, y and z.
json VectorKeys(const std::vector<std::pair<float, Vec3>>& keys) {
    json out = json::array();
    for (const auto& [t, v] : keys) out.push_back({t, v.x, v.y, v.z});
    return out;
}

// Limits keys to four decimals, so 0.123456 becomes 0.1235.
float Round(float v) { return std::round(v * 10000.0f) / 10000.0f; }

}  // namespace

// Built on the first call and kept, so the returned reference stays valid and later calls cost
// nothing.
const std::vector<ClipDefinition>& StandardClips() {
    static const std::vector<ClipDefinition> clips = Make();
    return clips;
}

json BuildClip(const ClipDefinition& spec) {
    // A count of zero or less still gives one interval, which keeps the phase division below
    // defined.
    const int n = std::max(spec.keys, 1);
    std::vector<Pose> poses;
    std::vector<float> times;
    // Inclusive on purpose: n intervals need n + 1 samples, and the last falls on the clip's
    // length. Walk, with 16 keys in 1 s, gets 17 keys 0.0625 s apart.
    for (int i = 0; i <= n; ++i) {
        const float phase = static_cast<float>(i) / static_cast<float>(n);
        times.push_back(Round(phase * spec.length));
        poses.push_back(spec.pose(phase));
    }
    // Collected over all samples, because a pose function may set a bone at some phases and not at
    // others.
    std::set<std::string> bones;
    for (const Pose& p : poses)
        for (const auto& [b, e] : p.euler) bones.insert(b);
    json tracks = json::array();
    // Going through the rig gives the tracks its order and full paths. A bone name in a pose that
    // the rig does not have gets no track and raises no error, so a misspelt name simply does not
    // move.
    for (const Bone& bone : Bones()) {
        if (!bones.count(bone.name)) continue;
        std::vector<std::pair<float, Vec3>> keys;
        for (size_t i = 0; i < poses.size(); ++i) {
            auto it = poses[i].euler.find(bone.name);
            // A sample that leaves the bone out counts as zero rotation, so every track has a key
            // at each time.
            Vec3 e = it == poses[i].euler.end() ? Vec3{} : it->second;
            keys.push_back({times[i], {Round(e.x), Round(e.y), Round(e.z)}});
        }
        tracks.push_back({{"path", bone.path}, {"property", "euler"}, {"keys", VectorKeys(keys)}});
    }
    std::vector<std::pair<float, Vec3>> hips;
    for (size_t i = 0; i < poses.size(); ++i)
        hips.push_back({times[i], {Round(poses[i].hips.x), Round(poses[i].hips.y), Round(poses[i].hips.z)}});
    // Written for every clip, even when the pose function never sets the hips; Pose's default
    // position is used then. It stands beside any euler track for the same path.
    tracks.push_back({{"path", "Hips"}, {"property", "position"}, {"keys", VectorKeys(hips)}});

    json clip{{"name", spec.name}, {"length", spec.length}, {"loop", spec.loop}, {"frameRate", 30},
              {"interpolation", "cubic"}, {"tracks", tracks}};
    if (spec.footFall) {
        json keys = json::array();
        // Sampled more finely than the poses because it is read linearly. With 32 steps, samples 8
        // and 24 hit StepCurve's peaks at 0.25 and 0.75 exactly.
        const int m = 32;
        for (int i = 0; i <= m; ++i) {
            const float phase = static_cast<float>(i) / m;
            keys.push_back({Round(phase * spec.length), Round(spec.footFall(phase))});
        }
        clip["parameters"] = json::array({{{"name", "FootFall"}, {"interpolation", "linear"}, {"keys", keys}}});
    }
    if (!spec.events.empty()) {
        json events = json::array();
        for (const ClipEvent& e : spec.events) {
            // The argument's members are merged next to time and function, so EnemyWalk's first
            // step becomes time 0.275, function PlayStep, int 1. A null argument adds nothing, and
            // an argument must not use those two names itself.
            json j{{"time", Round(e.phase * spec.length)}, {"function", e.function}};
            if (e.argument.is_object())
                for (const auto& [k, v] : e.argument.items()) j[k] = v;
            events.push_back(j);
        }
        clip["events"] = events;
    }
    return clip;
}

}  // namespace animgen
