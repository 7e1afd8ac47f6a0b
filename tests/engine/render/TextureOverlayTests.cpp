/*
 * Exercises texture pixels and PNG round trips, the mapping of a sprite's rectangle to UV and
 * world units, and the batching of overlay quads. Each test builds its own objects and shares no
 * state with the others. The draw list tests append geometry first, then read the batch and vertex
 * totals, so they check what was kept as well as how it was ordered.
 */
#include "engine/render/OverlayDrawList.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include "engine/core/Debug.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Texture2D, PixelsRoundTripThroughPngAndAlpha8ReadsAsWhite) {
    Texture2D t(3, 2);
    t.SetPixel(0, 0, Color::red());
    t.SetPixel(2, 1, Color(0, 0, 1, 0.5f));
    std::vector<uint8_t> png = t.EncodeToPNG();
    ASSERT_GT(png.size(), 8u);
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png.data(), png.size()));
    EXPECT_EQ(back.width(), 3);
    EXPECT_EQ(back.GetPixel(0, 0), Color::red());  // bottom-left stays bottom-left
    // The tolerance allows for rounding: in eight bits 0.5 becomes 127/255 or 128/255.
    EXPECT_NEAR(back.GetPixel(2, 1).a, 0.5f, 0.01f);

    Texture2D a(2, 2, TextureFormat::Alpha8);
    a.SetPixel(1, 1, Color(0, 0, 0, 0.25f));
    Color c = a.GetPixel(1, 1);
    // Black was written, yet red reads as 1, since only the alpha of an Alpha8 pixel is kept.
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_NEAR(c.a, 0.25f, 0.01f);
    EXPECT_FALSE(a.SetPixelData(nullptr, 3));  // wrong size changes nothing
}

TEST(Texture2D, MissingOrBrokenFilesWarnAndGiveAVisiblePlaceholder) {
    LogCapture log;
    auto missing = Texture2D::Load("/nonexistent/sail.png");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->isPlaceholder());
    EXPECT_TRUE(log.Contains("sail.png", LogLevel::Warning));
    const uint8_t junk[] = {1, 2, 3, 4, 5};
    Texture2D t(1, 1);
    EXPECT_FALSE(t.LoadImage(junk, sizeof junk));
    // A failed decode leaves the old 1x1 image in place.
    EXPECT_EQ(t.width(), 1);
}

TEST(Sprite, UvRectIsTheSpriteRectInTextureSpace) {
    auto tex = std::make_shared<Texture2D>(200, 100);
    auto s = Sprite::Create(tex, Rect(50, 25, 100, 50), {0.5f, 0.5f}, 50.0f, "coin");
    // 50/200 and 25/100 give the corner, 100/200 and 50/100 the size.
    EXPECT_EQ(s->uvRect(), Rect(0.25f, 0.25f, 0.5f, 0.5f));
    // At 50 pixels per unit, 100x50 pixels become 2x1.
    EXPECT_EQ(s->worldSize(), Vector2(2, 1));
}

TEST(OverlayDrawList, SortsBySortingOrderKeepingSubmissionOrderAndMergesRuns) {
    OverlayDrawList list;
    Texture2D a(1, 1), b(1, 1);
    list.AddQuad(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), Color::white(), &a, 5);
    list.AddQuad(Rect(10, 0, 10, 10), Rect(0, 0, 1, 1), Color::white(), &a, 5);  // merges with the first
    list.AddQuad(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), Color::white(), &b, 1);
    list.AddQuad(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), Color::white(), nullptr, 5);
    RectInt clip{0, 0, 5, 5};
    list.AddQuad(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), Color::white(), nullptr, 5, &clip);  // new scissor, new batch
    ASSERT_EQ(list.batchCount(), 4u);
    auto sorted = list.SortedBatches();
    EXPECT_EQ(sorted[0].texture, &b);
    EXPECT_EQ(sorted[1].texture, &a);
    // Two merged quads of six indices each.
    EXPECT_EQ(sorted[1].indexCount, 12u);
    EXPECT_EQ(sorted[2].texture, nullptr);
    EXPECT_FALSE(sorted[2].hasScissor);
    EXPECT_TRUE(sorted[3].hasScissor);
    // Merging saves batches, not vertices: five quads of four.
    EXPECT_EQ(list.vertexCount(), 20u);
}

TEST(OverlayDrawList, DropsRunsWithBadIndicesOrAnEmptyScissor) {
    OverlayDrawList list;
    OverlayVertex v[3] = {};
    // Index 9 lies past the three vertices, so the whole run goes, its vertices included.
    const uint32_t bad[3] = {0, 1, 9};
    list.AddTriangles(v, 3, bad, 3, nullptr, 0);
    RectInt empty{5, 5, 0, 10};
    list.AddQuad(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Color::white(), nullptr, 0, &empty);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.vertexCount(), 0u);
}
