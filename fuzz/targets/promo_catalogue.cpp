// The publisher's cross-promotion catalogue ("games.json") as the model reads it
// after a download. Finding: a crash, an error other than the parser's own, or a
// file name taken from the catalogue that could leave its cache folder.
#include "fuzz/FuzzTarget.h"

#include "sdk/crosspromo/Game.h"

#include <stdexcept>
#include <string>

using namespace Ostrel::Core::CrossPromotion;

SALTMARROW_FUZZ_TARGET(promo_catalogue) {
    GameCollectionFile file;
    try {
        file = GameCollectionFile::Parse(std::string(input));
    } catch (const std::runtime_error&) {
        return;  // an unusable catalogue, reported as such
    }
    for (const Game& game : file.Games) {
        for (const std::string& name : {game.IconName, game.Name + ".mp4", game.GetIconNameOnly()}) {
            if (!CheckCatalogueFileName(name).empty()) continue;
            if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                name.find("..") != std::string::npos)
                saltmarrow::fuzz::Fail("an unsafe file name passed the check");
        }
        (void)game.GetDownloadUrl("com.ostrel.saltmarrow");
    }
    if (Game* self = file.GetThisGame("com.ostrel.saltmarrow")) {
        try {
            for (Game* promoted : file.GetAdvertisedGamesForThisGame(*self))
                if (promoted->GetBundle().empty()) saltmarrow::fuzz::Fail("a game without a bundle is promoted");
        } catch (const std::runtime_error&) {
        }
    }
}
