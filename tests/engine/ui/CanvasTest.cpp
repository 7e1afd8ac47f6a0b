/*
 * Builds small canvases and checks where their elements land on screen and what they add to the
 * overlay draw list. Layout tests compare rects after a change of resolution. Drawing tests call
 * Canvas::DrawAll on a list, sort its batches, and follow batch to index to vertex to read
 * colours, positions and uvs. Screen y grows upwards, so the top edge is at the screen height.
 */
#include "UiTestScene.h"

#include "engine/core/Debug.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {
class UiCanvases : public UiScene {};

// Compares with a tolerance of 0.01, since scaled layout is floating-point work; the text tells
// which case failed.
void ExpectRect(const Rect& r, const Rect& e, const std::string& what) {
    EXPECT_NEAR(r.x, e.x, 0.01f) << what;
    EXPECT_NEAR(r.y, e.y, 0.01f) << what;
    EXPECT_NEAR(r.width, e.width, 0.01f) << what;
    EXPECT_NEAR(r.height, e.height, 0.01f) << what;
}

TEST_F(UiCanvases, ScaledLayoutOnSeveralScreens) {
    Canvas* canvas = MakeCanvas("HUD", 0);
    // A 300x80 panel 20 units in from the top-right corner, with a child filling it minus 10.
    GameObject* panel = CreateUiObject("Panel", canvas->transform());
    auto* p = panel->GetComponent<RectTransform>();
    // Both anchors sit on the parent's top-right corner, so sizeDelta is the panel's full size.
    // With the pivot on the same corner, anchoredPosition is the gap between the two corners.
    p->anchorMin = p->anchorMax = {1, 1};
    p->pivot = {1, 1};
    p->anchoredPosition = {-20, -20};
    p->sizeDelta = {300, 80};
    GameObject* inner = CreateUiObject("Inner", panel->transform());
    auto* in = inner->GetComponent<RectTransform>();
    // Anchors at opposite corners stretch the child with its parent, and the offsets become
    // insets: 300x80 less 10 on each side is 280x60.
    in->anchorMin = {0, 0};
    in->anchorMax = {1, 1};
    in->SetOffsetMin({10, 10});
    in->SetOffsetMax({-10, -10});

    struct Case { int w, h; float match; };
    for (Case c : {Case{1920, 1080, 0}, Case{1280, 720, 0}, Case{2400, 1080, 0}, Case{2400, 1080, 1},
                   Case{800, 1280, 0.5f}}) {
        Screen::SetResolution(c.w, c.h, false);
        canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
        // Read after the resolution and the match value are set, as it depends on both. The
        // expected rects are built from it, so they check the layout at whatever scale results.
        float s = canvas->scaleFactor();
        std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
        // The canvas rect is in canvas units around a central pivot. With a scale of 1 at
        // 1920x1080 it would be (-960, -540, 1920, 1080).
        ExpectRect(canvas->GetComponent<RectTransform>()->rect(), Rect(-c.w / s / 2, -c.h / s / 2, c.w / s, c.h / s),
                   what + " canvas");
        // The left edge is 300 + 20 = 320 units from the right side and the bottom edge 80 + 20 =
        // 100 from the top. At 1920x1080 and scale 1 that is (1600, 980, 300, 80).
        ExpectRect(p->screenRect(), Rect(c.w - 320 * s, c.h - 100 * s, 300 * s, 80 * s), what + " panel");
        ExpectRect(in->screenRect(), Rect(c.w - 310 * s, c.h - 90 * s, 280 * s, 60 * s), what + " inner");
        EXPECT_EQ(events->ObjectAt({c.w - 30 * s, c.h - 30 * s}), nullptr);  // no graphic: nothing to hit
    }
}

