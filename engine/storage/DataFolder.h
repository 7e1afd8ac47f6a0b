#pragma once
// The persistent data folder: where the key-value store, save files, downloads
// and service databases live. Resolved once per setting, created on demand.
#include <filesystem>
#include <string>

namespace engine {

class DataFolder {
public:
    static constexpr const char* kProductFolder = "Saltmarrow";
    static constexpr const char* kEnvOverride = "SALTMARROW_DATA_DIR";

    /// The folder, created if missing. Order: SetDataDir (the app's --data-dir),
    /// $SALTMARROW_DATA_DIR, $XDG_DATA_HOME/Saltmarrow, ~/.local/share/Saltmarrow.
    static std::filesystem::path persistentDataPath();

    /// Same as persistentDataPath() as a string, for code that joins paths by hand.
    static std::string persistentDataPathString() { return persistentDataPath().string(); }

    /// Explicit folder (--data-dir); an empty path clears the override.
    static void SetDataDir(const std::filesystem::path& dir);

    /// The folder the rules above pick, without touching the disk.
    static std::filesystem::path Resolve();

    /// `relative` joined below the data folder; false (and `out` untouched) when
    /// it is absolute or climbs out with "..". Use for names that come from outside.
    static bool ChildPath(const std::filesystem::path& relative, std::filesystem::path& out);
};

}  // namespace engine
