/*
 * Turns a picture and its optional JSON description into named sprites, and hands them out by
 * resource path from one process-wide cache. Load decides whether a path means a whole picture or
 * one sprite inside a sheet, then relies on LoadSheet, which normalises the path, looks in the
 * cache, and on a miss builds the sheet through Build or WholePicture. Faulty entries cost a
 * warning and a skip or a default, not the whole sheet. The cache map has no lock, so calls must
 * not overlap across threads.
 */
#include "engine/core/JsonText.h"
#include "engine/ui/SpriteSheet.h"

#include "engine/core/Debug.h"
#include "engine/storage/Files.h"
#include "engine/storage/Resources.h"

#include <map>
#include <set>

namespace engine::ui {

namespace {
// Fails on a missing key, a non-number or a non-finite value. In the last case out has already
// been overwritten, which is why Build puts its default back after a failure.
bool ReadNumber(const nlohmann::json& e, const char* key, float& out) {
    auto it = e.find(key);
    if (it == e.end() || !it->is_number()) return false;
    out = it->get<float>();
    return std::isfinite(out);
}

// A missing key counts as success and leaves the caller's defaults in out. A bad element fails
// after earlier ones were written, so the caller must reset the whole array: [1, 2, "x", 4] leaves
// 1 and 2 behind.
bool ReadVector(const nlohmann::json& e, const char* key, size_t n, float* out) {
    auto it = e.find(key);
    if (it == e.end()) return true;  // optional
    if (!it->is_array() || it->size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!(*it)[i].is_number()) return false;
        out[i] = (*it)[i].get<float>();
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}
}  // namespace

std::shared_ptr<SpriteSheet> SpriteSheet::Build(const std::string& name, std::shared_ptr<Texture2D> texture,
                                                const nlohmann::json& description,
                                                std::vector<std::string>* warnings) {
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->m_name = name;
    sheet->m_texture = texture;
    auto warn = [&](const std::string& w) { if (warnings) warnings->push_back(name + ": " + w); };
    // Without a texture there is no size to clip against, so the result is a named sheet with no
    // sprites.
    if (!texture) return sheet;
    const float W = static_cast<float>(texture->width()), H = static_cast<float>(texture->height());

    float pixelsPerUnit = 100.0f;
    if (description.is_object() && description.contains("pixelsPerUnit")) {
        if (!ReadNumber(description, "pixelsPerUnit", pixelsPerUnit) || pixelsPerUnit <= 0) {
            warn("pixelsPerUnit must be a positive number; using 100");
            pixelsPerUnit = 100.0f;
        }
    }
    auto list = description.is_object() ? description.find("sprites") : description.end();
    if (!description.is_object() || list == description.end() || !list->is_array()) {
        warn("no \"sprites\" array");
        return sheet;
    }
    std::set<std::string> seen;
    for (size_t i = 0; i < list->size(); ++i) {
        const auto& e = (*list)[i];
        // The index is the zero-based position in the JSON array, skipped entries included, so it
        // can be matched to the file.
        std::string where = "sprite #" + std::to_string(i);
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
            warn(where + " has no name; skipped");
            continue;
        }
        std::string spriteName = e["name"].get<std::string>();
        where += " \"" + spriteName + "\"";
        float x, y, w, h;
        if (!ReadNumber(e, "x", x) || !ReadNumber(e, "y", y) || !ReadNumber(e, "w", w) || !ReadNumber(e, "h", h)) {
            warn(where + " needs numbers x, y, w, h; skipped");
            continue;
        }
        // Clip to the picture (y counts down from the top row in the file).
        float x0 = std::max(0.0f, x), y0 = std::max(0.0f, y);
        // On a picture 64 wide, x = 60 and w = 10 end at 64, leaving a sprite 4 wide.
        float x1 = std::min(W, x + w), y1 = std::min(H, y + h);
        // This also rejects a zero or negative w or h, since the right or bottom edge then does
        // not pass the left or top one.
        if (x1 <= x0 || y1 <= y0) {
            warn(where + " is empty or outside the picture; skipped");
            continue;
        }
        if (x0 != x || y0 != y || x1 != x + w || y1 != y + h) warn(where + " sticks out of the picture; clipped");
        float border[4] = {0, 0, 0, 0}, pivot[2] = {0.5f, 0.5f};
        if (!ReadVector(e, "border", 4, border)) {
            warn(where + " border must be [left, bottom, right, top]; ignored");
            border[0] = border[1] = border[2] = border[3] = 0;
        }
        if (!ReadVector(e, "pivot", 2, pivot)) {
            warn(where + " pivot must be [x, y]; centred");
            pivot[0] = pivot[1] = 0.5f;
        }
        if (!seen.insert(spriteName).second) warn(where + " repeats a name; lookups find the first");
        auto s = std::make_shared<Sprite>();
        s->name = spriteName;
        s->texture = texture;
        // The file measures y from the top and the sprite rectangle from the bottom. With H = 64,
        // y = 0 and h = 16, the rectangle runs from 48 to 64.
        s->rect = Rect::MinMaxRect(x0, H - y1, x1, H - y0);
        s->pivot = {pivot[0], pivot[1]};
        // Negative borders become 0 without a warning. Border and pivot are otherwise taken as
        // written, even when the rectangle was clipped.
        for (int k = 0; k < 4; ++k) border[k] = std::max(0.0f, border[k]);
        s->border = {border[0], border[1], border[2], border[3]};
        s->pixelsPerUnit = pixelsPerUnit;
        sheet->m_sprites.push_back(std::move(s));
    }
    return sheet;
}

