/*
 * Checks the pure maths under the UI: rectangles from anchors, canvas scale factors and 2D
 * transforms. Each test builds plain values, calls one function or a short chain, and compares
 * floats within a small tolerance, so no scene, canvas or window is needed. The rectangle tests
 * use coordinates with y growing upwards, which is why a top-left anchor is (0, 1) and offsets
 * below the top edge are negative.
 */
#include "engine/ui/Affine2D.h"
#include "engine/ui/RectLayout.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::ui;

namespace {

// One row of the table: lay out spec inside parent and compare with expected. The text in what is
// printed on failure, since the loop would not otherwise tell which row broke.
struct LayoutCase {
    const char* what;
    Rect parent;
    RectAnchors spec;
    Rect expected;
};

// Uses EXPECT rather than ASSERT, so one bad side does not hide the other three or the rows that
// follow.
void ExpectRect(const Rect& r, const Rect& e, const char* what) {
    EXPECT_NEAR(r.x, e.x, 1e-3f) << what;
    EXPECT_NEAR(r.y, e.y, 1e-3f) << what;
    EXPECT_NEAR(r.width, e.width, 1e-3f) << what;
    EXPECT_NEAR(r.height, e.height, 1e-3f) << what;
}

RectAnchors Spec(Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size, Vector2 pivot) {
    RectAnchors s;
    s.anchorMin = aMin;
    s.anchorMax = aMax;
    s.anchoredPosition = pos;
    s.sizeDelta = size;
    s.pivot = pivot;
    return s;
}

}  // namespace

