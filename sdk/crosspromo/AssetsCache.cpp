/*
 * Maintains a JSON list of downloaded cross-promotion files with their expiry dates. Load reads
 * the list, Prune drops stale entries and deletes expired files, and Save writes the list back;
 * Prune changes just the list in memory, so its caller has to save afterwards. Dates are local
 * time as text without a zone, handled by the two conversion functions.
 */
#include "sdk/crosspromo/AssetsCache.h"

#include "engine/serialize/JsonMapping.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"

#include <ctime>
#include <cstdio>
#include <system_error>

namespace Ostrel::Core::CrossPromotion {

// These names are the keys in the saved JSON, so renaming one cuts off the values already on disk.
void CPAssetCacheData::Reflect(engine::TypeBuilder<CPAssetCacheData>& t) {
    t.Field("path", &CPAssetCacheData::path);
    t.Field("expirationDateTime", &CPAssetCacheData::expirationDateTime);
}

void AssetsCache::Reflect(engine::TypeBuilder<AssetsCache>& t) { t.Field("cache", &AssetsCache::cache); }

// Fractions of a second are lost, so a time read back can be up to a second earlier.
std::string ToLocalIsoText(Clock::time_point time) {
    std::time_t t = Clock::to_time_t(time);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool FromLocalIsoText(const std::string& text, Clock::time_point& out) {
    std::tm local{};
    int consumed = 0;
    // %n stores how many characters were read and is not counted among the 6 fields.
    // "2024-05-01T10:00:00Z" reads 19 of 20 characters and is refused for the trailing Z.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &local.tm_year, &local.tm_mon, &local.tm_mday,
                    &local.tm_hour, &local.tm_min, &local.tm_sec, &consumed) != 6 ||
        consumed != static_cast<int>(text.size()))
        return false;
    // mktime would roll an out-of-range month or day over instead of failing, so these are refused
    // first. Second 60 is let through for leap seconds.
    if (local.tm_mon < 1 || local.tm_mon > 12 || local.tm_mday < 1 || local.tm_mday > 31 || local.tm_hour > 23 ||
        local.tm_min > 59 || local.tm_sec > 60)
        return false;
    // std::tm counts years from 1900 and months from 0, so 2024-05 becomes 124 and 4.
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    // -1 makes mktime work out whether daylight saving time applies on that date.
    local.tm_isdst = -1;
    const std::time_t t = std::mktime(&local);
    if (t == static_cast<std::time_t>(-1)) return false;
    out = Clock::from_time_t(t);
    return true;
}

std::filesystem::path CrossPromoFolders::At(const char* name) {
    std::string relative = name;
    // A leading slash would make the right side absolute, and operator/ would then discard the
    // data folder.
    if (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    return engine::DataFolder::persistentDataPath() / relative;
}

bool CrossPromoFolders::InsideDownloadFolders(const std::filesystem::path& path) {
    std::error_code ec;
    // Resolves ".." and symbolic links before comparing, and also accepts a path whose last parts
    // do not exist.
    const std::filesystem::path file = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    for (const char* folder : {kIcons, kMovie, kFullVideo, kFullTexture}) {
        const std::filesystem::path root = std::filesystem::weakly_canonical(At(folder), ec);
        if (ec) continue;
        // The file must sit directly in one of the folders; one in a subfolder does not count.
        if (file.parent_path() == root) return true;
    }
    return false;
}

AssetsCache AssetsCacheStore::Load(const std::filesystem::path& file, std::string* problem) {
    AssetsCache cache;
    std::error_code ec;
    // No file yet is a normal state: an empty list, with no problem reported.
    if (!std::filesystem::exists(file, ec)) return cache;
    std::string error;
    auto text = engine::Files::ReadAll(file, &error);
    if (!text) {
        if (problem) *problem = "Cannot read " + file.string() + ": " + error;
        return cache;
    }
    auto json = engine::ParseJson(*text, &error, {1u << 20, 8});
    if (!json || !engine::FromJson(*json, cache, &error)) {
        if (problem) *problem = "Unreadable asset cache " + file.string() + ": " + error;
        // Returns a fresh list, because a failed FromJson may have filled part of `cache`.
        return {};
    }
    return cache;
}

bool AssetsCacheStore::Save(const std::filesystem::path& file, const AssetsCache& cache, std::string* error) {
    return engine::Files::ReplaceAtomically(file, engine::ToJson(cache).dump(4), error);
}

void AssetsCacheStore::Prune(AssetsCache& cache, Clock::time_point now, int days, std::vector<std::string>& log) {
    const Clock::time_point latest = now + std::chrono::hours(24) * days;
    // Runs from the back, so an erase shifts only entries already handled; with 3 entries i is 2,
    // 1, 0.
    for (size_t i = cache.cache.size(); i-- > 0;) {
        CPAssetCacheData& entry = cache.cache[i];
        std::error_code ec;
        // Comes first because the paths are read from a file and the remove below deletes what
        // they name.
        if (!CrossPromoFolders::InsideDownloadFolders(entry.path)) {
            log.push_back("Asset cache entry outside the download folders dropped: " + entry.path);
            cache.cache.erase(cache.cache.begin() + static_cast<long>(i));
            continue;
        }
        if (!std::filesystem::is_regular_file(entry.path, ec)) {
            cache.cache.erase(cache.cache.begin() + static_cast<long>(i));
            continue;
        }
        Clock::time_point expiry;
        if (!FromLocalIsoText(entry.expirationDateTime, expiry)) {
            log.push_back("Asset cache entry with a bad date, deleted: " + entry.path);
            // Dated one second back so that the expiry branch below deletes the file and the
            // entry.
            expiry = now - std::chrono::seconds(1);
        }
        // An entry expiring exactly now is kept. Past that, the entry goes even if deleting its
        // file fails.
        if (now > expiry) {
            std::filesystem::remove(entry.path, ec);
            if (ec) log.push_back("Cannot delete " + entry.path + ": " + ec.message());
            cache.cache.erase(cache.cache.begin() + static_cast<long>(i));
        } else if (expiry > latest) {
            log.push_back("Asset cache entry expires after " + entry.expirationDateTime +
                          " (the clock was set back); kept until " + ToLocalIsoText(latest));
            // With 30 days on May 1, an expiry of June 20 is cut to May 31, so a clock change
            // cannot keep a file for much longer than intended.
            entry.expirationDateTime = ToLocalIsoText(latest);
        }
    }
}

}  // namespace Ostrel::Core::CrossPromotion
