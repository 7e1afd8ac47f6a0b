// Purchases the shop refuses, on a player's install that already has save files:
// nothing is charged or granted, each refusal says why, and the files keep every
// byte of what they held.
#include "MenuTestScene.h"

#include "game/DataManager.h"
#include "player/PlayerController.h"
#include "shop/ShopPanel.h"
#include "shop/ShopScreen.h"

#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Files.h"

#include <functional>
#include <optional>

using namespace engine;
using namespace saltmarrow;
using namespace menutest;

namespace {

// Runs refused purchases one by one against a freshly opened shop and compares the state before
// and after each. Every case loads the menu again, saves a purchase and a completed mission, and
// opens the shop in the mode it asks for. Money, owned items, lent items, the selected item and
// the bytes of both save files are recorded just before the attempt, so the order of opening,
// recording and attempting matters. The log must then contain the reason for the refusal.
class ShopRefusals : public MenuScene {
protected:
    DataManager* store() const { return DataManager::Instance.get(); }
    // A file that cannot be read gives a marker text instead of failing, so a file that appears or
    // vanishes during the attempt also counts as a change.
    static std::string Bytes(const char* file) {
        return Files::ReadAll(DataFolder::persistentDataPath() / file).value_or("<missing>");
    }
    /// A shop of that mode, open, over the menu of an install that owns the shotgun.
    ShopPanel* Open(bool inGame) {
        Load("Menu");
        // Gives both save files something to hold before the shop opens, so that a stray write has
        // content to disturb.
        store()->ShopData->buyItem(ItemType::remington);
        store()->MissionsData->FindMission(1)->missionStatus = MissionStatus::completed;
        EXPECT_TRUE(store()->Save());
        GameObject* window = nullptr;
        if (inGame) {
            // The in-game shop lends to a live player, so one must exist before its window opens.
            GameObject::Create("Player")->AddComponent<PlayerController>();
            window = Instantiate(AssetDatabase::LoadPrefab("Resources/Prefabs/Shop/ShopWindowInGame"));
            window->SetActive(true);
        } else {
            Find("/MenuCanvas/MainMenuPanel/Shop")->GetComponent<ShopScreen>()->ShowShop();
        }
        // Panels are matched by mode, so that a panel of the other shop in the scene is not taken
        // by mistake.
        ShopPanel* panel = nullptr;
        for (GameObject* go : AllSceneObjects(false))
            if (auto* p = go->GetComponent<ShopPanel>(); p && p->inGameShop == inGame) panel = p;
        EXPECT_NE(panel, nullptr);
        // The null check comes first, so a missing panel is reported as a failure instead of being
        // stepped on.
        EXPECT_TRUE(panel && StepUntil([&] { return panel->opened(); }));
        return panel;
    }
};

TEST_F(ShopRefusals, NothingIsChargedOrGrantedAndTheSaveFilesKeepEveryByte) {
    // Agrees with the catalogue in type and price, so the cases that use it are refused for the
    // one thing they change.
    const ShopItemData pistol{ItemType::desertEagle, 50000, "Pistol Musket", "Own it at the start of each mission."};
    struct Case {
        const char* what;
        bool inGame;
        int money;
        std::function<void(ShopPanel&)> attempt;
        const char* line;
        bool warning;  // the not-enough-cash warning shows
    };
    // The money isolates the reason for each refusal: 49999 is one below the price of 50000, and
    // 1099 is one below the 1100 asked for lending the same item. The cases with 1000000 could
    // pay, so those refusals cannot come from a lack of cash.
    const Case cases[] = {
        {"one coin short through the buy button", false, 49999,
         [](ShopPanel& p) { p.SelectItem("Pistol Musket"); p.OnButton(ShopPanel::kBuy); }, "is not enough for 'Pistol Musket'",
         true},
        {"no money at all", false, 0, [](ShopPanel& p) { p.SelectItem("Jetpack"); p.OnButton(ShopPanel::kBuy); },
         "is not enough for 'Jetpack'", true},
        {"an item the catalogue lacks", false, 1000000,
         [](ShopPanel& p) { EXPECT_FALSE(p.BuyItem({ItemType::rpg, 10, "Rocket", "Not for sale"})); }, "is not sold", false},
        {"a catalogue item at a price the shop does not ask", false, 1000000,
         [&](ShopPanel& p) {
             // The customer could afford the real price, so the refusal shows that the offered
             // price is compared with the catalogue's.
             ShopItemData cheap = pistol;
             cheap.price = 0;
             EXPECT_FALSE(p.BuyItem(cheap));
         },
         "is not sold", false},
        {"a permanent item offered to the in-game shop", true, 1000000, [&](ShopPanel& p) { EXPECT_FALSE(p.BuyItem(pistol)); },
         "is not sold in the in-game shop", false},
        {"a tile name the shop does not have", false, 1000000,
         [](ShopPanel& p) { p.SelectItem("Rocket"); }, "no item 'Rocket'", false},
        {"a lent item one coin short", true, 1099,
         [](ShopPanel& p) { p.SelectItem("Pistol Musket"); p.OnButton(ShopPanel::kBuy); }, "is not enough", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShopPanel* panel = Open(c.inGame);
        ASSERT_NE(panel, nullptr);
        // Set after opening, so that the attempt meets exactly this amount.
        store()->SetMoney(c.money);
        const std::string shopFile = Bytes(DataManager::kShopFileName);
        const std::string missionFile = Bytes(DataManager::kMissionFileName);
        const auto owned = store()->ShopData->boughtItems;
        // There is a player only in the in-game cases; the others compare no lent items.
        PlayerController* player = PlayerController::instance();
        const auto lent = player ? player->missionItems() : std::vector<ItemType>{};
        const ShopItemData selected = panel->currentItemData();

        // Opened after the shop, so that messages from loading and opening cannot satisfy the
        // check.
        LogCapture log;
        c.attempt(*panel);
        EXPECT_TRUE(log.Contains(c.line)) << c.line;
        EXPECT_EQ(store()->money(), c.money);
        EXPECT_EQ(store()->ShopData->boughtItems, owned);
        if (player) {
            EXPECT_EQ(player->missionItems(), lent);
        }
        EXPECT_EQ(panel->notEnoughCash->activeSelf(), c.warning);
        // Picks out the unknown tile case by its log text. The earlier selection must stay, or a
        // later press of the buy button would act on the wrong item.
        if (std::string(c.line).find("no item") != std::string::npos) {
            EXPECT_EQ(panel->currentItemData().name, selected.name) << "an unknown name selects nothing";
        }
        EXPECT_EQ(Bytes(DataManager::kShopFileName), shopFile);
        EXPECT_EQ(Bytes(DataManager::kMissionFileName), missionFile);
        // Removes the player and gives that a frame to take effect, so that the next case does not
        // find the old one.
        if (player) Destroy(player->gameObject());
        Step(1);
    }
}

}  // namespace
