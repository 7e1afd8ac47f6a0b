#pragma once
// Read-only game assets addressed by resource path: "GameConfig" or
// "Sprites/GorlundIcons" name a file below <assets>/Resources, with or without
// its extension. The assets folder is, in order: SetAssetsRoot (the app's
// choice), the asset database's folder (AssetDatabase::root(): $SALTMARROW_ASSETS,
// beside the executable, the source tree), then SetFallbackAssetsRoot.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Resources {
public:
    static constexpr const char* kFolder = "Resources";

    static void SetAssetsRoot(const std::filesystem::path& dir);
    static void SetFallbackAssetsRoot(const std::filesystem::path& dir);
    /// The assets folder by the rules above; empty when none exists.
    static std::filesystem::path assetsRoot();

    /// A file below the assets folder ("Fonts/DejaVuSans.ttf"); nullopt when it
    /// does not exist or the path climbs out of the folder.
    static std::optional<std::filesystem::path> AssetFile(std::string_view relativePath);
    /// The file a resource path names; nullopt when there is none.
    static std::optional<std::filesystem::path> Find(std::string_view resourcePath);

    static std::optional<std::string> LoadText(std::string_view resourcePath, std::string* error = nullptr);
    /// Parsed JSON; nullopt with an error naming the file (and position) when
    /// it is missing or malformed.
    static std::optional<nlohmann::json> LoadJson(std::string_view resourcePath, std::string* error = nullptr);
};

}  // namespace engine
