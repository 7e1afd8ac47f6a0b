/*
 * Packs small bitmaps into square pages made of shelves, horizontal strips that fill from left to
 * right. Allocate finds a slot and BlitTopDown copies coverage into it. m_pages holds the pixels
 * and m_state the packing positions, and the two must stay parallel, index for index. Once the
 * page limit is reached and nothing fits, all pages are dropped and packing restarts on page 0, so
 * slots handed out earlier no longer describe their glyphs.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace engine::ui {

namespace {
constexpr int kGutter = 1;  // keeps bilinear sampling from bleeding into neighbours
}

GlyphAtlas::GlyphAtlas(int pageSize, int maxPages)
    : m_pageSize(std::max(64, pageSize)), m_maxPages(std::max(1, maxPages)) {}

void GlyphAtlas::AddPage() {
    Page p;
    p.width = p.height = m_pageSize;
    p.pixels.assign(static_cast<size_t>(m_pageSize) * m_pageSize, 0);
    // A solid block in the corner: plain-colour quads sample it, so they batch with text.
    for (int y = 0; y < kWhiteBlock; ++y)
        for (int x = 0; x < kWhiteBlock; ++x) p.pixels[static_cast<size_t>(y) * p.width + x] = 255;
    // One counter serves all pages, so a page rebuilt at the same index after Clear cannot be
    // mistaken for the old one.
    p.version = ++m_versionCounter;
    m_pages.push_back(std::move(p));
    PageState st;
    // The strip beside the white block is a shelf as well: with block 4 and gutter 1 it has height
    // 5 and starts at x 5, taking bitmaps up to 4 pixels high.
    st.shelves.push_back({0, kWhiteBlock + kGutter, kWhiteBlock + kGutter});
    st.nextShelfY = kWhiteBlock + kGutter;
    m_state.push_back(st);
}

Vector2 GlyphAtlas::WhiteUv() const {
    float c = kWhiteBlock * 0.5f / static_cast<float>(m_pageSize);
    return {c, c};
}

void GlyphAtlas::EnsurePage() {
    if (m_pages.empty()) AddPage();
}

bool GlyphAtlas::TryAllocate(int page, int w, int h, Slot& out) {
    PageState& st = m_state[page];
    int needW = w + kGutter, needH = h + kGutter;
    // Best-fitting existing shelf: the lowest one tall enough, to waste little height.
    Shelf* best = nullptr;
    for (Shelf& s : st.shelves) {
        if (s.height >= needH && s.cursorX + needW <= m_pageSize && (!best || s.height < best->height)) best = &s;
    }
    if (!best) {
        if (st.nextShelfY + needH > m_pageSize) return false;
        st.shelves.push_back({st.nextShelfY, needH, 0});
        st.nextShelfY += needH;
        // Taken only after push_back, which may move the shelves in memory.
        best = &st.shelves.back();
    }
    out = {page, best->cursorX, best->y, w, h};
    best->cursorX += needW;
    return true;
}

GlyphAtlas::Slot GlyphAtlas::Allocate(int width, int height) {
    Slot slot;
    if (width <= 0 || height <= 0) return slot;  // empty glyph (a space): nothing to store
    if (width + kGutter > m_pageSize || height + kGutter > m_pageSize) return slot;
    for (int p = 0; p < static_cast<int>(m_pages.size()); ++p)
        if (TryAllocate(p, width, height, slot)) return slot;
    if (static_cast<int>(m_pages.size()) < m_maxPages) {
        AddPage();
        TryAllocate(static_cast<int>(m_pages.size()) - 1, width, height, slot);
        return slot;
    }
    Clear();
    AddPage();
    TryAllocate(0, width, height, slot);
    return slot;
}

void GlyphAtlas::BlitTopDown(const Slot& slot, const uint8_t* source, int sourcePitch) {
    if (slot.page < 0 || slot.page >= static_cast<int>(m_pages.size()) || slot.width <= 0 || !source) return;
    Page& p = m_pages[slot.page];
    for (int row = 0; row < slot.height; ++row) {
        // Source row 0 is the glyph's top: it goes to the slot's highest row.
        int destRow = slot.y + slot.height - 1 - row;
        // With slot.y 5 and height 3, source row 0 lands in page row 7 and row 2 in page row 5.
        std::memcpy(&p.pixels[static_cast<size_t>(destRow) * p.width + slot.x],
                    source + static_cast<std::ptrdiff_t>(row) * sourcePitch, static_cast<size_t>(slot.width));
    }
    p.version = ++m_versionCounter;
}

void GlyphAtlas::Clear() {
    m_pages.clear();
    m_state.clear();
    ++m_generation;
}

}  // namespace engine::ui
