// Curves, clips and what the animator samples from them.
#include "AnimationTestSupport.h"

#include "engine/core/Debug.h"

#include <gtest/gtest.h>

using namespace engine;
using animtest::H;
using nlohmann::json;

namespace {

// Builds curves and clips from literals or inline JSON, samples them at chosen times and compares
// the results with values worked out by hand. The tests climb from a single curve, through loading
// and saving a clip, to the pose that an AnimatorPlayback computes from the kRig controller, and
// end with the blend weight function on its own. In the pose tests, parameters and layer weights
// are set first and Update is called next, because the pose and root motion read afterwards are
// those of the last Update. Each test makes its own objects, so the tests do not depend on their
// order.
TEST(AnimationCurve, InterpolationModesAndClamping) {
    // The keys rise from 0 to 10 and fall back, so 0.5 and 1.5 both sit halfway along a segment
    // and give 5. Times outside the keys, -1 and 3, hold the value of the nearest end key.
    AnimationCurve linear({{0, 0}, {1, 10}, {2, 0}}, CurveInterpolation::Linear);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1), 0);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f), 5);
    EXPECT_FLOAT_EQ(linear.Evaluate(1.5f), 5);
    EXPECT_FLOAT_EQ(linear.Evaluate(3), 0);

    // Constant mode holds the left key until the next one is reached: 0.99 still gives 1, and
    // exactly 1 already gives 2.
    AnimationCurve step({{0, 1}, {1, 2}}, CurveInterpolation::Constant);
    EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_FLOAT_EQ(step.Evaluate(1), 2);

    // Flat tangents: slow start and end, exact midpoint by symmetry.
    AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
    // A cubic from 0 to 1 with zero slope at both ends is 3t² - 2t³, which gives 0.028 at 0.1 and
    // 0.972 at 0.9.
    EXPECT_LT(ease.Evaluate(0.1f), 0.1f);
    EXPECT_GT(ease.Evaluate(0.9f), 0.9f);

    // Explicit tangents: a straight line through cubic keys stays straight.
    AnimationCurve line({{0, 0, 2, 2}, {1, 2, 2, 2}}, CurveInterpolation::Cubic);
    // Both tangents equal the slope between the keys, 2 over one second, so a quarter of the way
    // gives 0.5.
    EXPECT_NEAR(line.Evaluate(0.25f), 0.5f, 1e-6f);
}

TEST(AnimationCurve, SmoothLoopHasNoKinkAtTheSeam) {
    // The first and last key share the value 0, so the curve can loop without a jump and only the
    // slopes have to be matched.
    AnimationCurve c({{0, 0}, {0.25f, 1}, {0.5f, 0}, {0.75f, -1}, {1, 0}}, CurveInterpolation::Cubic);
    c.SmoothTangents(true);
    EXPECT_FLOAT_EQ(c.keys().front().outTangent, c.keys().back().inTangent);
    // The key before the seam is -1 and the key after it is 1, so a slope taken across the seam
    // must rise. Without this check, two flat tangents would pass as equal.
    EXPECT_GT(c.keys().front().outTangent, 0);
}

TEST(AnimationCurve, JsonKeysAndBadShapes) {
    AnimationCurve c;
    std::string error;
    // A key may be a [time, value] pair or an object with t and v, and one list may mix both. The
    // keys here are (0, 1) and (1, 3), hence 2 in the middle.
    EXPECT_TRUE(CurveFromJson(json::parse(R"([[0, 1], {"t": 1, "v": 3}])"), CurveInterpolation::Linear, false, c, &error));
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 2);
    EXPECT_FALSE(CurveFromJson(json::parse(R"([[0, "x"]])"), CurveInterpolation::Linear, false, c, &error));
    // The message gives the position of the bad key in the list, counted from 0.
    EXPECT_NE(error.find("key 0"), std::string::npos);
    // The object would do as a single key, but the outer value has to be a list of keys.
    EXPECT_FALSE(CurveFromJson(json::parse(R"({"t": 0})"), CurveInterpolation::Linear, false, c, &error));
}