TEST_F(UiCanvases, DrawsInSortingOrderWithGroupAlphaAndClipping) {
    // The top canvas is made first, so creation order alone would draw it in the wrong place.
    Canvas* top = MakeCanvas("Top", 10);
    Canvas* bottom = MakeCanvas("Bottom", -5);
    Image* a = MakeImage("A", top->transform(), 0, 0, 100, 100);
    a->color = Color::red();
    Image* b = MakeImage("B", bottom->transform(), 0, 0, 100, 100);
    b->color = Color::blue();
    auto* group = bottom->gameObject()->AddComponent<CanvasGroup>();
    // The group's alpha multiplies that of the images below it: opaque blue is drawn at 1 * 0.5 =
    // 0.5.
    group->alpha = 0.5f;
    GameObject* mask = MakeRect("Mask", bottom->transform(), 500, 500, 50, 50);
    mask->AddComponent<RectMask2D>();
    MakeImage("Clipped", mask->transform(), 0, 0, 200, 200);
    MakeImage("Offscreen", bottom->transform(), 5000, 5000, 10, 10);  // culled

    OverlayDrawList list;
    Canvas::DrawAll(list);
    auto batches = list.SortedBatches();
    // The clipped image needs its own batch because of its scissor, and the offscreen one leaves
    // none.
    ASSERT_EQ(batches.size(), 3u);  // blue, clipped, red
    EXPECT_EQ(batches[0].sortingOrder, -5);
    EXPECT_EQ(batches[2].sortingOrder, 10);
    const auto& v = list.vertices();
    const auto& idx = list.indices();
    Color first = v[idx[batches[0].firstIndex]].color;
    EXPECT_FLOAT_EQ(first.b, 1.0f);
    EXPECT_FLOAT_EQ(first.a, 0.5f);
    EXPECT_TRUE(batches[1].hasScissor);
    // The child is 200x200, but the scissor is the mask's 50x50 rect.
    EXPECT_EQ(batches[1].scissor, RectInt(500, 500, 50, 50));
    EXPECT_FLOAT_EQ(v[idx[batches[2].firstIndex]].color.r, 1.0f);
    // Positions are screen pixels.
    float maxX = 0;
    for (uint32_t i = 0; i < batches[2].indexCount; ++i) maxX = std::max(maxX, v[idx[batches[2].firstIndex + i]].position.x);
    EXPECT_NEAR(maxX, 100, 0.01f);
}

TEST_F(UiCanvases, TextDrawsFromTheGlyphAtlas) {
    Canvas* c = MakeCanvas("C", 0);
    GameObject* go = MakeRect("Label", c->transform(), 0, 0, 600, 100);
    auto* t = go->AddComponent<Text>();
    t->text = "Hello";
    t->fontSize = 50;
    t->color = Color::white();
    OverlayDrawList list;
    Canvas::DrawAll(list);
    auto batches = list.SortedBatches();
    ASSERT_EQ(batches.size(), 1u);
    // Five characters, each a quad of two triangles, so 5 * 6 = 30 indices.
    EXPECT_EQ(batches[0].indexCount, 5u * 6u);
    auto* tex = dynamic_cast<const Texture2D*>(batches[0].texture);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->format(), TextureFormat::Alpha8);
    // The uvs point at ink.
    const auto& v = list.vertices();
    // The bounds start inside out, so the first uv replaces both. The six indices read below are
    // the quad of the "H".
    Vector2 uvMin{1, 1}, uvMax{0, 0};
    for (uint32_t i = 0; i < 6; ++i) {
        Vector2 uv = v[list.indices()[batches[0].firstIndex + i]].uv;
        uvMin = glm::min(uvMin, uv);
        uvMax = glm::max(uvMax, uv);
    }
    // Counts texels above half coverage inside the glyph's uv rect. The atlas has one byte per
    // texel, stored row by row, hence y * width + x.
    int inked = 0;
    for (int y = int(uvMin.y * tex->height()); y < int(uvMax.y * tex->height()); ++y)
        for (int x = int(uvMin.x * tex->width()); x < int(uvMax.x * tex->width()); ++x)
            inked += tex->data()[size_t(y) * tex->width() + x] > 128;
    EXPECT_GT(inked, 50);
    // A missing font name draws boxes and says so once.
    LogCapture capture;
    t->SetFontName("Fonts/NoSuchFont.ttf");
    // Without this, the first batch could still be the one from the earlier draw.
    list.Clear();
    Canvas::DrawAll(list);
    EXPECT_TRUE(capture.Contains("NoSuchFont", LogLevel::Warning));
    // The boxes stand in one for one, so the index count stays at 30.
    EXPECT_EQ(list.SortedBatches().at(0).indexCount, 5u * 6u);
}

}  // namespace
