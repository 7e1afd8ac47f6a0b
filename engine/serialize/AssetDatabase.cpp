/*
 * Turns asset paths into files under one root folder and keeps what was loaded from them. Prefabs
 * are built once as template objects in a separate scene, while other assets go through a loader
 * registered for their type; both are cached under the path they were asked by. Building a prefab
 * can load further prefabs, so a stack of files in progress is kept to find cycles. Changing the
 * root drops the caches.
 */
#include "engine/serialize/AssetDatabase.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/serialize/JsonMapping.h"
#include "engine/serialize/SceneFile.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace engine {

namespace {
struct DatabaseState {
    std::string root;
    // Held by reference, so a template that was destroyed reads as null and is built again on the
    // next request.
    std::map<std::string, Ref<GameObject>> prefabs;
    std::map<const GameObject*, std::string> templatePaths;
    std::map<std::type_index, std::function<std::shared_ptr<void>(const std::string&)>> loaders;
    // The type is part of the key, so one file can be cached once for each type it is loaded as.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
    // Prefabs being built right now, outermost first (a prefab met again inside
    // itself is a cycle), and the ones refused for containing themselves.
    std::vector<std::string> loading;
    std::set<std::string> cyclic;
};
DatabaseState& S() {
    static DatabaseState s;
    return s;
}

std::string FindRoot() {
    // A non-empty environment variable wins over the folders near the executable, and those win
    // over the built-in default.
    if (const char* env = std::getenv("SALTMARROW_ASSETS"); env && *env) return env;
    char buffer[4096];
    // readlink adds no terminator, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (n > 0) {
        buffer[n] = 0;
        fs::path exe = fs::path(buffer).parent_path();
        // For /opt/game/bin/run this tries /opt/game/bin/assets, then /opt/game/assets. A folder
        // counts only if it holds the project settings.
        for (fs::path candidate : {exe / "assets", exe.parent_path() / "assets"})
            if (fs::exists(candidate / "ProjectSettings.json")) return candidate.string();
    }
#ifdef SALTMARROW_DEFAULT_ASSETS
    return SALTMARROW_DEFAULT_ASSETS;
#else
    return "assets";
#endif
}

// Asset paths must stay inside the assets folder.
bool SafeRelative(const std::string& p) {
    if (p.empty() || p.front() == '/') return false;
    // Compared part by part: "a/../b" is refused, but a name such as "a..b" passes.
    for (const auto& part : fs::path(p))
        if (part == "..") return false;
    return true;
}
}  // namespace

const std::string& AssetDatabase::root() {
    // Searched for on first use and then kept; setting an empty root brings the search back.
    if (S().root.empty()) S().root = FindRoot();
    return S().root;
}

void AssetDatabase::SetRoot(std::string folder) {
    S().root = std::move(folder);
    // Cached entries are keyed by relative path, so they would otherwise go on answering with
    // assets of the old folder.
    ClearCache();
}

