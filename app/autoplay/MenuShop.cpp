#include "app/autoplay/MenuShop.h"

#include <exception>

namespace saltmarrow::autoplay {

using nlohmann::json;

namespace {
const std::string kCompleteMenu = "/MissionFlow/MissionPanels/MissionCompletePanel/Sheet/Menu";
const std::string kMainMenu = "/MenuCanvas/MainMenuPanel/";
const std::string kShop = "/ShopWindow/ShopPanel/";
const std::string kMissionList = "/MenuCanvas/MissionsSelectPanel/";
constexpr int kMissionsPerPage = 15;
constexpr int kMaxPages = 8;  // more pages than the list will have

/// The object at `path` is there and showing.
bool Shown(Bot& bot, const std::string& path) {
    try {
        return bot.Ask({{"cmd", "get"}, {"object", path}})["object"].value("active", false);
    } catch (const std::exception&) {
        return false;
    }
}

/// Steps until `shown` (true) or `frames` ran out (false).
template <class Shown>
bool WaitFor(Bot& bot, int frames, Shown shown) {
    for (int f = 0; f < frames; f += 10) {
        if (shown()) return true;
        bot.Step(10);
    }
    return shown();
}

long Amount(const std::string& shown) {  // "$81200", "Buy 75000"
    long amount = 0;
    for (char c : shown)
        if (c >= '0' && c <= '9') amount = amount * 10 + (c - '0');
    return amount;
}
}  // namespace

const std::vector<Upgrade>& MenuShop::WishList() {
    static const std::vector<Upgrade> list = {{"Shotgun", 75000}, {"Hand Canon", 250000}, {"Godmode", 999999}};
    return list;
}

std::optional<Upgrade> MenuShop::Wanted(long money) const {
    for (const Upgrade& u : WishList()) {
        if (m_owned.count(u.item)) continue;
        if (money >= u.price + kReserve) return u;
        return std::nullopt;  // saving up for this one: nothing below it serves as well
    }
    return std::nullopt;
}

MenuShop::Visit MenuShop::Between(Bot& bot, int next) {
    Visit visit;
    if (!bot.ClickObject(kCompleteMenu)) {
        visit.trouble = "the completion panel's Menu button did not take the click";
        return visit;
    }
    // The menu loads behind a fade: "Shop" takes the click once it is gone.
    const bool open = WaitFor(bot, 1200, [&] {
        if (Shown(bot, kShop + "ShopBackButton")) return true;
        bot.ClickObject(kMainMenu + "Shop");
        return false;
    });
    if (!open) {
        visit.trouble = "the menu's shop did not open";
        return visit;
    }
    // The window shows its parts one after the other: every tile is there with the last of them.
    WaitFor(bot, 120, [&] { return Shown(bot, kShop + "ShopItems/" + WishList().back().item); });
    visit.bought = BuyWhatPays(bot);
    bot.ClickObject(kShop + "ShopBackButton");
    WaitFor(bot, 120, [&] { return !Shown(bot, kShop + "ShopBackButton"); });
    visit.started = StartFromList(bot, next);
    if (!visit.started) visit.trouble = "mission " + std::to_string(next) + " did not start from the menu's list";
    return visit;
}

std::string MenuShop::BuyWhatPays(Bot& bot) {
    std::string bought;
    for (const Upgrade& u : WishList()) {
        const std::string tile = kShop + "ShopItems/" + u.item;
        if (Shown(bot, tile + "/Check")) {
            m_owned.insert(u.item);
            continue;
        }
        const long cash = Amount(bot.TextOf(kShop + "Cash/CashValue"));
        if (!bot.ClickObject(tile)) break;
        bot.Step(5);
        // The price as the shop asks it, which is what counts.
        const long price = Amount(bot.TextOf(kShop + "Information/BuyButton/BuyButtonText"));
        if (price <= 0 || cash < price + kReserve) break;
        if (!bot.ClickObject(kShop + "Information/BuyButton")) break;
        bot.Step(10);
        if (!Shown(bot, kShop + "Information/Owned")) break;
        m_owned.insert(u.item);
        bought += (bought.empty() ? "" : " + ") + u.item;
    }
    return bought;
}

bool MenuShop::StartFromList(Bot& bot, int mission) {
    if (!bot.ClickObject(kMainMenu + "Missions")) return false;
    const std::string entry = kMissionList + "MissionList/" + std::to_string(mission);
    // The list opens on the page of the furthest mission finished: a page on from the entry, or,
    // when missions are played again, pages back from it.
    for (int turn = 0; turn < kMaxPages; ++turn) {
        if (WaitFor(bot, 60, [&] { return Shown(bot, entry); })) break;
        const int firstOnPage = [&] {
            for (int first = 1; first < kMaxPages * kMissionsPerPage; first += kMissionsPerPage)
                if (Shown(bot, kMissionList + "MissionList/" + std::to_string(first))) return first;
            return 0;
        }();
        bot.ClickObject(kMissionList + (firstOnPage > mission ? "PreviousPageButton" : "NextPageButton"));
        bot.Step(10);
    }
    if (!Shown(bot, entry) || !bot.ClickObject(entry)) return false;
    // The game scene loads behind the fade and opens on the mission's start panel.
    return WaitFor(bot, 1200, [&] { return bot.Active("MissionStartPanel"); });
}

}  // namespace saltmarrow::autoplay