// A null texture gives a sheet without sprites, matching Build, so callers can treat both results
// alike.
std::shared_ptr<SpriteSheet> SpriteSheet::WholePicture(const std::string& name, std::shared_ptr<Texture2D> texture) {
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->m_name = name;
    sheet->m_texture = texture;
    if (texture) sheet->m_sprites.push_back(Sprite::Create(texture, name));
    return sheet;
}

std::shared_ptr<Sprite> SpriteSheet::Find(const std::string& spriteName) const {
    for (const auto& s : m_sprites)
        if (s->name == spriteName) return s;
    return nullptr;
}

// ---------------------------------------------------------------------------

namespace {
struct Cache {
    std::map<std::string, std::shared_ptr<SpriteSheet>> sheets;  // null entry = known missing
    // Goes up once for each picture found on a cache miss; the JSON file adds nothing. Clear
    // leaves it alone, so a test should compare counts before and after.
    int reads = 0;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}

// "Sprites/Icons.png" and "Sprites//Icons" name the same sheet as "Sprites/Icons".
std::string NormalisePath(std::string path) {
    // Backslashes become slashes, and leading, repeated and trailing slashes are dropped, so one
    // sheet gets one cache key: "/Sprites\Icons//" ends as "Sprites/Icons".
    std::string out;
    for (char c : path) {
        if (c == '\\') c = '/';
        if (c == '/' && (out.empty() || out.back() == '/')) continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == '/') out.pop_back();
    // The match is case-sensitive and .png is tried before .json, so "a.json.png" becomes "a" but
    // "a.png.json" becomes "a.png".
    for (const char* ext : {".png", ".json"}) {
        std::string e = ext;
        if (out.size() > e.size() && out.compare(out.size() - e.size(), e.size(), e) == 0) out.resize(out.size() - e.size());
    }
    return out;
}
}  // namespace