TEST(AnimationClip, LoadsTracksAndWarnsAboutWhatItCannotUse) {
    // The capture has to exist before the clip is parsed, because the warnings are raised during
    // FromJson.
    LogCapture log(LogLevel::Warning);
    auto clip = AnimationClip::FromJson(json::parse(R"({
      "name": "Wave", "length": 1, "loop": true, "interpolation": "linear", "colour": "red",
      "tracks": [
        {"path": "Hips/Torso/RightArm", "property": "euler", "keys": [[0, 0, 0, 0], [0.5, 0, 0, 90], [1, 0, 0, 0]]},
        {"path": "Hips", "property": "position", "keys": [[0, 0, 1, 0], [1, 0, 2, 0]]},
        {"path": "Hips", "property": "rotation", "keys": [[0, 0, 0, 0, 1], [1, 0, 0.7071068, 0, 0.7071068]]},
        {"path": "Hips", "property": "wobble", "keys": []},
        {"path": "Head", "property": "scale", "keys": [[0, 1]]}
      ],
      "events": [{"time": 0.5, "function": "Wave", "string": "hello"}, {"time": 4, "function": "Late"}, {"time": 0.1}]
    })"), "Wave.clip.json");
    // Five tracks leave two bones: tracks with the same path share one BoneTrack, and Head gets
    // none because its only track has a key with one component where scale needs three.
    ASSERT_EQ(clip->bones.size(), 2u);
    const BoneTrack* arm = clip->FindBone("Hips/Torso/RightArm");
    ASSERT_NE(arm, nullptr);
    // The arm turns from 0 to 90 degrees between 0 and 0.5 s, so 0.25 s gives 45.
    const Vector3 e = Quat::EulerAngles(arm->rotation.Evaluate(0.25f));
    EXPECT_NEAR(e.z, 45, 1e-3f);
    const BoneTrack* hips = clip->FindBone("Hips");
    EXPECT_TRUE(hips->hasPosition && hips->hasRotation && !hips->hasScale);
    EXPECT_NEAR(hips->position.Evaluate(0.5f).y, 1.5f, 1e-6f);
    // Rotation keys are time, x, y, z, w. A y and w of 0.7071068 is 90 degrees about Y, so halfway
    // is 45.
    EXPECT_NEAR(Quat::EulerAngles(hips->rotation.Evaluate(0.5f)).y, 45, 1e-2f);

    // The event without a function name is dropped, while the one at 4 s is kept and moved to the
    // clip's end.
    ASSERT_EQ(clip->events.size(), 2u);
    EXPECT_EQ(clip->events[0].argument, AnimationEventArgument::String);
    EXPECT_EQ(clip->events[0].stringParameter, "hello");
    EXPECT_FLOAT_EQ(clip->events[1].time, 1.0f);  // clamped into the clip

    for (const char* what : {"wobble", "Head.scale", "no function name", "('Late') lies outside", "'colour'"})
        EXPECT_TRUE(log.Contains(what, LogLevel::Warning)) << what;
}

TEST(AnimationClip, JsonRoundTrip) {
    auto clip = AnimationClip::FromJson(json::parse(R"({
      "name": "Step", "length": 0.5, "loop": true,
      "tracks": [{"path": "Hips", "property": "euler", "keys": [[0, 0, 0, 0], [0.25, 10, 0, 0], [0.5, 0, 0, 0]]}],
      "parameters": [{"name": "FootFall", "keys": [[0, 0], [0.25, 1]]}],
      "rootMotion": {"position": [[0, 0, 0, 0], [0.5, 0, 0, 1]]},
      "events": [{"time": 0.25, "function": "PlayStep", "int": 1}]})"), "Step");
    auto again = AnimationClip::FromJson(clip->ToJson(), "copy");
    // The name stored in the JSON wins over the "copy" passed to FromJson.
    EXPECT_EQ(again->name, "Step");
    EXPECT_TRUE(again->loop);
    ASSERT_EQ(again->bones.size(), 1u);
    // 0.1 and 0.3 lie between keys, so the shape of the curve has to survive the round trip as
    // well as the key values.
    for (float t : {0.0f, 0.1f, 0.3f})
        EXPECT_NEAR(again->bones[0].rotation.Evaluate(t).x, clip->bones[0].rotation.Evaluate(t).x, 1e-6f);
    EXPECT_NEAR(again->parameters[0].curve.Evaluate(0.1f), clip->parameters[0].curve.Evaluate(0.1f), 1e-6f);
    EXPECT_TRUE(again->rootMotion.hasPosition);
    ASSERT_EQ(again->events.size(), 1u);
    EXPECT_EQ(again->events[0].intParameter, 1);
}

