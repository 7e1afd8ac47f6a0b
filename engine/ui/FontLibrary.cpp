/*
 * Keeps one map from font name to shared font, filled on first request. Load turns the requested
 * name into a cache key, looks for a file under that name and then inside the resources folder,
 * and stores whatever comes out of it. NameOf searches the same map in reverse, and Clear empties
 * it so that later requests load again.
 */
#include "engine/ui/FontLibrary.h"

#include "engine/core/Debug.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Resources.h"

#include <map>

namespace engine::ui {

namespace {
std::map<std::string, std::shared_ptr<Font>>& Cache() {
    // Never destroyed: a reset may run from an exit handler, after static destruction began.
    static auto* cache = new std::map<std::string, std::shared_ptr<Font>>();
    // A fresh runtime loads (and warns about) its fonts afresh.
    static const bool resets = (ResetRegistry::Add("ui fonts", &FontLibrary::Clear), true);
    (void)resets;
    return *cache;
}

bool IsBuiltInName(const std::string& n) {
    return n.empty() || n == "Arial.ttf" || n == "Arial" || n == "LegacyRuntime.ttf" || n == "Default";
}
}  // namespace

std::shared_ptr<Font> FontLibrary::Load(const std::string& requested) {
    std::string name = IsBuiltInName(requested) ? std::string(kDefaultFontPath) : requested;
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<Font> font;
    auto file = Resources::AssetFile(name);
    if (!file) file = Resources::AssetFile(std::string(Resources::kFolder) + "/" + name);
    if (file) {
        font = Font::LoadFromFile(file->string());
    } else {
        Debug::LogWarning("[UI] font \"", name, "\" not found below the assets folder; text will show as boxes");
        font = Font::CreatePlaceholder(name);
    }
    // Box fonts are stored too, so a file that appears later is not picked up until Clear has run.
    cache[name] = font;
    return font;
}

std::shared_ptr<Font> FontLibrary::Default() { return Load(kDefaultFontPath); }

std::string FontLibrary::NameOf(const Font* font) {
    for (const auto& [name, f] : Cache())
        if (f.get() == font) return name;
    return {};
}

// Fonts still held through a shared_ptr elsewhere survive this, but NameOf then returns "" for
// them.
void FontLibrary::Clear() { Cache().clear(); }

}  // namespace engine::ui
