/*
 * Turns resource paths into files below the current assets folder and reads them as text or JSON.
 * A path must pass SafeRelative() before it is joined to the folder that assetsRoot() picks.
 * AssetFile() takes the name as given, while Find(), which both loaders build on, also tries names
 * with an extension added. No lookup is cached here, so a root set later counts from the next
 * call.
 */
#include "engine/storage/Resources.h"

#include "engine/core/JsonText.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/storage/Files.h"

#include <mutex>

namespace engine {
namespace {

// Guards the two roots below. It is held just long enough to set or copy them, not during file
// system checks.
std::mutex g_mutex;
std::filesystem::path g_explicitRoot;
std::filesystem::path g_fallbackRoot;

// The error_code overload makes a path that cannot be examined count as "no" instead of throwing.
bool IsDirectory(const std::filesystem::path& p) {
    std::error_code ec;
    return !p.empty() && std::filesystem::is_directory(p, ec);
}

bool IsFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

// Relative, inside its root: no root name, no "..".
std::optional<std::filesystem::path> SafeRelative(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Normalising first lets harmless detours through: "a/../b" becomes "b" and is accepted, while
    // "a/../../b" becomes "../b" and is refused by the loop below.
    std::filesystem::path p = std::filesystem::path(text).lexically_normal();
    if (p.is_absolute() || p.has_root_name() || p.empty()) return std::nullopt;
    for (const auto& part : p)
        if (part == "..") return std::nullopt;
    return p;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

void Resources::SetAssetsRoot(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    g_explicitRoot = dir;
}

void Resources::SetFallbackAssetsRoot(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    g_fallbackRoot = dir;
}

std::filesystem::path Resources::assetsRoot() {
    std::filesystem::path explicitRoot, fallbackRoot;
    {
        std::lock_guard lock(g_mutex);
        explicitRoot = g_explicitRoot;
        fallbackRoot = g_fallbackRoot;
    }
    // A root that was set but is not an existing directory is passed over, so the next candidate
    // gets its turn.
    if (IsDirectory(explicitRoot)) return explicitRoot;
    // One answer for the whole engine: the asset database's own search
    // ($SALTMARROW_ASSETS, beside the executable, the source tree).
    if (std::filesystem::path shared = AssetDatabase::root(); IsDirectory(shared)) return shared;
    if (IsDirectory(fallbackRoot)) return fallbackRoot;
    return {};
}

std::optional<std::filesystem::path> Resources::AssetFile(std::string_view relativePath) {
    auto relative = SafeRelative(relativePath);
    std::filesystem::path root = assetsRoot();
    if (!relative || root.empty()) return std::nullopt;
    std::filesystem::path file = root / *relative;
    return IsFile(file) ? std::optional(file) : std::nullopt;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view resourcePath) {
    auto relative = SafeRelative(resourcePath);
    std::filesystem::path root = assetsRoot();
    if (!relative || root.empty()) return std::nullopt;
    const std::filesystem::path base = root / kFolder / *relative;
    if (IsFile(base)) return base;
    // Resource paths usually leave the extension out; try the text kinds first.
    for (const char* ext : {".json", ".txt", ".bytes"}) {
        std::filesystem::path candidate = base;
        // Appends rather than replaces, so a dotted name keeps all its parts: "icons.v2" is tried
        // as "icons.v2.json".
        candidate += ext;
        if (IsFile(candidate)) return candidate;
    }
    std::error_code ec;
    const std::filesystem::path dir = base.parent_path();
    const std::string name = base.filename().string();
    std::optional<std::filesystem::path> best;
    // A missing folder sets `ec`, which ends the loop before its first pass and gives nullopt.
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        // Directory order is unspecified, so the smallest path wins: with "Icons.png" and
        // "Icons.wav" present, "Icons" gives "Icons.png".
        if (p.stem() == name && IsFile(p) && (!best || p < *best)) best = p;  // lowest name: repeatable
    }
    return best;
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath, std::string* error) {
    auto file = Find(resourcePath);
    if (!file) {
        SetError(error, "resource \"" + std::string(resourcePath) + "\" not found in " +
                            (assetsRoot().empty() ? std::string("(no assets folder)")
                                                  : (assetsRoot() / kFolder).string()));
        return std::nullopt;
    }
    return Files::ReadAll(*file, error);
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view resourcePath, std::string* error) {
    // Looked up here just to name the file in a parse error; when the lookup fails, LoadText() has
    // already filled in `error`.
    auto file = Find(resourcePath);
    auto text = LoadText(resourcePath, error);
    if (!text) return std::nullopt;
    std::string reason;
    auto doc = ParseJson(*text, &reason);
    if (!doc) SetError(error, (file ? file->string() : std::string(resourcePath)) + ": " + reason);
    return doc;
}

}  // namespace engine
