#pragma once
// The list of downloaded promotion files with the local time after which each
// is deleted ("/downloaded_assets.json" in the data folder). Times are written
// as local ISO text, "2026-12-25T10:15:00".
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace Ostrel::Core::CrossPromotion {

using Clock = std::chrono::system_clock;

struct CPAssetCacheData {
    std::string path;                // full local path of a downloaded file
    std::string expirationDateTime;  // local time, ISO text

    static void Reflect(engine::TypeBuilder<CPAssetCacheData>& t);
};

struct AssetsCache {
    std::vector<CPAssetCacheData> cache;

    static void Reflect(engine::TypeBuilder<AssetsCache>& t);
};

/// Local ISO text of a time point, and back (nullopt-like: false when malformed).
std::string ToLocalIsoText(Clock::time_point time);
bool FromLocalIsoText(const std::string& text, Clock::time_point& out);

/// The promotion files' folders and the cache list below the data folder.
struct CrossPromoFolders {
    static constexpr const char* kCacheFile = "/downloaded_assets.json";
    static constexpr const char* kIcons = "/icons";
    static constexpr const char* kMovie = "/movie";
    static constexpr const char* kFullVideo = "/fullVideo";
    static constexpr const char* kFullTexture = "/fullTexture";
    static constexpr const char* kCatalogue = "result.txt";

    /// The data folder joined with one of the names above.
    static std::filesystem::path At(const char* name);
    /// True when `path` is a file inside one of the four download folders.
    static bool InsideDownloadFolders(const std::filesystem::path& path);
};

/// Loading, pruning and saving the list. The clock is the model's (tests set it).
class AssetsCacheStore {
public:
    using Now = std::function<Clock::time_point()>;

    /// The list in the file; an empty one when there is none or it is unreadable (logged).
    static AssetsCache Load(const std::filesystem::path& file, std::string* problem = nullptr);
    static bool Save(const std::filesystem::path& file, const AssetsCache& cache, std::string* error = nullptr);

    /// Walks the list from its end: expired files are deleted with their entry,
    /// entries of missing files are dropped. Entries that point outside the
    /// download folders are dropped without touching the file; an expiry beyond
    /// now + `days` (the clock was set back) is brought back to now + `days`.
    /// Problems are appended to `log`.
    static void Prune(AssetsCache& cache, Clock::time_point now, int days, std::vector<std::string>& log);
};

}  // namespace Ostrel::Core::CrossPromotion
