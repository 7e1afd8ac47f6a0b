/*
 * Packs the sprites of a sheet into rows, draws them onto one canvas, and writes a PNG with a
 * matching JSON list. Packing comes first because it settles the canvas height and the rectangles
 * that drawing and the list both use.
 */
#include "Sheet.h"

#include <nlohmann/json.hpp>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>

namespace spritegen {

namespace {
constexpr int kGap = 2;
}

// The results point into sheet.sprites, so the sheet must outlive them and stay unchanged.
std::vector<PackedSprite> Pack(const SheetDef& sheet, int& heightOut) {
    std::vector<PackedSprite> out;
    int x = kGap, y = kGap, rowHeight = 0;
    for (const SpriteDef& s : sheet.sprites) {
        // The second test keeps a sprite wider than the sheet from opening another row when it is
        // already first in one.
        if (x + s.w + kGap > sheet.width && x > kGap) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        out.push_back({&s, {x, y, s.w, s.h}});
        x += s.w + kGap;
        rowHeight = std::max(rowHeight, s.h);
    }
    heightOut = y + rowHeight + kGap;
    // Rounds up to a multiple of 4: 130 becomes 132.
    heightOut = (heightOut + 3) / 4 * 4;
    return out;
}

bool WriteSheet(const SheetDef& sheet, const std::string& dir) {
    std::set<std::string> names;
    // Checked before drawing, so a repeated name leaves both output files untouched.
    for (const SpriteDef& s : sheet.sprites) {
        if (!names.insert(s.name).second) {
            std::fprintf(stderr, "spritegen: duplicate sprite %s in %s\n", s.name.c_str(), sheet.name.c_str());
            return false;
        }
    }
    int height = 0;
    std::vector<PackedSprite> packed = Pack(sheet, height);
    Canvas canvas(sheet.width, height);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const PackedSprite& p : packed) {
        canvas.Begin(p.rect);
        p.def->draw(canvas);
        nlohmann::ordered_json entry;
        entry["name"] = p.def->name;
        entry["x"] = p.rect.x;
        entry["y"] = p.rect.y;
        entry["w"] = p.rect.w;
        entry["h"] = p.rect.h;
        // Sprites without a border get no such entry in the JSON.
        if (p.def->border != std::array<int, 4>{0, 0, 0, 0})
            entry["border"] = {p.def->border[0], p.def->border[1], p.def->border[2], p.def->border[3]};
        list.push_back(entry);
    }
    const std::string png = dir + "/" + sheet.name + ".png";
    const std::vector<uint8_t> bytes = canvas.Bytes();
    if (!stbi_write_png(png.c_str(), canvas.width(), canvas.height(), 4, bytes.data(), canvas.width() * 4)) {
        std::fprintf(stderr, "spritegen: cannot write %s\n", png.c_str());
        return false;
    }
    const std::string json = dir + "/" + sheet.name + ".json";
    std::ofstream out(json, std::ios::binary | std::ios::trunc);
    nlohmann::ordered_json doc;
    doc["sprites"] = list;
    out << doc.dump(1) << "\n";
    // Catches a failed open as well as a failed write; by now the PNG is already on disk.
    if (!out) {
        std::fprintf(stderr, "spritegen: cannot write %s\n", json.c_str());
        return false;
    }
    return true;
}

}  // namespace spritegen
