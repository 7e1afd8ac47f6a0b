/*
 * Drives the promotion data from catalogue to ready asset. Start prunes the old downloads, then
 * DownloadDataFile fetches and parses the catalogue, fills the queue and calls
 * PrepareNextAdvertisement, which takes the next game and either announces it at once or runs
 * LoadAsset first. The Game pointers in the lists and in the current game point into `dataFile`,
 * so they are valid only until the next parse. Downloads are written through DownloadToFile and
 * recorded in the asset cache, which is saved after each change so that a later run can delete
 * expired files.
 */
#include "sdk/crosspromo/CPModel.h"

#include "engine/core/Debug.h"
#include "engine/net/Picture.h"
#include "engine/serialize/JsonMapping.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/Files.h"
#include "platform/app/AppServices.h"
#include "platform/crosspromo/PromoHost.h"
#include "sdk/core/GameConfig.h"
#include "sdk/crosspromo/CPApplication.h"
#include "sdk/crosspromo/CPNotification.h"
#include "sdk/crosspromo/PictureFile.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace Ostrel::Core::CrossPromotion {

namespace {

std::string Join(const std::string& a, const std::string& b) { return a + b; }

}  // namespace

std::function<Clock::time_point()>& CPModel::clock() {
    // One clock for the whole process; assigning to the returned reference replaces it for each
    // later Now().
    static std::function<Clock::time_point()> now = [] { return Clock::now(); };
    return now;
}

std::string CPModel::CatalogueUrl() {
    // A variable that is set but empty counts as not set.
    if (const char* url = std::getenv("SALTMARROW_PROMO_CATALOGUE_URL"); url && *url) return url;
    return GameConfig::Instance().aws_cp_url;
}

bool CPModel::IsAllowedAssetUrl(const std::string& url, std::string* why) {
    if (platform::PromoHost::IsWebUrl(url)) return true;
    if (platform::PromoHost::IsBundledUrl(url) && platform::PromoHost::IsBundledUrl(CatalogueUrl())) return true;
    if (why) *why = "refused address (only http and https): " + url;
    return false;
}

void CPModel::Start() {
    // Pruning comes first because LoadAsset reuses a file it finds on disk: an expired icon must
    // be gone by then to be fetched again.
    PruneAssetsCache();
    StartCoroutine(DownloadDataFile());
}

void CPModel::PruneAssetsCache() {
    std::string problem;
    assetsCache = AssetsCacheStore::Load(CrossPromoFolders::At(CrossPromoFolders::kCacheFile), &problem);
    if (!problem.empty()) Log(problem);
    std::vector<std::string> log;
    AssetsCacheStore::Prune(assetsCache, Now(), assetExpirationDays, log);
    for (const std::string& line : log) Log(line);
    std::string error;
    // Saved back so that entries dropped by the pruning do not return on the next run.
    if (!AssetsCacheStore::Save(CrossPromoFolders::At(CrossPromoFolders::kCacheFile), assetsCache, &error))
        Log("Cannot save the asset cache: " + error);
}

engine::Routine CPModel::DownloadDataFile() {
    m_catalogue = CatalogueState::Downloading;
    std::string url;
    try {
        url = CatalogueUrl();
    } catch (const std::exception& e) {
        Log(Join("Datafile download error: ", e.what()));
        m_catalogue = CatalogueState::Failed;
        co_return;
    }
    const std::filesystem::path result = CrossPromoFolders::At(CrossPromoFolders::kCatalogue);
    std::string error;
    // The catalogue may take up to 4 MiB and is stored as received, not treated as a picture.
    co_await DownloadToFile(url, result, 4u << 20, false, &error);
    if (!error.empty()) {
        Log("Datafile download error: " + error);
        m_catalogue = CatalogueState::Failed;
        co_return;
    }
    try {
        auto text = engine::Files::ReadAll(result, &error);
        if (!text) throw std::runtime_error(error);
        ParseDataFile(*text);
        // Must follow the parse, which supplies both the games and the ShowDirectlyFromWidget flag
        // that limits the queue.
        AddGamesToAdvertisingQueue();
        m_catalogue = CatalogueState::Ready;
    } catch (const std::exception& e) {
        Log("Datafile parse error");
        Log(e.what());
        m_catalogue = CatalogueState::Failed;
        // A catalogue that does not name this game's promotions promotes nothing.
        gamesToAdvertise.clear();
        gameAdvertisingQueue.clear();
    }
    // After a failed parse the list is empty, so nothing is started.
    if (!gamesToAdvertise.empty()) PrepareNextAdvertisement();
}

