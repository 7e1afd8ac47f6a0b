#pragma once
// Anchor/pivot layout: where a rectangle sits inside its parent's rectangle.
//
// The anchors are normalised points of the parent rect (min = lower-left corner of the
// anchor box, max = upper-right). The element's size is the anchor box's size plus
// sizeDelta; its pivot lands at the pivot-weighted point of the anchor box plus
// anchoredPosition. offsetMin/offsetMax are the distances of the element's corners from
// the anchor box's corners, an equivalent view of anchoredPosition + sizeDelta.
#include "engine/render/Rect.h"
#include "engine/serialize/EnumNames.h"

namespace engine::ui {

struct RectAnchors {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 pivot{0.5f, 0.5f};

    Vector2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 offsetMax() const { return anchoredPosition + sizeDelta * (Vector2(1, 1) - pivot); }
    /// Moves the lower-left corner only; the upper-right corner stays where it was.
    void SetOffsetMin(Vector2 value);
    /// Moves the upper-right corner only; the lower-left corner stays where it was.
    void SetOffsetMax(Vector2 value);
};

/// Size of the element for a parent of the given size.
Vector2 LayoutSize(Vector2 parentSize, const RectAnchors& spec);
/// Pivot position of the element, in the same space as `parentRect`.
Vector2 LayoutPivotPosition(const Rect& parentRect, const RectAnchors& spec);
/// The element's rectangle, in the same space as `parentRect`.
Rect LayoutRect(const Rect& parentRect, const RectAnchors& spec);
/// The element's rectangle in its own space, whose origin is the pivot.
Rect LocalRect(Vector2 size, Vector2 pivot);

/// How a canvas maps its reference resolution to the real screen.
enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

struct ScalerSettings {
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1920, 1080};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.0f;  // 0 = follow the width, 1 = follow the height
    float scaleFactor = 1.0f;         // used by ConstantPixelSize
};

/// Screen pixels per canvas unit. Always positive and finite (bad settings fall back to 1).
float CanvasScaleFactor(Vector2 screenSize, const ScalerSettings& settings);

}  // namespace engine::ui

ENGINE_ENUM_NAMES(engine::ui::ScaleMode, {engine::ui::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                  {engine::ui::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"})
ENGINE_ENUM_NAMES(engine::ui::ScreenMatchMode,
                  {engine::ui::ScreenMatchMode::MatchWidthOrHeight, "MatchWidthOrHeight"},
                  {engine::ui::ScreenMatchMode::Expand, "Expand"}, {engine::ui::ScreenMatchMode::Shrink, "Shrink"})