TEST(AnimationClip, HopelessInputGivesAnEmptyClip) {
    LogCapture log(LogLevel::Warning);
    // A top-level value of the wrong kind still yields a clip object, only an empty one, whereas
    // Load returns null for a file it cannot open. Callers of Load therefore have to test the
    // pointer.
    auto clip = AnimationClip::FromJson(json::array({1, 2}), "junk");
    EXPECT_TRUE(clip->bones.empty());
    EXPECT_TRUE(log.Contains("junk"));
    EXPECT_EQ(AnimationClip::Load("/nonexistent/clip.json"), nullptr);
}

// Pose sampling through a controller: blends, layers, masks and root motion.
const char* kRig = R"({
  "parameters": [{"name": "Speed", "type": "float"}, {"name": "Turn", "type": "float"}, {"name": "Go", "type": "trigger"}],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true, "interpolation": "linear",
     "tracks": [{"path": "Hips", "property": "position", "keys": [[0, 0, 1, 0], [1, 0, 1, 0]]},
                {"path": "Hips/Arm", "property": "euler", "keys": [[0, 0, 0, 0], [1, 0, 0, 0]]}]},
    {"name": "Run", "length": 1, "loop": true, "interpolation": "linear",
     "tracks": [{"path": "Hips", "property": "position", "keys": [[0, 0, 3, 0], [1, 0, 3, 0]]},
                {"path": "Hips/Arm", "property": "euler", "keys": [[0, 0, 0, 90], [1, 0, 0, 90]]}],
     "rootMotion": {"position": [[0, 0, 0, 0], [1, 0, 0, 4]]}},
    {"name": "Left", "length": 1, "loop": true, "tracks": [{"path": "Hips", "property": "position", "keys": [[0, -1, 1, 0], [1, -1, 1, 0]]}]},
    {"name": "Right", "length": 1, "loop": true, "tracks": [{"path": "Hips", "property": "position", "keys": [[0, 1, 1, 0], [1, 1, 1, 0]]}]},
    {"name": "Aim", "length": 1, "loop": true, "tracks": [{"path": "Hips/Arm", "property": "euler", "keys": [[0, 0, 0, -90], [1, 0, 0, -90]]},
                                                          {"path": "Hips", "property": "position", "keys": [[0, 0, 9, 0], [1, 0, 9, 0]]}]}
  ],
  "layers": [
    {"name": "Base Layer", "stateMachine": {"defaultState": "Move", "states": [
      {"name": "Move", "motion": {"blendTree": {"type": "1d", "parameter": "Speed", "children": [
        {"motion": "Idle", "threshold": 0}, {"motion": "Run", "threshold": 1}]}}},
      {"name": "Strafe", "motion": {"blendTree": {"type": "2d", "parameters": ["Turn", "Speed"], "children": [
        {"motion": "Idle", "position": [0, 0]}, {"motion": "Left", "position": [-1, 0]}, {"motion": "Right", "position": [1, 0]}]}}}
    ]}},
    {"name": "Upper", "weight": 0.5, "mask": ["Hips/Arm"], "stateMachine": {"states": [{"name": "Aim", "motion": "Aim"}]}}
  ]
})";

