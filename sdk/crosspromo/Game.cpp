/*
 * Holds the catalogue of promoted games and answers questions about it: which entry is the running
 * game, which games an entry promotes and where to download one. Catalogue text enters through
 * Parse, and the Reflect functions give the type builder the members by name. Promotions are
 * stored as game names and resolved against Games at each call; the pointers handed out refer into
 * that vector, so they last only while it is neither resized nor destroyed.
 */
#include "sdk/crosspromo/Game.h"

#include "sdk/crosspromo/CatalogueReader.h"

#include "engine/serialize/TypeRegistry.h"
#include "platform/app/AppServices.h"

#include <stdexcept>

namespace Ostrel::Core::CrossPromotion {

void Advertisement::Reflect(engine::TypeBuilder<Advertisement>& t) {
    t.Field("format", &Advertisement::format);
    t.Field("gameName", &Advertisement::gameName);
}

// The run-time members and the two flags that tell an absent list from an empty one are left out,
// so reflection does not carry them.
void Game::Reflect(engine::TypeBuilder<Game>& t) {
    t.Field("AppIdInternal", &Game::AppIdInternal);
    t.Field("Name", &Game::Name);
    t.Field("Description", &Game::Description);
    t.Field("PlayStoreBundle", &Game::PlayStoreBundle);
    t.Field("AppStoreBundle", &Game::AppStoreBundle);
    t.Field("AppStoreID", &Game::AppStoreID);
    t.Field("IconAssetPath", &Game::IconAssetPath);
    t.Field("IconName", &Game::IconName);
    t.Field("AdvertiseOnlyFirstGameAndroid", &Game::AdvertiseOnlyFirstGameAndroid);
    t.Field("AdvertiseOnlyFirstGameiOS", &Game::AdvertiseOnlyFirstGameiOS);
    t.Field("ShowDirectlyFromWidgetAndroid", &Game::ShowDirectlyFromWidgetAndroid);
    t.Field("ShowDirectlyFromWidgetiOS", &Game::ShowDirectlyFromWidgetiOS);
    t.Field("WidgetRefreshRate", &Game::WidgetRefreshRate);
    t.Field("IconUrl", &Game::IconUrl);
    t.Field("VideoIconUrl", &Game::VideoIconUrl);
    t.Field("InterstitialUrl", &Game::InterstitialUrl);
    t.Field("VideoInterstitialUrl", &Game::VideoInterstitialUrl);
    t.Field("AdvertisedGamesAndroid", &Game::AdvertisedGamesAndroid);
    t.Field("AdvertisedGamesiOS", &Game::AdvertisedGamesiOS);
}

void GameCollectionFile::Reflect(engine::TypeBuilder<GameCollectionFile>& t) {
    t.Field("HostingUrl", &GameCollectionFile::HostingUrl);
    t.Field("IconsPath", &GameCollectionFile::IconsPath);
    t.Field("Games", &GameCollectionFile::Games);
}

std::vector<Advertisement> Game::GetAdvertisedGamesForAndroidAndiOS() const {
    std::vector<Advertisement> all = AdvertisedGamesAndroid;
    all.insert(all.end(), AdvertisedGamesiOS.begin(), AdvertisedGamesiOS.end());
    return all;
}

std::string Game::GetIconNameOnly() const {
    // "art/icons/boat.png" gives "boat.png"; a path without a slash comes back whole, and one
    // ending in a slash gives an empty name.
    const size_t slash = IconAssetPath.find_last_of('/');
    return slash == std::string::npos ? IconAssetPath : IconAssetPath.substr(slash + 1);
}

std::string Game::GetDownloadUrl(const std::string& ownBundle) const {
    // The referrer is itself a small query string, so its "=" and "&" are written as %3D and %26.
    // A plain "&" would end the referrer value early and turn utm_medium into a parameter of the
    // store link.
    return "market://details?id=" + PlayStoreBundle + "&referrer=utm_source%3D" + ownBundle +
           "%26utm_medium%3Dcrosspromotion";
}

std::string Game::GetDownloadUrl() const { return GetDownloadUrl(platform::App::Services().identifier()); }

Game* GameCollectionFile::GetThisGame(const std::string& bundle) {
    for (Game& g : Games)
        if (g.GetBundle() == bundle) return &g;
    return nullptr;
}

std::vector<Game*> GameCollectionFile::GetAdvertisedGamesListForGame(const Game& game) {
    // An absent list throws, while a list that is present but empty gives an empty result.
    if (!game.hasAdvertisedGamesAndroid) throw std::runtime_error("Game '" + game.Name + "' promotes no games");
    std::vector<Game*> list;
    for (const Advertisement& ad : game.GetAdvertisedGames()) {
        Game* found = nullptr;
        // When two games share a name, the first in the catalogue wins.
        for (Game& g : Games)
            if (g.Name == ad.gameName) {
                found = &g;
                break;
            }
        if (!found) throw std::runtime_error("Promoted game '" + ad.gameName + "' is not in the catalogue");
        list.push_back(found);
    }
    return list;
}

std::vector<Game*> GameCollectionFile::GetAdvertisedGamesForThisGame(const Game& game) {
    std::vector<Game*> list = GetAdvertisedGamesListForGame(game);
    std::erase_if(list, [](const Game* g) { return g->GetBundle().empty(); });
    return list;
}

GameCollectionFile GameCollectionFile::Parse(const std::string& text) {
    GameCollectionFile file;
    std::string error;
    if (!ReadCatalogue(text, file, error)) throw std::runtime_error(error);
    return file;
}

std::string CheckCatalogueFileName(const std::string& name) {
    if (name.empty()) return "empty file name";
    // The search also refuses names with two dots inside, such as "a..b".
    if (name == "." || name == ".." || name.find("..") != std::string::npos) return "file name with \"..\": " + name;
    // Read as unsigned, bytes from 0x80 up, as in UTF-8 names, stay clear of the control range; as
    // negative signed values they would be refused as below 0x20.
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return "file name with a folder or control character: " + name;
    if (name.size() > 200) return "file name too long";
    return {};
}

}  // namespace Ostrel::Core::CrossPromotion
