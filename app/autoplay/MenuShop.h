#pragma once
// Between missions: when the rewards pay for an upgrade the bot can use, it leaves
// the completion panel by "Menu", buys the upgrade in the main menu's permanent
// shop, and starts the next mission from the menu's mission list, all by clicks.
#include "app/autoplay/Bot.h"
#include "app/autoplay/MissionPlayer.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace saltmarrow::autoplay {

struct Upgrade {
    std::string item;  // the shop's name for it (its tile)
    long price = 0;    // the permanent shop's price, for deciding whether the trip pays
};

class MenuShop {
public:
    /// What the bot fights with, best first: the shotgun up close, the hand cannon at range
    /// (the musket, its stand-in once its balls are spent, stays lent), then the mission Godmode it buys after a death.
    static const std::vector<Upgrade>& WishList();
    /// Left over after a purchase: enough for the mission player to stay well off and lend the
    /// whole kit in the HUD's shop, and some more.
    static constexpr long kReserve = MissionPlayer::kWellOff + 10000;

    /// The first upgrade of the list not owned yet, when `money` pays for it and the reserve.
    std::optional<Upgrade> Wanted(long money) const;

    struct Visit {
        std::string bought;    // "Shotgun", "Shotgun + Godmode"; empty when nothing was bought
        bool started = false;  // mission `next` is on its start panel
        std::string trouble;   // what went wrong on the way, if anything
    };
    /// From the mission's completion panel: "Menu", the shop, the purchases, "Back", the mission
    /// list (paged to it) and mission `next`.
    Visit Between(Bot& bot, int next);

    /// Items the bot saw or made its own in the permanent shop.
    const std::set<std::string>& owned() const { return m_owned; }

private:
    std::string BuyWhatPays(Bot& bot);
    bool StartFromList(Bot& bot, int mission);

    std::set<std::string> m_owned;
};

}  // namespace saltmarrow::autoplay