std::shared_ptr<SpriteSheet> SpriteLibrary::LoadSheet(const std::string& resourcePath) {
    std::string key = NormalisePath(resourcePath);
    Cache& cache = TheCache();
    // A hit may be a null entry: a picture known to be missing returns here without another disk
    // lookup or warning.
    if (auto it = cache.sheets.find(key); it != cache.sheets.end()) return it->second;

    std::string base = std::string(Resources::kFolder) + "/" + key;
    auto png = Resources::AssetFile(base + ".png");
    if (!png) {
        Debug::LogWarning("[UI] sprite sheet not found: ", key, " (no ", base, ".png below the assets folder)");
        cache.sheets[key] = nullptr;
        return nullptr;
    }
    ++cache.reads;
    auto texture = Texture2D::Load(png->string());
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole key becomes
    // the name.
    std::string sheetName = key.substr(key.find_last_of('/') + 1);
    std::shared_ptr<SpriteSheet> sheet;
    auto json = Resources::AssetFile(base + ".json");
    if (json) {
        std::string error;
        auto text = Files::ReadAll(*json, &error);
        // parsed is empty after either a failed read or a failed parse; text tells the two apart
        // for the warning.
        std::optional<nlohmann::json> parsed = text ? ParseJson(*text, &error) : std::nullopt;
        if (!parsed) {
            Debug::LogWarning("[UI] sprite sheet ", key, ": ", text ? "malformed JSON: " + error : error,
                              "; the sheet has no sprites");
            // An empty object lets Build run as usual and return a sheet that has no sprites,
            // which is then cached like any other, so the broken file is not read again until
            // Clear.
            parsed = nlohmann::json::object();
        }
        nlohmann::json& doc = *parsed;
        std::vector<std::string> warnings;
        sheet = SpriteSheet::Build(sheetName, texture, doc, &warnings);
        for (const auto& w : warnings) Debug::LogWarning("[UI] sprite sheet ", w);
    } else {
        sheet = SpriteSheet::WholePicture(sheetName, texture);
    }
    // Scene files name sprites by these paths (see RegisterUiTypes for the loader).
    for (const auto& sprite : sheet->sprites())
        sprite->assetPath = std::string(Resources::kFolder) + "/" + key +
                            (sprite->name == sheetName && !json ? "" : "/" + sprite->name);
    // Stored once the asset paths are set: the sprite of a lone picture carries the sheet's own
    // path, while one from JSON has "/" and its name appended.
    cache.sheets[key] = sheet;
    return sheet;
}

std::vector<std::shared_ptr<Sprite>> SpriteLibrary::LoadAll(const std::string& resourcePath) {
    auto sheet = LoadSheet(resourcePath);
    return sheet ? sheet->sprites() : std::vector<std::shared_ptr<Sprite>>{};
}

// For "Sprites/Icons/sword", a picture at that full path wins. If there is none, the last slash
// splits the key into the sheet "Sprites/Icons" and the sprite "sword".
std::shared_ptr<Sprite> SpriteLibrary::Load(const std::string& resourcePath) {
    std::string key = NormalisePath(resourcePath);
    // A whole sheet first ("Sprites/Logo"), then "<sheet>/<sprite>".
    if (Resources::AssetFile(std::string(Resources::kFolder) + "/" + key + ".png")) {
        auto sheet = LoadSheet(key);
        if (!sheet || sheet->sprites().empty()) return nullptr;
        // A lone picture's sprite is named after its sheet, so it is found here and shared. A JSON
        // sheet with no sprite of that name falls through to a sprite made from the whole texture
        // on each call.
        if (auto named = sheet->Find(sheet->name())) return named;
        return Sprite::Create(sheet->texture(), sheet->name());
    }
    auto slash = key.find_last_of('/');
    if (slash == std::string::npos) {
        Debug::LogWarning("[UI] sprite not found: ", key);
        return nullptr;
    }
    auto sheet = LoadSheet(key.substr(0, slash));
    if (!sheet) return nullptr;
    auto sprite = sheet->Find(key.substr(slash + 1));
    // Unlike a missing sheet, a missing sprite name is not remembered, so this warns on each call.
    if (!sprite) Debug::LogWarning("[UI] sprite sheet ", sheet->name(), " has no sprite \"", key.substr(slash + 1), "\"");
    return sprite;
}

std::shared_ptr<Sprite> SpriteLibrary::Placeholder() {
    // Created on the first call and shared from then on; Clear does not affect it.
    static std::shared_ptr<Sprite> placeholder = Sprite::Create(Texture2D::Placeholder(), "Placeholder");
    return placeholder;
}

int SpriteLibrary::sheetReads() { return TheCache().reads; }

void SpriteLibrary::Clear() {
    // Drops the cache's references only. Sprites held elsewhere stay alive, but a later load
    // builds new objects, so old and new pointers to the same sprite differ.
    TheCache().sheets.clear();
}

}  // namespace engine::ui
