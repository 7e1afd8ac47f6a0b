#pragma once
// The look-sensitivity response curves of the touch controls: a drag's speed
// (0..1 after clamping) maps to a share of the look sensitivity.
#include "engine/animation/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class MobileControlsSettings : public engine::Component {
public:
    static inline engine::InstanceSlot<MobileControlsSettings> instance;

    engine::AnimationCurve lookSensitivityCurveX = DefaultCurve();
    engine::AnimationCurve lookSensitivityCurveY = DefaultCurve();
    int fontSize = 60;
    float maxValueX = 0;
    float maxValueY = 0;

    /// sign(s) x curveX(clamp(|s|, 0, 15)).
    float GetTouchSpeedForXAxis(float s) const;
    float GetTouchSpeedForYAxis(float s) const;
    /// +1 for s >= 0, else -1.
    static float GetSign(float s) { return s >= 0 ? 1.0f : -1.0f; }

    /// The ease-in-out curve from (0, 0) to (1, 1) both curves start as.
    static engine::AnimationCurve DefaultCurve();
    /// The live settings' curve, or the default one when there are no settings.
    static float EvaluateCurveX(float v);
    static float EvaluateCurveY(float v);

    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<MobileControlsSettings>& t);
};

}  // namespace saltmarrow
