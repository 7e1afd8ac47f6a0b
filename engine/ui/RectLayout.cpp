/*
 * Turns anchors, pivot, offset and size into rectangles by plain arithmetic, keeping no state
 * between calls. LayoutRect joins the size from LayoutSize with the point from
 * LayoutPivotPosition, in the parent's space; LocalRect gives a box whose origin is the pivot. The
 * canvas scale is worked out separately, from the screen size and scaler settings.
 */
#include "engine/ui/RectLayout.h"

namespace engine::ui {

void RectAnchors::SetOffsetMin(Vector2 value) {
    Vector2 delta = value - offsetMin();
    // The opposite corner holds still because the pivot splits the change: with pivot 0.25 and
    // delta 10, the size drops by 10 and the position gains 7.5.
    sizeDelta -= delta;
    anchoredPosition += delta * (Vector2(1, 1) - pivot);
}

void RectAnchors::SetOffsetMax(Vector2 value) {
    Vector2 delta = value - offsetMax();
    sizeDelta += delta;
    anchoredPosition += delta * pivot;
}

Vector2 LayoutSize(Vector2 parentSize, const RectAnchors& spec) {
    return (spec.anchorMax - spec.anchorMin) * parentSize + spec.sizeDelta;
}

Vector2 LayoutPivotPosition(const Rect& parentRect, const RectAnchors& spec) {
    Vector2 anchorLo = parentRect.position() + parentRect.size() * spec.anchorMin;
    Vector2 anchorHi = parentRect.position() + parentRect.size() * spec.anchorMax;
    return anchorLo + (anchorHi - anchorLo) * spec.pivot + spec.anchoredPosition;
}

Rect LayoutRect(const Rect& parentRect, const RectAnchors& spec) {
    Vector2 size = LayoutSize(parentRect.size(), spec);
    Vector2 lo = LayoutPivotPosition(parentRect, spec) - size * spec.pivot;
    return {lo.x, lo.y, size.x, size.y};
}

Rect LocalRect(Vector2 size, Vector2 pivot) {
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

float CanvasScaleFactor(Vector2 screenSize, const ScalerSettings& s) {
    auto sane = [](float f) { return std::isfinite(f) && f > 0.0f ? f : 1.0f; };
    if (s.uiScaleMode == ScaleMode::ConstantPixelSize) return sane(s.scaleFactor);
    Vector2 ref = s.referenceResolution;
    // The negated tests also catch NaN sizes, which fall back to 1.
    if (!(ref.x > 0 && ref.y > 0) || !(screenSize.x > 0 && screenSize.y > 0)) return 1.0f;
    float kx = screenSize.x / ref.x, ky = screenSize.y / ref.y;
    switch (s.screenMatchMode) {
        case ScreenMatchMode::Expand: return sane(std::min(kx, ky));
        case ScreenMatchMode::Shrink: return sane(std::max(kx, ky));
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Interpolate in log space so 0.5 treats doubling width and halving height alike.
            float m = Mathf::Clamp01(s.matchWidthOrHeight);
            // With kx 2, ky 1 and m 0.5 this gives 0.5, so the factor is about 1.41.
            float lg = std::log2(kx) * (1.0f - m) + std::log2(ky) * m;
            return sane(std::exp2(lg));
        }
    }
}

}  // namespace engine::ui