void CPModel::ParseDataFile(const std::string& json) {
    // These pointers refer to the old catalogue and are dropped before it is replaced. If Parse
    // throws, they are already empty or null instead of dangling.
    gamesToAdvertise.clear();
    gameAdvertisingQueue.clear();
    thisGame = nullptr;
    currentGame = nullptr;
    dataFile = GameCollectionFile::Parse(json);
    const std::string bundle = platform::App::Services().identifier();
    thisGame = dataFile->GetThisGame(bundle);
    if (!thisGame) throw std::runtime_error("This game (" + bundle + ") is not in the catalogue");
    gamesToAdvertise = dataFile->GetAdvertisedGamesForThisGame(*thisGame);
    AdvertiseOnlyFirstGame = thisGame->GetAdvertiseOnlyFirstGame();
    ShowDirectlyFromWidget = thisGame->GetShowDirectlyFromWidget();
    WidgetRefreshRate = thisGame->WidgetRefreshRate;
}

void CPModel::AddGamesToAdvertisingQueue() {
    for (Game* g : gamesToAdvertise) {
        gameAdvertisingQueue.push_back(g);
        // With direct opening only the first game is queued: from A, B and C the queue gets A
        // alone, and each refill gives A again.
        if (ShowDirectlyFromWidget) break;
    }
}

void CPModel::PrepareNextAdvertisement() {
    // Refilling an empty queue makes the rotation: with games A and B queued, successive calls
    // select A, B, A, B.
    if (gameAdvertisingQueue.empty()) AddGamesToAdvertisingQueue();
    if (gameAdvertisingQueue.empty()) {
        currentGame = nullptr;
        return;
    }
    currentGame = gameAdvertisingQueue.front();
    gameAdvertisingQueue.pop_front();
    // A decoded icon is kept for the run and can be announced at once. A game shown by a clip has
    // no sprite, so it passes through LoadAsset again, which finds the file on disk and skips the
    // download.
    if (!currentGame->IconAsSprite) {
        try {
            StartCoroutine(LoadAsset(currentGame));
        } catch (const std::exception& e) {
            Log(std::string("Download image exception: \n") + e.what());
        }
    } else {
        Notify(CPNotification::AdvertiseLoaded);
    }
}

// Writes to `error` only on failure, so callers pass an empty string and test whether it is still
// empty. The arguments are held by value because the routine is suspended while the fetch runs.
engine::Routine CPModel::DownloadToFile(std::string url, std::filesystem::path file, size_t maxBytes, bool picture,
                                        std::string* error) {
    platform::PromoRequest request;
    request.url = url;
    request.timeoutSeconds = reqTimeout;
    request.maxBytes = maxBytes;
    request.body = picture ? platform::PromoRequest::Body::Picture : platform::PromoRequest::Body::File;
    request.file = file;
    std::shared_ptr<platform::PromoFetch> fetch = platform::PromoHost::Instance().Fetch(request);
    // The condition holds its own share of the fetch, which keeps it alive while it is polled.
    engine::WaitUntil done{[fetch] { return fetch->isDone(); }};
    co_await std::move(done);
    // A fetch that fails without a text gets a default one, since an empty error would read as
    // success.
    if (!fetch->succeeded()) {
        *error = fetch->error().empty() ? std::string("download failed") : fetch->error();
        co_return;
    }
    if (picture) {
        const engine::Picture& p = fetch->picture();
        if (p.empty()) {
            *error = "not a picture";
            co_return;
        }
        // The byte limit covers only the compressed data; a small file can still unpack to a huge
        // picture, so each side is limited too.
        if (p.width > kMaxPictureSide || p.height > kMaxPictureSide) {
            *error = "picture too large: " + std::to_string(p.width) + "x" + std::to_string(p.height);
            co_return;
        }
        std::string writeError;
        // Pictures are stored re-encoded as JPEG, whatever format arrived and whatever extension
        // the name has.
        if (!engine::Files::ReplaceAtomically(file, p.EncodeJpeg(90), &writeError)) *error = writeError;
    }
}

