/*
 * Turns a signed drag into a signed look speed through one curve per axis, and offers the curves
 * to other code through static calls. Start puts the component in the shared instance slot and
 * OnDestroy asks for its removal; while the slot is empty the static calls use the default curve.
 * Reflect exchanges the curves as key lists.
 */
#include "player/MobileControlsSettings.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {


namespace {

// Curves in scene files are lists of keys (time, value, in tangent, out tangent).
std::vector<engine::Vector4> KeysOf(const engine::AnimationCurve& curve) {
    std::vector<engine::Vector4> keys;
    for (const engine::Keyframe& k : curve.keys()) keys.emplace_back(k.time, k.value, k.inTangent, k.outTangent);
    return keys;
}

engine::AnimationCurve CurveOf(const std::vector<engine::Vector4>& keys) {
    // An empty list yields the default curve instead of one without keys.
    if (keys.empty()) return MobileControlsSettings::DefaultCurve();
    std::vector<engine::Keyframe> frames;
    // The same field order as in KeysOf; changing one alone would mix up values and tangents on
    // loading.
    for (const engine::Vector4& k : keys) frames.push_back({k.x, k.y, k.z, k.w});
    return engine::AnimationCurve(std::move(frames));
}

}  // namespace

engine::AnimationCurve MobileControlsSettings::DefaultCurve() { return engine::AnimationCurve::EaseInOut(0, 0, 1, 1); }

// The curve sees only the size of the drag, and the sign is put back afterwards: -20 is evaluated
// at 15 and the result negated.
float MobileControlsSettings::GetTouchSpeedForXAxis(float s) const {
    return GetSign(s) * lookSensitivityCurveX.Evaluate(engine::Mathf::Clamp(std::fabs(s), 0.0f, 15.0f));
}

float MobileControlsSettings::GetTouchSpeedForYAxis(float s) const {
    return GetSign(s) * lookSensitivityCurveY.Evaluate(engine::Mathf::Clamp(std::fabs(s), 0.0f, 15.0f));
}

float MobileControlsSettings::EvaluateCurveX(float v) {
    // Built once, on the first call. Unlike the touch-speed methods, this one passes `v` on
    // without clamping or sign handling.
    static const engine::AnimationCurve fallback = DefaultCurve();
    return instance ? instance->lookSensitivityCurveX.Evaluate(v) : fallback.Evaluate(v);
}

float MobileControlsSettings::EvaluateCurveY(float v) {
    static const engine::AnimationCurve fallback = DefaultCurve();
    return instance ? instance->lookSensitivityCurveY.Evaluate(v) : fallback.Evaluate(v);
}

void MobileControlsSettings::Start() { instance.Set(this); }

void MobileControlsSettings::OnDestroy() {
    instance.Clear(this);
}

void MobileControlsSettings::Reflect(engine::TypeBuilder<MobileControlsSettings>& t) {
    t.template Property<std::vector<engine::Vector4>>(
        "lookSensitivityCurveX", [](const MobileControlsSettings& s) { return KeysOf(s.lookSensitivityCurveX); },
        [](MobileControlsSettings& s, const std::vector<engine::Vector4>& k) { s.lookSensitivityCurveX = CurveOf(k); });
    t.template Property<std::vector<engine::Vector4>>(
        "lookSensitivityCurveY", [](const MobileControlsSettings& s) { return KeysOf(s.lookSensitivityCurveY); },
        [](MobileControlsSettings& s, const std::vector<engine::Vector4>& k) { s.lookSensitivityCurveY = CurveOf(k); });
    t.Field("fontSize", &MobileControlsSettings::fontSize);
    t.Field("maxValueX", &MobileControlsSettings::maxValueX);
    t.Field("maxValueY", &MobileControlsSettings::maxValueY);
}

}  // namespace saltmarrow
