// The money and items a player gets besides the shop's purchases, on the shipped
// windows with the simulated ads: the menu's video button, the in-game shop's
// video, the HUD's free-item offer and the daily login rewards.
#include "EconomyScene.h"

#include "game/DataManager.h"
#include "player/PlayerController.h"
#include "player/weapons/RangeWeapon.h"
#include "shop/DailyRewardClaim.h"
#include "shop/RewardVideoButton.h"
#include "shop/RewardedVideoEquipment.h"
#include "shop/ShopPanel.h"

#include "kit/DailyRewards.h"
#include "platform/ads/AdMediation.h"
#include "sdk/ads/Advertising.h"

#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/Transform.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace engine;
using namespace saltmarrow;
using namespace menutest;
using Ostrel::Ads::Advertising;

namespace {

class Rewards : public EconomyScene {
protected:
    DataManager* store() const { return DataManager::Instance.get(); }

    /// The menu on a fresh install (no save files, no money), the ads manager started.
    void FreshMenu(int money) {
        if (DataManager* old = store()) {
            // The store outlives scene loads; a fresh install starts without it.
            Destroy(old->gameObject());
            Step(1);
        }
        PlayerPrefs::DeleteAll();
        for (const char* f : {DataManager::kShopFileName, DataManager::kMissionFileName})
            std::filesystem::remove(DataFolder::persistentDataPath() / f);
        Load("Menu");
        ASSERT_NE(store(), nullptr);
        store()->SetMoney(money);
        if (!Advertising::IsInitialized()) StartAds();
    }
    /// A player carrying the default pistol and the pistol musket (index 0 and 1).
    PlayerController* ArmedPlayer() {
        GameObject* go = GameObject::Create("Player");
        auto* player = go->AddComponent<PlayerController>();
        for (ItemType type : {ItemType::beretta, ItemType::desertEagle}) {
            GameObject* gun = GameObject::Create(std::string(EnumToString(type)));
            gun->transform()->SetParent(go->transform(), false);
            auto* weapon = gun->AddComponent<RangeWeapon>();
            weapon->weaponType = type;
            player->rangedWeapons.push_back(weapon);
        }
        Step(2);
        player->activeRangedWeaponIndex = 0;
        return player;
    }
    static bool Holds(const std::vector<ItemType>& items, ItemType item) {
        return std::find(items.begin(), items.end(), item) != items.end();
    }
    static bool Shown(const std::string& path) {
        GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    /// Earned-money events in the store, as (amount, source).
    std::vector<std::pair<int64_t, std::string>> Earned() {
        std::vector<std::pair<int64_t, std::string>> out;
        for (const auto& e : StoredEvents("earn_virtual_currency")) {
            const auto p = nlohmann::json::parse(e.paramsJson);
            out.emplace_back(p["currency"].get<int64_t>(), p["source"].get<std::string>());
        }
        return out;
    }
};

enum class Video { Watched, ClosedEarly, ShowFails };

// ---------------------------------------------------------------- the menu's video button

TEST_F(Rewards, TheMenuVideoPaysTenThousandOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* what;
        int money;
        Video video;
        int after;
        bool success;
        std::vector<std::pair<int64_t, std::string>> earned;
    };
    const Case cases[] = {
        {"watched to the end", 1000, Video::Watched, 11000, true, {{10000, "RewardedVideo"}}},
        {"closed early", 1000, Video::ClosedEarly, 1000, false, {}},
        {"the network cannot show it", 1000, Video::ShowFails, 1000, false, {}},
        {"money near the int limit stops at the limit", INT_MAX - 7, Video::Watched, INT_MAX, true, {{7, "RewardedVideo"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshMenu(c.money);
        Advertising::SetTimeLimitRewardedVideo(0);  // one video after another in this table
        const size_t earnedBefore = Earned().size();
        auto* button = Find("/MenuCanvas/MainMenuPanel/RewardedVideo")->GetComponent<RewardVideoButton>();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(Advertising::IsRewardedVideoReady(false));
        button->GetComponent<ui::Button>()->onClick.Invoke();
        Step(2);
        ASSERT_NE(ShownVideo(), nullptr) << "the click shows a video";
        if (c.video == Video::ShowFails) {
            // What the network reports when it cannot play the video it offered.
            Destroy(ShownVideo());
            std::thread([] {
                platform::AdMediation::Events().OnRewardedVideoAdShowFailed.Raise(platform::AdError{509, "no fill"});
            }).join();
            Step(2);
            DrainQueue();
        } else {
            FinishVideo(c.video == Video::Watched);
        }
        EXPECT_EQ(store()->money(), c.after);
        EXPECT_EQ(Shown("/MenuCanvas/RewardedVideoStatement/Success"), c.success);
        EXPECT_EQ(Shown("/MenuCanvas/RewardedVideoStatement/Failure"), !c.success);
        const auto earned = Earned();
        EXPECT_EQ(std::vector(earned.begin() + static_cast<long>(earnedBefore), earned.end()), c.earned);
        // The button's callback is gone: a later video pays nobody through it.
        Step(2);
        ASSERT_TRUE(Advertising::IsRewardedVideoReady(false));
        const int money = store()->money();
        Advertising::ShowRewardedVideo();
        Step(2);
        FinishVideo(true);
        EXPECT_EQ(store()->money(), money) << "paid once per click";
    }
}

// ---------------------------------------------------------------- the in-game shop's video

TEST_F(Rewards, TheInGameShopsVideoLendsTheSelectedItemFreeAndSwitchesToTheNextWeapon) {
    for (const bool toTheEnd : {true, false}) {
        SCOPED_TRACE(toTheEnd ? "watched to the end" : "closed early");
        FreshMenu(0);
        Advertising::SetTimeLimitRewardedVideo(0);  // one video after another in this table
        PlayerController* player = ArmedPlayer();
        GameObject* window = Instantiate(AssetDatabase::LoadPrefab("Resources/Prefabs/Shop/ShopWindowInGame"));
        window->SetActive(true);
        ShopPanel* panel = window->GetComponentInChildren<ShopPanel>(true);
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(StepUntil([&] { return panel->opened(); }));
        ASSERT_TRUE(panel->inGameShop);
        ASSERT_TRUE(panel->rewardedVideoButton && panel->rewardedVideoButton->activeSelf())
            << "the video button shows while a video is ready";
        panel->SelectItem("Pistol Musket");
        panel->OnButton(ShopPanel::kWatchVideo);
        Step(2);
        FinishVideo(toTheEnd);
        EXPECT_EQ(Holds(player->missionItems(), ItemType::desertEagle), toTheEnd);
        EXPECT_EQ(store()->money(), 0) << "a video costs no money";
        EXPECT_EQ(player->activeRangedWeaponIndex, toTheEnd ? 1 : 0) << "the lent weapon is taken in hand";
        GameObject* tile = panel->shopItems->transform()->Find("Pistol Musket")->gameObject();
        EXPECT_EQ(tile->transform()->Find("Check")->gameObject()->activeSelf(), toTheEnd);
        EXPECT_FALSE(Holds(store()->ShopData->boughtItems, ItemType::desertEagle)) << "lent, not owned";
        EXPECT_FALSE(std::filesystem::exists(DataFolder::persistentDataPath() / DataManager::kShopFileName));
        Destroy(window);
        Destroy(player->gameObject());
        Step(1);
    }
}

// ---------------------------------------------------------------- the HUD's offer

class HudOffer : public Rewards {
protected:
    RewardedVideoEquipment* offer = nullptr;
    PlayerController* player = nullptr;

    void MakeHud(bool enabled) {
        FreshMenu(0);
        Switches().rewarded_equipment_enabled = enabled;
        Advertising::SetTimeLimitRewardedVideo(0);
        player = ArmedPlayer();
        GameObject* hud = Instantiate(AssetDatabase::LoadPrefab("Resources/Prefabs/Shop/RewardedEquipment"));
        ASSERT_NE(hud, nullptr);
        offer = hud->GetComponentInChildren<RewardedVideoEquipment>(true);
        ASSERT_NE(offer, nullptr);
        ASSERT_TRUE(offer->gameObject()->activeInHierarchy()) << "the offer is part of the HUD from the start";
    }
    /// Game seconds of frames (the offer polls on the game clock).
    void Seconds(float s) { Step(static_cast<int>(s * 60.0f + 0.5f)); }
    bool Offering() const { return offer->content && offer->content->activeSelf(); }
    std::vector<std::string> Impressions() {
        std::vector<std::string> items;
        for (const auto& e : StoredEvents("rw_impression")) items.push_back(nlohmann::json::parse(e.paramsJson)["item"]);
        return items;
    }
};

TEST_F(HudOffer, PicksTheFirstMissionItemAfterTheJetpackThatThePlayerLacks) {
    struct Case {
        const char* what;
        std::vector<ItemType> lent, owned;
        const char* offered;  // "" for none
    };
    const Case cases[] = {
        {"nothing lent or owned", {}, {}, "Godmode"},
        {"godmode lent", {ItemType::godmode}, {}, "Pistol Musket"},
        {"godmode owned", {}, {ItemType::godmode}, "Pistol Musket"},
        {"the jetpack lent counts for nothing", {ItemType::jetpack}, {}, "Godmode"},
        {"godmode and the pistol musket", {ItemType::godmode}, {ItemType::desertEagle}, "Musket"},
        {"all but the hand cannon", {ItemType::godmode, ItemType::desertEagle, ItemType::M4, ItemType::remington}, {},
         "Hand Canon"},
        {"every candidate", {ItemType::godmode, ItemType::desertEagle, ItemType::M4, ItemType::remington},
         {ItemType::magnum}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MakeHud(true);
        for (ItemType t : c.lent) player->missionItems().push_back(t);
        for (ItemType t : c.owned) store()->ShopData->buyItem(t);
        const size_t impressionsBefore = Impressions().size();
        Seconds(9.5f);
        EXPECT_FALSE(Offering()) << "the first look for a video is after 10 s";
        Seconds(1);
        EXPECT_EQ(offer->offeredItem(), c.offered);
        EXPECT_EQ(Offering(), *c.offered != '\0');
        EXPECT_EQ(offer->button->interactable(), *c.offered != '\0');
        const auto all = Impressions();
        const std::vector shown(all.begin() + static_cast<long>(impressionsBefore), all.end());
        EXPECT_EQ(shown, *c.offered ? std::vector<std::string>{c.offered} : std::vector<std::string>{});
    }
}

TEST_F(HudOffer, AWatchedVideoLendsTheItemAndTheNextLookOffersTheNextOne) {
    MakeHud(true);
    Seconds(10.5f);
    ASSERT_EQ(offer->offeredItem(), "Godmode");
    // Closed early: nothing happens, the offer stays.
    offer->button->onClick.Invoke();
    Step(2);
    FinishVideo(false);
    EXPECT_EQ(offer->offeredItem(), "Godmode");
    EXPECT_TRUE(player->missionItems().empty());

    offer->button->onClick.Invoke();
    Step(2);
    FinishVideo(true);
    EXPECT_TRUE(Holds(player->missionItems(), ItemType::godmode));
    EXPECT_FALSE(Offering()) << "the used offer is taken down";
    Seconds(10.5f);
    EXPECT_EQ(offer->offeredItem(), "Pistol Musket");
    offer->button->onClick.Invoke();
    Step(2);
    FinishVideo(true);
    EXPECT_EQ(player->activeRangedWeaponIndex, 1) << "the lent pistol musket is taken in hand";
    Seconds(10.5f);
    EXPECT_EQ(offer->offeredItem(), "Musket");

    EXPECT_EQ(Impressions(), (std::vector<std::string>{"Godmode", "Pistol Musket", "Musket"}));
    std::vector<std::string> watched;
    for (const auto& e : StoredEvents("rw_watched")) watched.push_back(nlohmann::json::parse(e.paramsJson)["item"]);
    EXPECT_EQ(watched, (std::vector<std::string>{"Godmode", "Pistol Musket"}));
    EXPECT_EQ(store()->money(), 0);
}

TEST_F(HudOffer, OnceTheLastCandidateIsLentNoVideoIsOfferedForSomethingThePlayerHas) {
    MakeHud(true);
    for (ItemType t : {ItemType::godmode, ItemType::desertEagle, ItemType::M4, ItemType::remington})
        player->missionItems().push_back(t);
    Seconds(10.5f);
    ASSERT_EQ(offer->offeredItem(), "Hand Canon");
    offer->button->onClick.Invoke();
    Step(2);
    FinishVideo(true);
    ASSERT_TRUE(Holds(player->missionItems(), ItemType::magnum));
    Seconds(30);
    EXPECT_FALSE(Offering()) << "the hand cannon is lent already; a video for it would pay nothing";
    EXPECT_EQ(offer->offeredItem(), "");
    EXPECT_EQ(Impressions(), std::vector<std::string>{"Hand Canon"});
}

TEST_F(HudOffer, SwitchedOffItNeverShowsAndStopsLookingAfterTheFirstReadyVideo) {
    MakeHud(false);
    Seconds(10.5f);
    EXPECT_FALSE(Offering());
    EXPECT_FALSE(offer->button->interactable());
    // Switched on later: the polling has already ended with the first ready video.
    Switches().rewarded_equipment_enabled = true;
    Seconds(40);
    EXPECT_FALSE(Offering());
    EXPECT_TRUE(Impressions().empty());
}

// ---------------------------------------------------------------- daily rewards

class DailyClaims : public Rewards {
protected:
    /// A calendar whose day 1 is `reward`, available now.
    kit::DailyRewards* Calendar(const kit::DailyReward& reward) {
        GameObject* go = GameObject::Create("DailyRewards");
        auto* rewards = go->AddComponent<kit::DailyRewards>();
        rewards->rewards = {reward, {"Money", 100, ""}};
        go->AddComponent<DailyRewardClaim>();
        Step(1);
        EXPECT_EQ(rewards->availableReward, 1);
        return rewards;
    }
    /// The shop record as the save file holds it, read by a new data store.
    std::vector<ItemType> SavedBoughtItems() {
        std::ifstream in(DataFolder::persistentDataPath() / DataManager::kShopFileName);
        const auto saved = nlohmann::json::parse(in, nullptr, false);
        std::vector<ItemType> items;
        if (saved.is_discarded()) return items;
        for (const auto& name : saved["boughtItems"]) {
            ItemType t{};
            if (EnumFromString(name.get<std::string>(), t)) items.push_back(t);
        }
        return items;
    }
};

TEST_F(DailyClaims, TheDaysAmountIsPaidAndTheTwoWeaponUnitsAreOwnedForGood) {
    struct Case {
        const char* what;
        kit::DailyReward reward;
        int money, after;
        std::vector<ItemType> owned;  // newly owned for good
        const char* line;             // a line the claim writes
        LogLevel level;
    };
    const Case cases[] = {
        {"the hand cannon unit", {"Hand Cannon", 500, ""}, 1000, 1500, {ItemType::magnum}, "Reward [1] Claimed!", LogLevel::Info},
        {"the pistol musket unit", {"Pistol Musket", 0, ""}, 1000, 1000, {ItemType::desertEagle}, "Reward [1] Claimed!",
         LogLevel::Info},
        {"a money unit", {"Money", 1000, ""}, 1000, 2000, {}, "Reward [1] Claimed!", LogLevel::Info},
        {"the shop's spelling is not a weapon unit", {"Hand Canon", 1000, ""}, 0, 1000, {}, "grants no item",
         LogLevel::Warning},
        {"an unknown unit pays its amount only", {"Doubloons", 200, ""}, 0, 200, {}, "grants no item", LogLevel::Warning},
        {"a negative amount pays nothing", {"Money", -300, ""}, 1000, 1000, {}, "negative amount", LogLevel::Error},
        {"a negative amount still owns the weapon", {"Hand Cannon", -5, ""}, 1000, 1000, {ItemType::magnum},
         "negative amount", LogLevel::Error},
        {"money near the int limit stops at the limit", {"Money", 1000, ""}, INT_MAX - 10, INT_MAX, {}, "limit",
         LogLevel::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshMenu(c.money);
        // Something already owned and saved, which no claim may lose.
        store()->ShopData->buyItem(ItemType::remington);
        ASSERT_TRUE(store()->Save());
        const std::vector<ItemType> before = store()->ShopData->boughtItems;
        kit::DailyRewards* rewards = Calendar(c.reward);
        const size_t earnedBefore = Earned().size();
        std::vector<int> claimed;
        rewards->onClaimPrize.Add([&](int day) { claimed.push_back(day); });

        LogCapture log;
        ASSERT_TRUE(rewards->GetComponent<DailyRewardClaim>()->ClaimPrize());
        EXPECT_TRUE(log.Contains(c.line, c.level)) << c.line;
        EXPECT_EQ(claimed, std::vector<int>{1});
        EXPECT_EQ(PlayerPrefs::GetInt(rewards->lastRewardKey(), 0), 1);
        EXPECT_EQ(rewards->availableReward, 0) << "claimed for today";
        EXPECT_EQ(store()->money(), c.after);

        std::vector<ItemType> expected = before;
        expected.insert(expected.end(), c.owned.begin(), c.owned.end());
        EXPECT_EQ(store()->ShopData->boughtItems, expected);
        EXPECT_EQ(SavedBoughtItems(), expected) << "the shop file holds what was owned and what was won";

        const int paid = c.after - c.money;
        const auto all = Earned();
        const std::vector earned(all.begin() + static_cast<long>(earnedBefore), all.end());
        if (paid > 0) {
            ASSERT_EQ(earned.size(), 1u);
            EXPECT_EQ(earned[0], (std::pair<int64_t, std::string>{paid, "DailyReward"}));
        } else {
            EXPECT_TRUE(earned.empty());
        }

        // The same day again: refused, nothing paid.
        log.Clear();
        EXPECT_FALSE(rewards->GetComponent<DailyRewardClaim>()->ClaimPrize());
        EXPECT_TRUE(log.Contains("Error! The player is trying to claim the same reward twice.", LogLevel::Error));
        EXPECT_EQ(store()->money(), c.after);
        Destroy(rewards->gameObject());
        Step(1);
    }
}

}  // namespace
