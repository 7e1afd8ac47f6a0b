#pragma once
// How a canvas's units map to screen pixels: by default the layout is authored for
// 1920 x 1080 and scaled with the screen's width (matchWidthOrHeight picks the axis).
#include "engine/core/Component.h"
#include "engine/ui/RectLayout.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace engine::ui {

class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920, 1080};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;             // ConstantPixelSize
    float referencePixelsPerUnit = 100.0f;

    ScalerSettings settings() const;
    /// Pixels per canvas unit for a screen of this size.
    float ScaleFactorFor(Vector2 screenSize) const { return CanvasScaleFactor(screenSize, settings()); }

    static void Reflect(TypeBuilder<CanvasScaler>& t);
};

}  // namespace engine::ui