float ArmAngle(const AnimatorPlayback& p) {
    const int arm = 1;  // bone slots in order of first appearance: Hips, Hips/Arm
    // An angle reported as 270 becomes -90, and one just under 360 becomes a small negative
    // number, so comparisons near 0 work.
    float z = Quat::EulerAngles(p.poseRotations()[arm]).z;
    return z > 180 ? z - 360 : z;
}

TEST(AnimatorPose, BlendTreesLayersAndMasks) {
    auto controller = animtest::Controller(kRig);
    // This order fixes the slot numbers used below: 0 is Hips and 1 is Hips/Arm.
    ASSERT_EQ(controller->bindings().bonePaths, (std::vector<std::string>{"Hips", "Hips/Arm"}));
    AnimatorPlayback p(controller);
    // The upper layer loads with weight 0.5, so it is silenced to measure the base layer's blend
    // alone.
    p.SetLayerWeight(1, 0);
    p.SetFloat(H("Speed"), 0.5f);
    p.Update(0.1f);
    EXPECT_NEAR(p.posePositions()[0].y, 2.0f, 1e-5f);  // halfway between idle (1) and run (3)
    EXPECT_NEAR(ArmAngle(p), 45, 1e-2f);

    // The masked upper layer moves the arm by its weight but never the hips.
    p.SetLayerWeight(1, 0.5f);
    p.SetFloat(H("Speed"), 1);
    p.Update(0.1f);
    // The Aim clip puts the hips at 9. If the mask let that through at half weight, this would
    // read 6.
    EXPECT_NEAR(p.posePositions()[0].y, 3.0f, 1e-5f);
    EXPECT_NEAR(ArmAngle(p), 0, 1e-2f);  // 90 halfway to -90

    p.Play(H("Strafe"));
    p.SetFloat(H("Turn"), 0.5f);
    p.SetFloat(H("Speed"), 0);
    p.Update(0.1f);
    // Turn 0.5 with Speed 0 lies midway between Idle at (0, 0) and Right at (1, 0), so x is half
    // of Right's 1.
    EXPECT_NEAR(p.posePositions()[0].x, 0.5f, 1e-5f);
}

TEST(AnimatorPose, RootMotionDeltasFollowTheClipAcrossLoops) {
    auto controller = animtest::Controller(kRig);
    AnimatorPlayback p(controller);
    p.SetFloat(H("Speed"), 1);
    p.Update(0.25f);
    EXPECT_TRUE(p.hasRootMotion());
    EXPECT_NEAR(p.rootDeltaPosition().z, 1.0f, 1e-4f);
    p.Update(1.5f);  // wraps: 1.5 s of a 4 m/s cycle
    // The delta covers one Update only. Time runs from 0.25 to 1.75, and 1.5 s at 4 per second is
    // 6; subtracting the sampled positions without counting the wrap would give 3 - 1 = 2.
    EXPECT_NEAR(p.rootDeltaPosition().z, 6.0f, 1e-3f);
    p.SetFloat(H("Speed"), 0.5f);
    p.Update(0.25f);
    EXPECT_NEAR(p.rootDeltaPosition().z, 0.5f, 1e-4f);  // half weight on the moving clip
}

TEST(GradientBand, WeightsSumToOneAndHitSamplesExactly) {
    std::vector<Vector2> pts{{0, 0}, {-1, 0}, {1, 0}, {0, 1}};
    std::vector<float> w;
    GradientBandWeights(pts, {1, 0}, w);
    // Weights come back in the order of the points, and the query equals point 2, which therefore
    // takes all the weight.
    EXPECT_NEAR(w[2], 1, 1e-6f);
    GradientBandWeights(pts, {0.3f, 0.4f}, w);
    float sum = 0;
    for (float v : w) {
        EXPECT_GE(v, 0);
        sum += v;
    }
    // The vector still held the first call's weights, so a sum of 1 also shows that the second
    // call replaced them.
    EXPECT_NEAR(sum, 1, 1e-5f);
}

}  // namespace
