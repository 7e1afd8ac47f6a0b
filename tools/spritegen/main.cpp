// spritegen <output folder> [sheet ...]     draws the game's sprite sheets
// spritegen --check <folder>                 verifies the sheets in a folder are current
//
// The output depends on nothing but this code, so the same build always draws
// the same pictures. The check allows tiny per-pixel differences, which other
// compilers' floating point may give, but not a different picture.
#include "Sheets.h"

#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, so a
// missing JSON file compares as different from any non-empty one instead of raising an error.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Decodes both files and compares them pixel by pixel; `why` is set only when the result is false.
bool SamePicture(const std::filesystem::path& expected, const std::filesystem::path& actual, std::string& why) {
    int w1, h1, n1, w2, h2, n2;
    // Asking for 4 channels makes both buffers RGBA whatever the files store, which the stride of
    // 4 below relies on.
    unsigned char* a = stbi_load(expected.c_str(), &w1, &h1, &n1, 4);
    unsigned char* b = stbi_load(actual.c_str(), &w2, &h2, &n2, 4);
    bool same = a && b && w1 == w2 && h1 == h2;
    if (!a || !b) why = "cannot decode";
    else if (!same) why = "size differs";
    if (same) {
        size_t off = 0, total = static_cast<size_t>(w1) * h1;
        for (size_t i = 0; i < total * 4; i += 4) {
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(a[i + c]) - int(b[i + c])));
            // A pixel counts as off when its worst channel differs by more than 8 of 255.
            if (d > 8) ++off;
        }
        // Up to one pixel in a thousand may be off. For 256x256, 65536 pixels, 65 pass (65000) and
        // 66 fail (66000); below 1000 pixels a single one fails.
        if (off * 1000 > total) {
            same = false;
            why = std::to_string(off) + " pixels differ";
        }
    }
    stbi_image_free(a);
    stbi_image_free(b);
    return same;
}

// Redraws every sheet into a scratch folder and compares it with `folder`. JSON must match byte
// for byte, while pictures get the tolerance of SamePicture. Mismatches are counted rather than
// returned at once, so one run reports all stale files.
int Check(const std::filesystem::path& folder) {
    // The process id keeps simultaneous runs out of each other's scratch folder.
    const auto scratch = std::filesystem::temp_directory_path() / ("spritegen-check-" + std::to_string(::getpid()));
    std::filesystem::create_directories(scratch);
    int failures = 0;
    for (const spritegen::SheetDef& sheet : spritegen::AllSheets()) {
        if (!spritegen::WriteSheet(sheet, scratch.string())) return 1;
        const auto json = sheet.name + ".json", png = sheet.name + ".png";
        if (ReadFile(folder / json) != ReadFile(scratch / json)) {
            std::fprintf(stderr, "spritegen: %s is out of date\n", (folder / json).c_str());
            ++failures;
        }
        std::string why;
        if (!SamePicture(folder / png, scratch / png, why)) {
            std::fprintf(stderr, "spritegen: %s is out of date (%s)\n", (folder / png).c_str(), why.c_str());
            ++failures;
        }
    }
    std::filesystem::remove_all(scratch);
    if (failures) std::fprintf(stderr, "spritegen: rebuild the target saltmarrow_sprites to redraw them\n");
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--check") return Check(argv[2]);
    // Also catches `--check` with no folder or with extra arguments.
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: spritegen <output folder> [sheet ...] | spritegen --check <folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Empty when only the folder is given, which selects all sheets.
    std::set<std::string> only(argv + 2, argv + argc);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "spritegen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    int written = 0;
    for (const spritegen::SheetDef& sheet : spritegen::AllSheets()) {
        if (!only.empty() && !only.count(sheet.name)) continue;
        if (!spritegen::WriteSheet(sheet, dir)) return 1;
        ++written;
    }
    // Unknown names are ignored as long as another one matches.
    if (written == 0) {
        std::fprintf(stderr, "spritegen: no sheet matched\n");
        return 1;
    }
    return 0;
}
