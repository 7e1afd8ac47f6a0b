#pragma once
// A sprite sheet: named pictures packed into one PNG with a JSON list of their
// rectangles (x, y from the top-left, optional nine-slice border and pivot).
#include "Canvas.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace spritegen {

struct SpriteDef {
    std::string name;
    int w = 64, h = 64;
    std::function<void(Canvas&)> draw;
    std::array<int, 4> border{0, 0, 0, 0};  // left, bottom, right, top
};

struct SheetDef {
    std::string name;  // file stem, e.g. "GorlundIcons"
    int width = 512;   // the packer fills rows of this width
    std::vector<SpriteDef> sprites;
};

struct PackedSprite {
    const SpriteDef* def;
    PixelRect rect;
};

/// Places the sprites left to right in rows, in their given order, with a gap
/// between them so filtering never bleeds from one into the next.
std::vector<PackedSprite> Pack(const SheetDef& sheet, int& heightOut);

/// Draws, packs and writes <dir>/<name>.png and <dir>/<name>.json.
/// Returns false (with a message on stderr) when a file cannot be written.
bool WriteSheet(const SheetDef& sheet, const std::string& dir);

}  // namespace spritegen