std::string AssetDatabase::Resolve(const std::string& assetPath, const char* const* extensions) {
    if (!SafeRelative(assetPath)) return {};
    fs::path base = fs::path(root()) / assetPath;
    std::error_code ec;
    if (fs::is_regular_file(base, ec)) return base.string();
    static const char* const defaults[] = {".json", ".prefab.json", ".scene.json", ".png", ".wav", ".ogg", nullptr};
    // The exact name was tried first; now each ending is appended, not swapped in: "ui/menu" tries
    // "ui/menu.json", then "ui/menu.prefab.json". A caller's list replaces the defaults and must
    // end in a null pointer.
    for (const char* const* e = extensions ? extensions : defaults; *e; ++e) {
        fs::path candidate = base;
        candidate += *e;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

std::string AssetDatabase::FileToLoad(const std::string& assetPath, const char* const* extensions) {
    if (!SafeRelative(assetPath)) {
        Debug::LogError("Asset path '", assetPath, "' refused: asset paths stay inside the assets folder");
        return {};
    }
    std::string resolved = Resolve(assetPath, extensions);
    // A missing file still gives the path where it was expected; an empty answer means the path
    // was refused.
    return resolved.empty() ? (fs::path(root()) / assetPath).string() : resolved;
}

std::optional<std::string> AssetDatabase::ReadText(const std::string& assetPath, std::string* error) {
    std::string path = Resolve(assetPath);
    if (path.empty()) {
        if (error) *error = "asset '" + assetPath + "' not found under " + root();
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

GameObject* AssetDatabase::LoadPrefab(const std::string& assetPath) {
    auto& s = S();
    auto it = s.prefabs.find(assetPath);
    if (it != s.prefabs.end()) {
        if (GameObject* t = it->second.get()) return t;
        s.prefabs.erase(it);
    }
    // One file may be named with or without its extension: cycles are found by file.
    const std::string file = Resolve(assetPath);
    // Known from an earlier attempt, so it is refused without building it again. The mark lasts
    // until the cache is cleared.
    if (s.cyclic.count(file)) {
        Debug::LogError("Prefab '", assetPath, "' refused: it contains itself");
        return nullptr;
    }
    if (auto again = std::find(s.loading.begin(), s.loading.end(), file); again != s.loading.end() && !file.empty()) {
        std::string chain;
        // Everything from the first meeting onwards is in the cycle. With X holding A, A holding B
        // and B holding A, the stack is X, A, B: A and B are marked, X is not, and the log shows
        // "A -> B -> A".
        for (auto p = again; p != s.loading.end(); ++p) {
            s.cyclic.insert(*p);
            chain += fs::path(*p).filename().string() + " -> ";
        }
        Debug::LogError("Prefab '", assetPath, "' refused: it contains itself (", chain,
                        fs::path(file).filename().string(), ")");
        return nullptr;
    }
    std::string error;
    auto text = ReadText(assetPath, &error);
    if (!text) {
        Debug::LogError("Prefab '", assetPath, "': ", error);
        return nullptr;
    }
    auto doc = ParseJson(*text, &error);
    if (!doc) {
        Debug::LogError("Prefab '", assetPath, "': not valid JSON: ", error);
        return nullptr;
    }
    // Must be on the stack before Build, which may come back here for nested prefabs.
    s.loading.push_back(file);
    std::vector<GameObject*> roots = SceneFile::Build(*doc, SceneManager::TemplateScene(), nullptr, assetPath);
    s.loading.pop_back();
    if (s.cyclic.count(file)) {
        // Part of a cycle found while building: the half-built copy goes, the error is logged once.
        for (GameObject* root : roots) DestroyImmediate(root);
        return nullptr;
    }
    if (roots.empty()) {
        Debug::LogError("Prefab '", assetPath, "' holds no object");
        return nullptr;
    }
    if (roots.size() > 1) Debug::LogWarning("Prefab '", assetPath, "' has ", roots.size(), " roots; using the first");
    s.prefabs[assetPath] = roots.front();
    s.templatePaths[roots.front()] = assetPath;
    return roots.front();
}

std::string AssetDatabase::PathOfTemplate(const GameObject* object) {
    if (!object || !object->isTemplate()) return {};
    // Only roots are recorded, so a child inside a template is traced up to its root and gives
    // that prefab's path.
    const GameObject* rootObject = object->transform()->root()->gameObject();
    auto it = S().templatePaths.find(rootObject);
    return it == S().templatePaths.end() ? std::string() : it->second;
}

void AssetDatabase::ClearCache() {
    auto& s = S();
    // Forgets what came from files, and the cycle marks with it, so an edited prefab gets a new
    // try. Registered loaders stay.
    s.prefabs.clear();
    s.templatePaths.clear();
    s.cache.clear();
    s.cyclic.clear();
}

void AssetDatabase::RegisterLoaderErased(std::type_index type,
                                         std::function<std::shared_ptr<void>(const std::string&)> loader) {
    // A second loader for the same type replaces the first.
    S().loaders[type] = std::move(loader);
}

bool AssetDatabase::HasLoaderErased(std::type_index type) { return S().loaders.count(type) != 0; }

std::shared_ptr<void> AssetDatabase::LoadErased(std::type_index type, const std::string& assetPath) {
    auto& s = S();
    auto key = std::make_pair(type, assetPath);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto loader = s.loaders.find(type);
    if (loader == s.loaders.end()) {
        Debug::LogError("No loader for assets of type ", type.name(), " (asked for '", assetPath, "')");
        return nullptr;
    }
    std::shared_ptr<void> asset;
    try {
        asset = loader->second(assetPath);
    } catch (const nlohmann::json::exception& e) {
        // A member of another kind than the loader expects: the asset is broken, the game goes on.
        Debug::LogError("Asset '", assetPath, "' is broken: ", e.what());
        // Failures are not cached, here or when a loader returns null, so the next request reads
        // the file again.
        return nullptr;
    }
    if (asset) s.cache[key] = asset;
    return asset;
}

}  // namespace engine