TEST(UiRectLayout, AnchorPivotOffsetTable) {
    const Rect hd(0, 0, 1920, 1080);
    const Rect phone(0, 0, 2400, 1080);
    const Rect offsetParent(100, 50, 400, 200);
    // Size is the anchor box plus sizeDelta; the pivot picks a point in the anchor box,
    // anchoredPosition moves it, and the rect hangs from it by the same pivot. The top bar on the
    // phone: width 2400 - 100 = 2300, pivot x 1200, so x = 1200 - 1150 = 50; top 1080 - 50 = 1030,
    // so y = 1030 - 70 = 960. A negative size is kept, not clamped: 1920 - 2000 = -80, and x = 960
    // + 40 = 1000.
    const LayoutCase cases[] = {
        {"centred fixed size", hd, Spec({.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {.5f, .5f}), {860, 490, 200, 100}},
        {"centred, moved", hd, Spec({.5f, .5f}, {.5f, .5f}, {10, -20}, {200, 100}, {.5f, .5f}), {870, 470, 200, 100}},
        {"pivot lower-left at centre", hd, Spec({.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {0, 0}), {960, 540, 200, 100}},
        {"top-left corner, pivot top-left", hd, Spec({0, 1}, {0, 1}, {20, -30}, {300, 80}, {0, 1}), {20, 970, 300, 80}},
        {"bottom-right corner", hd, Spec({1, 0}, {1, 0}, {-10, 10}, {100, 50}, {1, 0}), {1810, 10, 100, 50}},
        {"stretch full, no margins", hd, Spec({0, 0}, {1, 1}, {0, 0}, {0, 0}, {.5f, .5f}), {0, 0, 1920, 1080}},
        {"stretch full, 10 px margins", hd, Spec({0, 0}, {1, 1}, {0, 0}, {-20, -20}, {.5f, .5f}), {10, 10, 1900, 1060}},
        {"stretch horizontally, top bar", phone, Spec({0, 1}, {1, 1}, {0, -50}, {-100, 70}, {.5f, 1}),
         {50, 960, 2300, 70}},
        {"anchor box, pivot weights the box", hd, Spec({.25f, .25f}, {.75f, .75f}, {0, 0}, {0, 0}, {0, 0}),
         {480, 270, 960, 540}},
        {"negative size (inverted margins)", hd, Spec({0, 0}, {1, 1}, {0, 0}, {-2000, 0}, {.5f, .5f}),
         {1000, 0, -80, 1080}},
        {"parent with an offset", offsetParent, Spec({0, 0}, {0, 0}, {5, 5}, {10, 10}, {0, 0}), {105, 55, 10, 10}},
        {"parent with an offset, stretched", offsetParent, Spec({0, 0}, {1, .5f}, {0, 0}, {0, 0}, {.5f, .5f}),
         {100, 50, 400, 100}},
    };
    for (const auto& c : cases) ExpectRect(LayoutRect(c.parent, c.spec), c.expected, c.what);
}

TEST(UiRectLayout, OffsetsAreCornerDistancesAndSettersMoveOneCorner) {
    // The console bar: anchors across the top, offsets (50,-135) and (-50,-65).
    RectAnchors s = Spec({0, 1}, {1, 1}, {0, 0}, {100, 100}, {.5f, .5f});
    // The setters rewrite size and position together. After both calls the size delta is (-50 -
    // 50, -65 + 135) = (-100, 70), so the bar keeps its 70 units of height while its width follows
    // the screen.
    s.SetOffsetMin({50, -135});
    s.SetOffsetMax({-50, -65});
    EXPECT_NEAR(s.offsetMin().x, 50, 1e-4f);
    EXPECT_NEAR(s.offsetMin().y, -135, 1e-4f);
    EXPECT_NEAR(s.offsetMax().x, -50, 1e-4f);
    EXPECT_NEAR(s.offsetMax().y, -65, 1e-4f);
    for (Rect screen : {Rect(0, 0, 1920, 1080), Rect(0, 0, 1280, 720), Rect(0, 0, 800, 1200)}) {
        Rect r = LayoutRect(screen, s);
        EXPECT_NEAR(r.x, 50, 1e-3f);
        EXPECT_NEAR(r.width, screen.width - 100, 1e-3f);
        EXPECT_NEAR(r.height, 70, 1e-3f);
        EXPECT_NEAR(r.yMax(), screen.height - 65, 1e-3f);
    }
    // Moving one corner leaves the other where it was, whatever the pivot.
    RectAnchors p = Spec({.2f, .2f}, {.6f, .9f}, {13, -7}, {40, 30}, {.3f, .8f});
    // The upper corner starts at (13 + 0.7 * 40, -7 + 0.2 * 30) = (41, -1). Setting the lower one
    // to (-5, 9) puts it above that, so the height delta becomes -10, which the setters must carry
    // through unclamped.
    Vector2 keepMax = p.offsetMax();
    p.SetOffsetMin({-5, 9});
    EXPECT_NEAR(p.offsetMax().x, keepMax.x, 1e-4f);
    EXPECT_NEAR(p.offsetMax().y, keepMax.y, 1e-4f);
    EXPECT_NEAR(p.offsetMin().x, -5, 1e-4f);
    Vector2 keepMin = p.offsetMin();
    p.SetOffsetMax({3, 4});
    EXPECT_NEAR(p.offsetMin().x, keepMin.x, 1e-4f);
    EXPECT_NEAR(p.offsetMin().y, keepMin.y, 1e-4f);
}

TEST(UiRectLayout, CanvasScalerAcrossScreenSizes) {
    struct Case { Vector2 screen; ScreenMatchMode mode; float match; float expected; };
    // The expected values rest on a default reference of 1920x1080. For 2400x1080 the ratios are
    // 1.25 and 1: match 0 takes the width, match 1 the height, Expand the smaller and Shrink the
    // larger. At 3840x1080 the ratios 2 and 1 blend to 1.414, where a linear mean would give 1.5.
    const Case cases[] = {
        {{1920, 1080}, ScreenMatchMode::MatchWidthOrHeight, 0, 1},
        {{1280, 720}, ScreenMatchMode::MatchWidthOrHeight, 0, 2.0f / 3.0f},
        {{3840, 2160}, ScreenMatchMode::MatchWidthOrHeight, 1, 2},
        {{2400, 1080}, ScreenMatchMode::MatchWidthOrHeight, 1, 1},  // wide phone, follow height
        {{2400, 1080}, ScreenMatchMode::MatchWidthOrHeight, 0, 1.25f},
        {{3840, 1080}, ScreenMatchMode::MatchWidthOrHeight, 0.5f, std::sqrt(2.0f)},  // log-space blend
        {{2400, 1080}, ScreenMatchMode::Expand, 0, 1},
        {{2400, 1080}, ScreenMatchMode::Shrink, 0, 1.25f},
        {{0, 0}, ScreenMatchMode::MatchWidthOrHeight, 0, 1},  // minimised window: no division by zero
    };
    for (const auto& c : cases) {
        ScalerSettings s;
        s.screenMatchMode = c.mode;
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(CanvasScaleFactor(c.screen, s), c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y;
    }
    ScalerSettings constant;
    constant.uiScaleMode = ScaleMode::ConstantPixelSize;
    constant.scaleFactor = 2;
    EXPECT_FLOAT_EQ(CanvasScaleFactor({640, 480}, constant), 2);
    // A negative factor falls back to 1 instead of mirroring the canvas.
    constant.scaleFactor = -1;
    EXPECT_FLOAT_EQ(CanvasScaleFactor({640, 480}, constant), 1);
    // A zero reference width would make the width ratio a division by zero; the result is 1 here
    // too.
    ScalerSettings broken;
    broken.referenceResolution = {0, 1080};
    EXPECT_FLOAT_EQ(CanvasScaleFactor({1920, 1080}, broken), 1);
}

TEST(UiAffine2D, RotatedScaledMapAndInverse) {
    // The right-hand factor acts first, so the outer translation is neither rotated nor scaled.
    // Swapping the operands would change the result.
    Affine2D m = Affine2D::Translation({100, 50}) *
                 Affine2D::FromTRS({10, 0}, Quat::Euler(0, 0, 90), {2, 3, 1});
    Vector2 p = m.Apply({1, 1});
    // Scale (2,3) then 90 degrees about z: (1,1) -> (2,3) -> (-3,2); then +(10,0) +(100,50).
    EXPECT_NEAR(p.x, 107, 1e-4f);
    EXPECT_NEAR(p.y, 52, 1e-4f);
    auto inv = m.Inverse();
    // Inverse returns an empty result for a transform that cannot be undone, so it has to be
    // tested before it is dereferenced.
    ASSERT_TRUE(inv);
    Vector2 back = inv->Apply(p);
    EXPECT_NEAR(back.x, 1, 1e-4f);
    EXPECT_NEAR(back.y, 1, 1e-4f);
    // Edge-on (scaled to zero) has no inverse: it cannot be hit.
    EXPECT_FALSE(Affine2D::FromTRS({0, 0}, Quat::identity(), {0, 1, 1}).Inverse());
}
