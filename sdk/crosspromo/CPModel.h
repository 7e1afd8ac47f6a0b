#pragma once
// The cross-promotion model: downloads the publisher's catalogue once per run,
// finds this game's entry and the games it promotes, keeps a rotating queue of
// them, downloads each promoted game's icon or clip once (a clip wins), keeps
// downloads for `assetExpirationDays`, and sends "crosspromition.advertise.loaded"
// when the current game's asset is ready.
#include "engine/core/Coroutine.h"
#include "sdk/core/MVC/Model.h"
#include "sdk/crosspromo/AssetsCache.h"
#include "sdk/crosspromo/Game.h"
#include "sdk/crosspromo/PictureFile.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace Ostrel::Core::CrossPromotion {

class CPApplication;

class CPModel : public Core::MVC::Model<CPApplication> {
public:
    static constexpr size_t kMaxIconBytes = 4u << 20;
    static constexpr size_t kMaxVideoBytes = 16u << 20;

    int32_t TimeOut = 10;  // not used
    /// Games of `dataFile` (the model owns the catalogue; these point into it).
    std::vector<Game*> gamesToAdvertise;
    Game* thisGame = nullptr;
    Game* currentGame = nullptr;
    bool AdvertiseOnlyFirstGame = false;
    bool ShowDirectlyFromWidget = false;
    float WidgetRefreshRate = 180.0f;
    std::deque<Game*> gameAdvertisingQueue;
    std::optional<GameCollectionFile> dataFile;
    int32_t reqTimeout = 0;  // seconds; 0: none of its own
    AssetsCache assetsCache;
    int32_t assetExpirationDays = 7;

    /// The local clock the cache compares with; tests set their own.
    static std::function<Clock::time_point()>& clock();
    static Clock::time_point Now() { return clock()(); }
    /// The catalogue's address: GameConfig.aws_cp_url, or $SALTMARROW_PROMO_CATALOGUE_URL.
    static std::string CatalogueUrl();

    void Start() override;

    void PrepareNextAdvertisement();
    /// Throws std::runtime_error when the text is no usable catalogue for this game.
    void ParseDataFile(const std::string& json);
    void AddGamesToAdvertisingQueue();
    void UpdateAssetsCacheData(const std::string& filePath);
    void SetVideoData(Game& game, const std::string& path);
    void SetTextureData(Game& game, const std::string& path);
    /// A clip of `game` that cannot be played: the file goes, and the game is
    /// promoted with its icon for the rest of the run.
    void VideoFailed(Game& game);
    /// Loads "/downloaded_assets.json", prunes it and saves it back.
    void PruneAssetsCache();
    /// May an asset of the catalogue be fetched from `url`? (http, https; bundled
    /// content only when the catalogue itself is bundled.)
    static bool IsAllowedAssetUrl(const std::string& url, std::string* why = nullptr);
    /// Fetches `url` to `file`, written in place only once complete; the result to `error`.
    engine::Routine DownloadToFile(std::string url, std::filesystem::path file, size_t maxBytes, bool picture,
                                   std::string* error);

    // Automation: the state as names and JSON text.
    std::string currentGameName() const { return currentGame ? currentGame->Name : std::string(); }
    std::string thisGameName() const { return thisGame ? thisGame->Name : std::string(); }
    std::vector<std::string> gamesToAdvertiseNames() const;
    std::vector<std::string> queueNames() const;
    std::string assetsCacheJson() const;
    bool currentGameHasAsset() const;
    int catalogueState() const { return static_cast<int>(m_catalogue); }

    /// Icon or clip downloads still running.
    int assetLoadsInFlight() const { return *m_assetLoads; }
    enum class CatalogueState { NotStarted, Downloading, Failed, Ready };
    CatalogueState catalogue() const { return m_catalogue; }

    /// ParseDataFile for the automation interface: the error text, empty on success.
    std::string TryParseDataFile(const std::string& json);

    static void Reflect(engine::TypeBuilder<CPModel>& t);

private:
    engine::Routine DownloadDataFile();
    engine::Routine LoadAsset(Game* game);
    void AddCacheEntry(const std::filesystem::path& file);
    CatalogueState m_catalogue = CatalogueState::NotStarted;
    // Shared with the running loads, which may outlive the model at shutdown.
    std::shared_ptr<int> m_assetLoads = std::make_shared<int>(0);
};

}  // namespace Ostrel::Core::CrossPromotion
