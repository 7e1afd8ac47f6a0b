#pragma once
// The publisher's catalogue of games ("games.json"): every game with its store
// identifiers, its pictures and clips, and the games it promotes. Member names
// are those of the file. Run-time members (the loaded icon, local paths) are
// filled by the model and never read from the file.
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace Ostrel::Core::CrossPromotion {

// Written as its number in the catalogue.
enum class Format : int32_t { Icon = 0, Interstitial = 1, Banner = 2, LargeBanner = 3 };

struct Advertisement {
    Format format = Format::Icon;  // read, not used for selection
    std::string gameName;          // the Name of the promoted game

    static void Reflect(engine::TypeBuilder<Advertisement>& t);
};

struct Game {
    int32_t AppIdInternal = 0;
    std::string Name;
    std::string Description;
    std::string PlayStoreBundle;
    std::string AppStoreBundle;
    std::string AppStoreID;
    std::string IconAssetPath;
    std::string IconName;
    bool AdvertiseOnlyFirstGameAndroid = false;
    bool AdvertiseOnlyFirstGameiOS = false;
    bool ShowDirectlyFromWidgetAndroid = false;
    bool ShowDirectlyFromWidgetiOS = false;
    float WidgetRefreshRate = 180.0f;
    std::string IconUrl;
    std::string VideoIconUrl;
    std::string InterstitialUrl;
    std::string VideoInterstitialUrl;
    std::vector<Advertisement> AdvertisedGamesAndroid;
    std::vector<Advertisement> AdvertisedGamesiOS;
    // Whether the file carried the lists at all (an absent list differs from an empty one).
    bool hasAdvertisedGamesAndroid = false;
    bool hasAdvertisedGamesiOS = false;

    // Run time.
    std::shared_ptr<engine::Texture2D> Icon;
    std::shared_ptr<engine::Sprite> IconAsSprite;
    std::string IconPath;
    std::shared_ptr<engine::Texture2D> VideoTexture;  // not used
    bool IsVideoEnabled = false;
    std::string VideoPath;

    /// PlayStoreBundle, or "" when absent or empty.
    std::string GetBundle() const { return PlayStoreBundle; }
    const std::vector<Advertisement>& GetAdvertisedGames() const { return AdvertisedGamesAndroid; }
    /// Android list then iOS list; an absent list counts as empty.
    std::vector<Advertisement> GetAdvertisedGamesForAndroidAndiOS() const;
    bool GetAdvertiseOnlyFirstGame() const { return AdvertiseOnlyFirstGameAndroid; }
    bool GetShowDirectlyFromWidget() const { return ShowDirectlyFromWidgetAndroid; }
    /// The last "/"-separated segment of IconAssetPath.
    std::string GetIconNameOnly() const;
    std::string GetIconWarning() const { return {}; }
    /// The store page, with this app's own bundle as the referrer.
    std::string GetDownloadUrl() const;
    /// The same for a given referrer bundle.
    std::string GetDownloadUrl(const std::string& ownBundle) const;

    static void Reflect(engine::TypeBuilder<Game>& t);
};

struct GameCollectionFile {
    static constexpr const char* kDefaultHostingUrl = "https://promo.ostrel.example/crosspromo/";

    std::string HostingUrl = kDefaultHostingUrl;
    std::string IconsPath = "icons/";
    std::vector<Game> Games;

    /// The first game whose bundle equals `bundle`; null when none.
    Game* GetThisGame(const std::string& bundle);
    /// The promoted games of `game`, in its list's order, games without a bundle
    /// dropped. Throws std::runtime_error when `game` has no list or a listed name
    /// is not in the catalogue.
    std::vector<Game*> GetAdvertisedGamesForThisGame(const Game& game);
    /// The same before dropping the games without a bundle.
    std::vector<Game*> GetAdvertisedGamesListForGame(const Game& game);

    /// Parses catalogue text. Throws std::runtime_error naming the problem (not
    /// JSON, too large or deep, a member of the wrong kind).
    static GameCollectionFile Parse(const std::string& text);

    static void Reflect(engine::TypeBuilder<GameCollectionFile>& t);
};

/// A file name taken from the catalogue is one plain segment: no folders, no
/// "..", nothing absolute, no control characters. Empty when it is safe,
/// otherwise why not.
std::string CheckCatalogueFileName(const std::string& name);

}  // namespace Ostrel::Core::CrossPromotion
