#pragma once
// Pages of 8-bit coverage into which glyph bitmaps are packed, shelf by shelf.
// Rows are stored bottom-up (row 0 is the bottom), the layout Alpha8 textures take.
// When every page is full the atlas starts over and bumps `generation`, so text
// laid out against the old contents knows to lay itself out again.
#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

namespace engine::ui {

class GlyphAtlas {
public:
    struct Page {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels;  // width * height, bottom-up
        uint64_t version = 0;         // bumped on every change; the texture re-uploads when it differs
    };
    struct Slot {
        int page = -1;
        int x = 0, y = 0;  // lower-left corner in the page, bottom-up pixels
        int width = 0, height = 0;
    };

    explicit GlyphAtlas(int pageSize = 1024, int maxPages = 4);

    /// Finds room for a w x h bitmap (plus a one-pixel gutter). Starts over when full.
    /// Returns an invalid slot (page -1) for an empty bitmap or one larger than a page.
    Slot Allocate(int width, int height);
    /// Copies a top-down coverage bitmap (as rasterisers produce) into a slot.
    void BlitTopDown(const Slot& slot, const uint8_t* source, int sourcePitch);
    void Clear();
    /// Makes sure page 0 exists (it always holds the white block).
    void EnsurePage();
    /// Texture coordinate inside the white block every page keeps at its corner.
    Vector2 WhiteUv() const;
    static constexpr int kWhiteBlock = 4;

    const std::vector<Page>& pages() const { return m_pages; }
    uint32_t generation() const { return m_generation; }
    int pageSize() const { return m_pageSize; }

private:
    struct Shelf { int y = 0, height = 0, cursorX = 0; };
    struct PageState { std::vector<Shelf> shelves; int nextShelfY = 0; };
    bool TryAllocate(int page, int w, int h, Slot& out);
    void AddPage();

    int m_pageSize;
    int m_maxPages;
    uint32_t m_generation = 0;
    uint64_t m_versionCounter = 0;  // never repeats, even across restarts
    std::vector<Page> m_pages;
    std::vector<PageState> m_state;
};

}  // namespace engine::ui