void CPModel::AddCacheEntry(const std::filesystem::path& file) {
    UpdateAssetsCacheData(file.string());
}

void CPModel::UpdateAssetsCacheData(const std::string& filePath) {
    CPAssetCacheData entry;
    entry.path = filePath;
    // With the default of 7 days, a file fetched at 2026-12-18T10:15:00 gets
    // "2026-12-25T10:15:00", if local time does not shift in between.
    entry.expirationDateTime = ToLocalIsoText(Now() + std::chrono::hours(24) * assetExpirationDays);
    assetsCache.cache.push_back(entry);
    std::string error;
    if (!AssetsCacheStore::Save(CrossPromoFolders::At(CrossPromoFolders::kCacheFile), assetsCache, &error))
        Log("Cannot save the asset cache: " + error);
}

engine::Routine CPModel::LoadAsset(Game* game) {
    // Counted for as long as this routine runs, however it ends.
    struct InFlight {
        std::shared_ptr<int> count;
        explicit InFlight(std::shared_ptr<int> c) : count(std::move(c)) { ++*count; }
        // The destructor also covers the early returns and exceptions, so the count cannot stay
        // raised.
        ~InFlight() { --*count; }
    } inFlight(m_assetLoads);
    const bool video = !game->VideoIconUrl.empty();
    const std::string fileName = video ? game->Name + ".mp4" : game->IconName;
    const std::filesystem::path folder = CrossPromoFolders::At(video ? CrossPromoFolders::kMovie : CrossPromoFolders::kIcons);
    // The icon's name is appended to IconUrl, or to HostingUrl plus IconsPath when that is empty.
    // No separator is added: "icons/" and "a.png" give "icons/a.png", so the parts must bring
    // their own slashes.
    std::string url = video ? game->VideoIconUrl
                            : (!game->IconUrl.empty() ? game->IconUrl : dataFile->HostingUrl + dataFile->IconsPath) +
                                  game->IconName;
    // Checked before the name is used in a path or the address is requested; a refused game is
    // logged and no asset is announced for it.
    std::string why = CheckCatalogueFileName(fileName);
    if (why.empty()) IsAllowedAssetUrl(url, &why);
    if (!why.empty()) {
        Log("Download image exception: \n" + why);
        co_return;
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = folder / fileName;
    // A file already on disk is used without a download, and its list entry is left as it is, so
    // reuse does not extend its expiry.
    if (!std::filesystem::is_regular_file(file, ec)) {
        std::string error;
        co_await DownloadToFile(url, file, video ? kMaxVideoBytes : kMaxIconBytes, !video, &error);
        if (!error.empty()) {
            if (video) engine::Debug::LogWarning("Download error: ", error);
            else Log("Assets download error: " + error);
            co_return;
        }
        AddCacheEntry(file);
    }
    if (video) SetVideoData(*game, file.string());
    else SetTextureData(*game, file.string());
}

void CPModel::SetTextureData(Game& game, const std::string& path) {
    game.IconPath = path;
    std::string error;
    auto texture = LoadPictureTexture(path, error);
    // An icon that cannot be decoded sends no notification, so the tile is not told to show it.
    if (!texture) {
        Log("Cannot decode icon " + path + ": " + error);
        return;
    }
    game.Icon = texture;
    // The sprite covers the whole texture with its pivot in the centre. Its presence is what
    // PrepareNextAdvertisement takes as "already loaded".
    game.IconAsSprite = engine::Sprite::Create(
        texture, engine::Rect{0, 0, float(texture->width()), float(texture->height())}, {0.5f, 0.5f}, 100.0f, game.Name);
    Notify(CPNotification::AdvertiseLoaded);
}

void CPModel::SetVideoData(Game& game, const std::string& path) {
    // The clip is not opened here; whether it plays shows only later, and VideoFailed then undoes
    // these two settings.
    game.VideoPath = path;
    game.IsVideoEnabled = true;
    Notify(CPNotification::AdvertiseLoaded);
}

void CPModel::VideoFailed(Game& game) {
    std::error_code ec;
    // Only a file inside the download folders is deleted; a path elsewhere is just forgotten.
    if (!game.VideoPath.empty() && CrossPromoFolders::InsideDownloadFolders(game.VideoPath)) {
        std::filesystem::remove(game.VideoPath, ec);
        // The entries are matched by path, so this must happen before VideoPath is cleared below.
        std::erase_if(assetsCache.cache, [&](const CPAssetCacheData& e) { return e.path == game.VideoPath; });
        std::string error;
        AssetsCacheStore::Save(CrossPromoFolders::At(CrossPromoFolders::kCacheFile), assetsCache, &error);
    }
    game.IsVideoEnabled = false;
    game.VideoPath.clear();
    // An empty clip address makes LoadAsset choose the icon; if it stayed, the same clip would be
    // fetched again.
    game.VideoIconUrl.clear();
    if (!game.IconAsSprite) StartCoroutine(LoadAsset(&game));
}

// Turns the parse exception into a text. The advertising queue is left empty, and the next
// PrepareNextAdvertisement fills it from the new catalogue.
std::string CPModel::TryParseDataFile(const std::string& json) {
    try {
        ParseDataFile(json);
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

std::vector<std::string> CPModel::gamesToAdvertiseNames() const {
    std::vector<std::string> names;
    for (const Game* g : gamesToAdvertise) names.push_back(g->Name);
    return names;
}

std::vector<std::string> CPModel::queueNames() const {
    std::vector<std::string> names;
    for (const Game* g : gameAdvertisingQueue) names.push_back(g->Name);
    return names;
}

std::string CPModel::assetsCacheJson() const { return engine::ToJson(assetsCache).dump(); }

bool CPModel::currentGameHasAsset() const {
    return currentGame && (currentGame->IconAsSprite || currentGame->IsVideoEnabled);
}

void CPModel::Reflect(engine::TypeBuilder<CPModel>& t) {
    t.Field("TimeOut", &CPModel::TimeOut);
    t.Field("AdvertiseOnlyFirstGame", &CPModel::AdvertiseOnlyFirstGame);
    t.Field("ShowDirectlyFromWidget", &CPModel::ShowDirectlyFromWidget);
    t.Field("WidgetRefreshRate", &CPModel::WidgetRefreshRate);
    t.Field("reqTimeout", &CPModel::reqTimeout);
    t.Field("assetExpirationDays", &CPModel::assetExpirationDays);
    // The state is exposed as names and text, since the fields themselves hold pointers into the
    // catalogue.
    t.Operation("currentGame", &CPModel::currentGameName);
    t.Operation("thisGame", &CPModel::thisGameName);
    t.Operation("gamesToAdvertise", &CPModel::gamesToAdvertiseNames);
    t.Operation("gameAdvertisingQueue", &CPModel::queueNames);
    t.Operation("assetsCache", &CPModel::assetsCacheJson);
    t.Operation("catalogueState", &CPModel::catalogueState);
    t.Operation("PrepareNextAdvertisement", &CPModel::PrepareNextAdvertisement);
    t.Operation("AddGamesToAdvertisingQueue", &CPModel::AddGamesToAdvertisingQueue);
    t.Operation("UpdateAssetsCacheData", &CPModel::UpdateAssetsCacheData);
    // Bound to the variant that returns the error, so a bad text reaches the caller as a string
    // and not as an exception.
    t.Operation("ParseDataFile", &CPModel::TryParseDataFile);
}

}  // namespace Ostrel::Core::CrossPromotion
