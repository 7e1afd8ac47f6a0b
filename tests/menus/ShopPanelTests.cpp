// The item shop on the shipped windows: the permanent shop of the menu and the
// in-game shop of the game scene's prefab, with a live player to lend to.
#include "MenuTestScene.h"

#include "game/DataManager.h"
#include "player/PlayerController.h"
#include "shop/ShopPanel.h"
#include "shop/ShopScreen.h"

#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/storage/BackgroundWriter.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <filesystem>

using namespace engine;
using namespace saltmarrow;
using namespace menutest;

namespace {

// Opens a real shop window, acts on it through its panel and checks money, tile badges, button
// state, save files and the player. A test must first call one of the two openers, which load the
// menu scene, set the money and wait until the panel reports itself open. They fill in the store
// and panel pointers that the helpers and checks rely on. Purchases in the menu shop are kept and
// saved, while the in-game shop only lends and writes no shop file.
class Shop : public MenuScene {
protected:
    DataManager* store = nullptr;
    ShopPanel* panel = nullptr;

    // The money is set before the shop is shown, so that the tiles open with badges matching it. A
    // failed ASSERT leaves only this method, not the test that called it.
    void OpenMenuShop(int money) {
        Load("Menu");
        store = DataManager::Instance.get();
        ASSERT_NE(store, nullptr);
        store->SetMoney(money);
        auto* screen = Find("/MenuCanvas/MainMenuPanel/Shop")->GetComponent<ShopScreen>();
        ASSERT_NE(screen, nullptr);
        screen->ShowShop();
        Await();
    }
    /// The in-game window over the menu scene, with a player to lend to.
    void OpenInGameShop(int money) {
        Load("Menu");
        store = DataManager::Instance.get();
        store->SetMoney(money);
        // Created before the window is activated, so that the panel has a player to lend to when
        // it opens.
        GameObject::Create("Player")->AddComponent<PlayerController>();
        GameObject* window = Instantiate(AssetDatabase::LoadPrefab("Resources/Prefabs/Shop/ShopWindowInGame"));
        window->SetActive(true);
        Await();
    }
    // Must run after the window has been shown, as it looks for the panel and then steps frames
    // until it is open.
    void Await() {
        panel = FindObjectOfTypeAll();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(StepUntil([&] { return panel->opened(); }));
    }
    // Returns the first panel found, whichever shop it belongs to, or null if there is none; Await
    // turns null into a failure.
    static ShopPanel* FindObjectOfTypeAll() {
        for (GameObject* go : AllSceneObjects(false))
            if (auto* p = go->GetComponent<ShopPanel>()) return p;
        return nullptr;
    }
    // Tiles are children of shopItems named after their item. The name must exist, because the
    // result of Find is used unchecked.
    GameObject* Tile(const std::string& name) { return panel->shopItems->transform()->Find(name)->gameObject(); }
    // A badge is a child object of its tile, such as "New", "Check" or "Selector", and shows when
    // that object is active.
    bool Badge(const std::string& tile, const char* badge) {
        return Tile(tile)->transform()->Find(badge)->gameObject()->activeSelf();
    }
    std::string Text(const Ref<GameObject>& go) { return go->GetComponent<ui::Text>()->text; }
    static std::filesystem::file_time_type Stamp(const char* file) {
        std::error_code ec;
        return std::filesystem::last_write_time(DataFolder::persistentDataPath() / file, ec);
    }
    static bool Exists(const char* file) { return std::filesystem::exists(DataFolder::persistentDataPath() / file); }
};

TEST_F(Shop, ExactMoneyBuysThePistolMusketForGoodAndWritesBothFiles) {
    OpenMenuShop(50000);
    // Having exactly 50000 is enough to buy, but the badge asks for more than the price, so it
    // stays off here.
    EXPECT_FALSE(Badge("Pistol Musket", "New")) << "the badge needs money above the price";
    EXPECT_FALSE(Badge("Pistol Musket", "Check"));
    panel->SelectItem("Pistol Musket");
    EXPECT_EQ(Text(panel->buyButtonText), "Buy 50000");
    EXPECT_TRUE(Badge("Pistol Musket", "Selector"));
    // No shop file may exist yet, or finding one after the purchase would prove nothing.
    ASSERT_FALSE(Exists(DataManager::kShopFileName));
    panel->OnButton(ShopPanel::kBuy);
    EXPECT_EQ(store->money(), 0);
    EXPECT_TRUE(Badge("Pistol Musket", "Check"));
    EXPECT_TRUE(panel->owned->activeSelf());
    EXPECT_FALSE(panel->buyButton->activeSelf());
    EXPECT_EQ(Text(panel->cashValue), "$0");
    BackgroundWriter::Flush();  // the files are written off the main thread
    EXPECT_TRUE(Exists(DataManager::kShopFileName));
    EXPECT_TRUE(Exists(DataManager::kMissionFileName));
    const auto& bought = store->ShopData->boughtItems;
    EXPECT_NE(std::find(bought.begin(), bought.end(), ItemType::desertEagle), bought.end());
    // Buying it again (with the price in hand) takes nothing and still succeeds.
    store->SetMoney(50000);
    // The item is already owned, so BuyItem reports success without charging, even though the
    // money would cover a second purchase.
    EXPECT_TRUE(panel->BuyItem(panel->currentItemData()));
    EXPECT_EQ(store->money(), 50000);
}

TEST_F(Shop, RefusedPurchasesChargeAndGrantNothing) {
    struct Case {
        const char* what;
        int money;
        ShopItemData item;
    };
    const ShopItemData pistol{ItemType::desertEagle, 50000, "Pistol Musket", "Own it at the start of each mission."};
    ShopItemData cheap = pistol;
    cheap.price = 1;
    ShopItemData unknown{ItemType::rpg, 10, "Rocket", "Not for sale"};
    // The second case could easily pay its price of 1, so it has to fail because the shop asks
    // 50000. The third has money to spare and fails because the item is not in the catalogue.
    const Case cases[] = {
        {"one coin short", 49999, pistol},
        {"a price the shop does not ask", 49999, cheap},
        {"an item the catalogue lacks", 1000000, unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenMenuShop(c.money);
        // A copy, so that it keeps the list as it was before the attempt.
        const auto before = store->ShopData->boughtItems;
        EXPECT_FALSE(panel->BuyItem(c.item));
        EXPECT_EQ(store->money(), c.money);
        EXPECT_EQ(store->ShopData->boughtItems, before);
        EXPECT_FALSE(Exists(DataManager::kShopFileName));
    }
    // Through the button: the warning for a second of real time.
    panel->SelectItem("Pistol Musket");
    // The shop is still the one from the last case, with 1000000 in hand, so the money is cut to
    // 10 to make the button refuse.
    store->SetMoney(10);
    panel->OnButton(ShopPanel::kBuy);
    EXPECT_TRUE(panel->notEnoughCash->activeSelf());
    // Allows up to 120 frames, twice the time the warning should last.
    EXPECT_TRUE(StepUntil([&] { return !panel->notEnoughCash->activeSelf(); }, 120));
}

TEST_F(Shop, MoneyNearTheIntLimitBuysWithoutOverflow) {
    // The largest 32-bit signed int. Godmode costs 999999 in the permanent shop, which must leave
    // 2146483648.
    OpenMenuShop(2147483647);
    panel->SelectItem("Godmode");
    panel->OnButton(ShopPanel::kBuy);
    EXPECT_EQ(store->money(), 2147483647 - 999999);
}

TEST_F(Shop, PermanentJetpackReachesThePlayerAtOnce) {
    OpenMenuShop(800000);
    // The player joins after the shop has opened, so the purchase itself has to reach it. The step
    // lets it start up before the jetpack is checked.
    auto* player = GameObject::Create("Player")->AddComponent<PlayerController>();
    Step(1);
    ASSERT_FALSE(player->haveJetpack) << "a new player owns no jetpack";
    panel->SelectItem("Jetpack");
    panel->OnButton(ShopPanel::kBuy);
    // The jetpack costs 750000: 800000 - 750000 leaves 50000.
    EXPECT_EQ(store->money(), 50000);
    EXPECT_TRUE(player->haveJetpack);
}

TEST_F(Shop, LentItemShowsCheckButKeepsTheBuyButtonAndCostsNothingAgain) {
    OpenInGameShop(5000);
    EXPECT_TRUE(panel->inGameShop);
    panel->SelectItem("Godmode");
    panel->OnButton(ShopPanel::kBuy);
    // Lending Godmode costs 2000 here, far below its permanent price of 999999.
    EXPECT_EQ(store->money(), 3000);
    EXPECT_TRUE(Badge("Godmode", "Check"));
    EXPECT_TRUE(panel->buyButton->activeSelf()) << "lent, not owned";
    EXPECT_FALSE(Exists(DataManager::kShopFileName)) << "lending saves nothing";
    // The item is already lent, so a second press must leave the 3000 alone although it would
    // cover another 2000.
    panel->OnButton(ShopPanel::kBuy);
    EXPECT_EQ(store->money(), 3000);
}

TEST_F(Shop, BackResumesTimeAtOneAndHidesTheWindow) {
    OpenInGameShop(0);
    // A scale that is neither stopped nor normal, so the check shows that Back sets 1 outright
    // instead of keeping what it found.
    Time::SetTimeScale(0.3f);
    panel->OnButton(ShopPanel::kBack);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    // Back hides the panel's parent, which is the whole window, not just the panel.
    EXPECT_FALSE(panel->transform()->parent()->gameObject()->activeSelf());
}

}  // namespace
