#pragma once
// Where assets live and how they are loaded by path. Asset paths are relative
// to the assets folder ("Scenes/Game.scene.json", "Resources/Prefabs/Boat.prefab.json");
// an extension may be left out. Prefabs load once into the hidden template scene.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

namespace engine {

class GameObject;

class AssetDatabase {
public:
    /// The assets folder: SALTMARROW_ASSETS, else "assets" beside the executable or
    /// one level up, else the source tree's assets folder.
    static const std::string& root();
    static void SetRoot(std::string folder);

    /// Full file path of an existing asset (trying the usual extensions), or "".
    static std::string Resolve(const std::string& assetPath, const char* const* extensions = nullptr);
    /// The file a loader opens for `assetPath`: the resolved asset, or a path
    /// inside the assets folder that does not exist (so the loader reports it
    /// missing). A path that leaves the assets folder is refused (logged) and
    /// yields "": refusal never falls back to the raw path.
    static std::string FileToLoad(const std::string& assetPath, const char* const* extensions = nullptr);
    static std::optional<std::string> ReadText(const std::string& assetPath, std::string* error = nullptr);

    /// The template of a prefab asset, loaded on first use; null (logged) when missing or broken.
    static GameObject* LoadPrefab(const std::string& assetPath);
    /// Path of the prefab whose template tree holds `object`, or "".
    static std::string PathOfTemplate(const GameObject* object);

    /// Shared assets of other kinds (materials, clips, controllers) are loaded by
    /// loaders that their modules register, cached by path.
    template <typename T>
    static void RegisterLoader(std::function<std::shared_ptr<T>(const std::string& assetPath)> loader) {
        RegisterLoaderErased(typeid(T), [loader](const std::string& p) { return std::static_pointer_cast<void>(loader(p)); });
    }
    template <typename T>
    static std::shared_ptr<T> Load(const std::string& assetPath) {
        return std::static_pointer_cast<T>(LoadErased(typeid(T), assetPath));
    }
    template <typename T>
    static bool HasLoader() { return HasLoaderErased(typeid(T)); }
    static void ClearCache();

private:
    static bool HasLoaderErased(std::type_index type);
    static void RegisterLoaderErased(std::type_index type, std::function<std::shared_ptr<void>(const std::string&)> loader);
    static std::shared_ptr<void> LoadErased(std::type_index type, const std::string& assetPath);
};

}  // namespace engine
