/*
 * Exercises `DataManager` from first start to restart: loading the shop and mission files, merging
 * saved statuses into the built-in catalogue, changing money and items, and saving again. Tests
 * write files first and then call `CreateStore`, because loading happens while the component is
 * being added. A restart is played by `FrameLoop::ResetRuntime` followed by a second
 * `CreateStore`, with the data folder left in place. Work that belongs to the first frame, such as
 * restoring mixer volumes, needs a `FrameLoop::Tick`.
 */
#include "GameDataFixture.h"

#include "player/PlayerController.h"
#include "tests/support/ReadFile.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/Debug.h"

#include <nlohmann/json.hpp>

using namespace saltmarrow;
using nlohmann::json;
using testsupport::ReadFile;

namespace {

// Builds a mission save holding just the given ids, in the given order. Status is passed as text
// and written over the serialized one, and neither ids nor statuses are checked, so a test can
// include ids the catalogue lacks.
json MissionFileWith(const std::vector<std::pair<int, const char*>>& statuses) {
    json missions = json::array();
    for (auto [id, status] : statuses) {
        // A full entry, as the game writes them; only id and status count on reading.
        Mission m = MissionsData().missions.at(0);
        m.missionId = id;
        json j = engine::ToJson(m);
        j["missionStatus"] = status;
        missions.push_back(j);
    }
    return {{"missions", missions}};
}

// Dereferences the result of `FindMission` unchecked, so pass only ids from the catalogue, 0 to
// 40.
MissionStatus StatusOf(const DataManager& store, int id) { return store.MissionsData->FindMission(id)->missionStatus; }

}  // namespace

TEST_F(GameDataTest, FirstStartWithoutFiles) {
    DataManager* store = CreateStore();
    EXPECT_EQ(DataManager::Instance.get(), store);
    EXPECT_EQ(store->money(), 0);
    EXPECT_EQ(store->ShopData->boughtItems, (std::vector<ItemType>{ItemType::beretta, ItemType::sword}));
    ASSERT_EQ(store->MissionsData->missions.size(), 41u);
    for (const Mission& m : store->MissionsData->missions) EXPECT_EQ(m.missionStatus, MissionStatus::avaible);
    EXPECT_EQ(store->finishedMissionId, 0);
    EXPECT_TRUE(store->openWorld);
    // Starting up must not store the key; the 1 read on the next line is just the fallback given
    // to `GetInt`.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("nextMissionId"));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("nextMissionId", 1), 1);
    EXPECT_EQ(DataManager::SHOP_PATH, ShopFile());
    EXPECT_EQ(DataManager::MISSION_PATH, MissionFile());
    EXPECT_FALSE(std::filesystem::exists(ShopFile()));  // nothing is written until a save
}

TEST_F(GameDataTest, SavedStatusesMergeByIdInAnyOrderAndUnknownIdsAreDropped) {
    // The ids are out of order on purpose, and 99 and -4 lie outside the catalogue's 0 to 40.
    WriteFile(MissionFile(), MissionFileWith({{40, "completed"}, {99, "completed"}, {3, "notAvaible"},
                                              {-4, "completed"}, {1, "completed"}})
                                 .dump());
    DataManager* store = CreateStore();
    EXPECT_EQ(StatusOf(*store, 40), MissionStatus::completed);
    EXPECT_EQ(StatusOf(*store, 3), MissionStatus::notAvaible);
    EXPECT_EQ(StatusOf(*store, 1), MissionStatus::completed);
    EXPECT_EQ(StatusOf(*store, 2), MissionStatus::avaible);  // no saved entry: default
    // The highest completed id counts only after the merge: 40, not the dropped 99.
    EXPECT_EQ(store->finishedMissionId, 40);
    EXPECT_EQ(store->MissionsData->missions.size(), 41u);

    ASSERT_TRUE(store->Save());
    json saved = json::parse(ReadFile(MissionFile()));
    ASSERT_EQ(saved["missions"].size(), 41u);
    // Saving writes the whole catalogue in its own order, not the five entries in the order they
    // were read.
    for (size_t i = 0; i < 41; ++i) EXPECT_EQ(saved["missions"][i]["missionId"], static_cast<int>(i));
}

TEST_F(GameDataTest, FinishedMissionIdIsTheHighestCompleted) {
    // Ids 9 and 12 are higher than 7 but not completed, and 7 comes before 1 and 2, so neither the
    // largest id nor the last completed entry gives the right answer.
    WriteFile(MissionFile(), MissionFileWith({{7, "completed"}, {1, "completed"}, {9, "avaible"}, {2, "completed"},
                                              {12, "notAvaible"}})
                                 .dump());
    EXPECT_EQ(CreateStore()->finishedMissionId, 7);
}

TEST_F(GameDataTest, MoneyAddedIsRaisedOnlyWhenMoneyGrowsAndBeforeItIsStored) {
    DataManager* store = CreateStore();
    std::vector<std::pair<int, int>> calls;  // (amount, money seen during the call)
    // The handler reads `money()` during the call, which shows whether the event comes before or
    // after the new value is stored. It refers to locals of this test; the fixture clears the
    // event before the next one.
    ShopData::OnMoneyAdded.Add([&](int amount) { calls.push_back({amount, store->money()}); });

    store->SetMoney(500);
    store->SetMoney(500);   // same: nothing
    store->SetMoney(200);   // lower: nothing
    store->SetMoney(-50);   // nothing clamps it
    store->SetMoney(1000);
    ASSERT_EQ(calls.size(), 2u);
    // The event carries the growth, not the new total, and `money()` still shows the old value: 0
    // to 500 reports 500 while 0 is stored.
    EXPECT_EQ(calls[0], std::make_pair(500, 0));
    // The growth is measured from the negative balance: 1000 - (-50) = 1050.
    EXPECT_EQ(calls[1], std::make_pair(1050, -50));
    EXPECT_EQ(store->money(), 1000);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("PlayerMoneyAmount"), 1000);

    // Without a shop record in memory the event stays quiet; the value is still stored.
    store->ShopData.reset();
    // The event is static, so the handler is still registered here; only the absent record keeps
    // it from being called.
    store->SetMoney(5000);
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(store->money(), 5000);

    // A growth too large for an int reports the most that fits.
    store->ShopData = std::make_shared<ShopData>();
    store->SetMoney(INT_MIN);
    // The step to INT_MIN is a drop from 5000 and raises nothing. From there to INT_MAX is
    // 4294967295, beyond a 32-bit int, so the reported amount is capped.
    store->SetMoney(INT_MAX);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].first, INT_MAX);
}

TEST_F(GameDataTest, BuyingForGoodTwiceKeepsOneEntry) {
    ShopData shop;
    EXPECT_TRUE(shop.buyItem(ItemType::M4));
    // A copy, so the refused second purchase can be compared with the list as it stood before.
    const auto after = shop.boughtItems;
    EXPECT_FALSE(shop.buyItem(ItemType::M4));
    EXPECT_EQ(shop.boughtItems, after);
    EXPECT_FALSE(shop.buyItem(ItemType::sword));  // owned from the start
    shop.removeBoughtItem(ItemType::M4);
    EXPECT_EQ(shop.boughtItems, (std::vector<ItemType>{ItemType::beretta, ItemType::sword}));
}

TEST_F(GameDataTest, PurchasesTakeEffectOnThePlayerAtOnce) {
    DataManager* store = CreateStore();
    ShopData& shop = *store->ShopData;
    EXPECT_FALSE(shop.buyItemForMisstion(ItemType::godmode));  // no player yet: nothing lent
    EXPECT_TRUE(shop.buyItem(ItemType::jetpack));               // owned anyway, nobody to equip

    // The player is created after the shop record, and the same record finds it from here on;
    // nothing has to be connected by hand.
    auto* player = engine::GameObject::Create("Player")->AddComponent<PlayerController>();
    // Cleared by hand so that the flag can only be true below because the loan set it.
    player->haveJetpack = false;
    EXPECT_TRUE(shop.buyItemForMisstion(ItemType::godmode));
    EXPECT_FALSE(shop.buyItemForMisstion(ItemType::godmode));
    // The jetpack was already bought for good above. Owning an item does not stop it being lent;
    // having it on loan does, as the second `godmode` shows.
    EXPECT_TRUE(shop.buyItemForMisstion(ItemType::jetpack));
    EXPECT_TRUE(player->haveJetpack);
    EXPECT_TRUE(shop.buyItemForMisstion(ItemType::M4));
    // Loans are kept in the order they were made, and the refused repeat left no second entry.
    EXPECT_EQ(player->missionItems(), (std::vector<ItemType>{ItemType::godmode, ItemType::jetpack, ItemType::M4}));

    // `buyItem` refuses an owned item, so ownership is taken away first. The loan remains and does
    // not block the purchase.
    shop.removeBoughtItem(ItemType::jetpack);
    player->haveJetpack = false;
    EXPECT_TRUE(shop.buyItem(ItemType::jetpack));
    EXPECT_TRUE(player->haveJetpack);

    EXPECT_TRUE(shop.UserHasItem(ItemType::M4));        // lent
    EXPECT_TRUE(shop.UserHasItem(ItemType::beretta));   // owned
    EXPECT_FALSE(shop.UserHasItem(ItemType::magnum));

    // A destroyed player is no player.
    engine::DestroyImmediate(player->gameObject());
    // The loan list belongs to the player, so nothing can be lent once it is gone, while owned
    // items stay in the shop record.
    EXPECT_FALSE(shop.buyItemForMisstion(ItemType::magnum));
    EXPECT_TRUE(shop.UserHasItem(ItemType::beretta));
}

TEST_F(GameDataTest, DamagedFilesCountAsMissingAreLoggedAndKeptAside) {
    // The brackets balance, so the text is well-formed JSON and is refused for its depth or its
    // kind, not its syntax.
    const std::string deep = std::string(2000, '[') + std::string(2000, ']');
    std::string huge = "{\"boughtItems\": [";
    // Each entry takes seven characters, so 600,000 of them make about 4.2 million characters of
    // well-formed JSON.
    for (int i = 0; i < 600000; ++i) huge += "\"ak47\",";
    huge += "\"ak47\"]}";
    struct Case {
        const char* what;
        std::string shop;
        std::string missions;
    };
    const Case cases[] = {
        {"not JSON", "shop? no", "<missions/>"},
        {"empty", "", ""},
        {"truncated", R"({"boughtItems": ["beretta", "sw)", R"({"missions": [{"missionId": 1, "missionStatus": "comp)"},
        {"wrong kinds", R"({"boughtItems": 5})", R"({"missions": [{"missionId": "one", "missionStatus": "completed"}]})"},
        {"wrong kind in an unused member", R"({"avaibleItems": [{"type": "jetpack", "price": "free"}]})",
         R"({"missions": [{"missionId": 1, "missionStatus": "completed", "title": 7}]})"},
        {"unknown names", R"({"boughtItems": ["laser"]})", R"({"missions": [{"missionId": 1, "missionStatus": "won"}]})"},
        {"not an object", "[1, 2]", "null"},
        {"deep nesting", "{\"boughtItems\": " + deep + "}", "{\"missions\": " + deep + "}"},
        {"huge", huge, huge},
    };
    // Each case walks the same path: load falls back to defaults and logs, the first save moves
    // the damaged file aside, the second save leaves that copy alone, and a restart reads the new
    // file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::FrameLoop::ResetRuntime();
        // Runs once per case because all cases share one folder. Copies kept by the previous case
        // would break the count of one below.
        for (const auto& f : FilesStartingWith("")) std::filesystem::remove(f);
        WriteFile(ShopFile(), c.shop);
        WriteFile(MissionFile(), c.missions);

        // Must exist before the store does, since the errors are logged while it loads.
        engine::LogCapture log;
        DataManager* store = CreateStore();
        // Compares whole records: one bad member discards the entire file, and nothing is taken
        // over from the parts that could be read.
        EXPECT_EQ(*store->ShopData, ShopData());
        EXPECT_EQ(store->MissionsData->missions, MissionsData().missions);
        EXPECT_EQ(store->finishedMissionId, 0);
        EXPECT_TRUE(log.Contains(ShopFile(), engine::LogLevel::Error));
        EXPECT_TRUE(log.Contains(MissionFile(), engine::LogLevel::Error));

        // The next save keeps the player's damaged data beside the new file.
        store->ShopData->buyItem(ItemType::rpg);
        ASSERT_TRUE(store->Save());
        // Matches on a prefix because the name may continue after `.unreadable`. The newly written
        // shop file lacks that part and is not counted.
        auto keptShop = FilesStartingWith(std::string(DataManager::kShopFileName) + ".unreadable");
        auto keptMissions = FilesStartingWith(std::string(DataManager::kMissionFileName) + ".unreadable");
        ASSERT_EQ(keptShop.size(), 1u);
        ASSERT_EQ(keptMissions.size(), 1u);
        // The kept copy must hold exactly the original text, even when that text is empty.
        EXPECT_EQ(ReadFile(keptShop[0]), c.shop);
        EXPECT_EQ(ReadFile(keptMissions[0]), c.missions);

        // A second save has nothing more to keep aside.
        ASSERT_TRUE(store->Save());
        EXPECT_EQ(FilesStartingWith(std::string(DataManager::kShopFileName) + ".unreadable").size(), 1u);

        engine::FrameLoop::ResetRuntime();
        DataManager* again = CreateStore();
        // The replacement file is readable and holds the purchase made after the failed load.
        EXPECT_EQ(again->ShopData->boughtItems.back(), ItemType::rpg);
    }
}

TEST_F(GameDataTest, HandWrittenFilesInTheDocumentedLayoutLoad) {
    // One item per list, so the saved lists must replace the built-in ones and not be added to
    // them. The null description is accepted and reads as an empty string.
    WriteFile(ShopFile(), R"({
  "boughtItems": ["beretta", "sword", "jetpack"],
  "missionItems": [{"type": "godmode", "price": 10, "name": "Charm", "description": "Just for now."}],
  "avaibleItems": [{"type": "magnum", "price": 99, "name": "Hand Canon", "description": null}]
})");
    // Entry 2 differs from the built-in mission in title and `enabled`, to show that these are
    // ignored. Entry 5 has nothing but an id and a status, which is enough.
    WriteFile(MissionFile(), R"({"missions": [
  {"missionId": 2, "missionType": "enemies", "missionStatus": "completed", "target": "Skeleton",
   "targetAmount": 3, "targetTime": 2000.0, "targetScore": 2000, "title": "Renamed", "description": "x",
   "moneyReward": 1, "enabled": false, "policeEnabled": true},
  {"missionId": 5, "missionStatus": "notAvaible"}
]})");
    DataManager* store = CreateStore();
    // The saved catalogue is the player's: names, prices and descriptions included.
    EXPECT_EQ(store->ShopData->boughtItems.back(), ItemType::jetpack);
    ASSERT_EQ(store->ShopData->missionItems.size(), 1u);
    EXPECT_EQ(store->ShopData->missionItems[0], ShopItemData(ItemType::godmode, 10, "Charm", "Just for now."));
    // A null in a text member does not make the file count as damaged.
    EXPECT_EQ(store->ShopData->avaibleItems[0].description, "");
    // Missions take only their status from the file.
    const Mission& two = *store->MissionsData->FindMission(2);
    EXPECT_EQ(two.missionStatus, MissionStatus::completed);
    EXPECT_EQ(two.title, "Cold Welcome");
    EXPECT_TRUE(two.enabled);
    EXPECT_EQ(StatusOf(*store, 5), MissionStatus::notAvaible);
    EXPECT_EQ(store->finishedMissionId, 2);
}

TEST_F(GameDataTest, SavedFilesRoundTripWithTheDocumentedMembers) {
    DataManager* store = CreateStore();
    store->ShopData->buyItem(ItemType::unlimitedBombs);
    store->MissionsData->FindMission(4)->missionStatus = MissionStatus::completed;
    ASSERT_TRUE(store->Save());

    const std::string shopText = ReadFile(ShopFile());
    ASSERT_FALSE(shopText.empty());
    EXPECT_EQ(shopText.back(), '\n');
    // A line break followed by indentation appears only when the JSON is written with indents.
    EXPECT_NE(shopText.find("\n  "), std::string::npos);  // pretty-printed
    json shop = json::parse(shopText);
    // A braced list of plain strings becomes a JSON array; nlohmann makes an object only when
    // every element is a pair that starts with a string.
    EXPECT_EQ(shop["boughtItems"], json({"beretta", "sword", "unlimitedBombs"}));
    ASSERT_TRUE(shop["avaibleItems"].is_array());
    EXPECT_EQ(shop["avaibleItems"][1], json({{"type", "godmode"}, {"price", 999999}, {"name", "Godmode"},
                                             {"description", ShopData().avaibleItems[1].description}}));
    EXPECT_EQ(shop["missionItems"].size(), 6u);
    EXPECT_FALSE(shop.contains("OnMoneyAdded"));

    json missions = json::parse(ReadFile(MissionFile()));
    // `missions` is the sole top-level member, so `finishedMissionId` is not saved. It is worked
    // out again on load, as the end of this test shows.
    ASSERT_EQ(missions.size(), 1u);
    const json& four = missions["missions"][4];
    // Pins the member count, so adding a field to `Mission` and its JSON also means changing this
    // number.
    EXPECT_EQ(four.size(), 12u);
    EXPECT_EQ(four["missionStatus"], "completed");
    EXPECT_EQ(four["missionType"], "enemies");
    EXPECT_TRUE(four["targetAmount"].is_number_integer());
    EXPECT_TRUE(four["targetTime"].is_number());
    EXPECT_TRUE(four["enabled"].is_boolean());
    EXPECT_TRUE(four["policeEnabled"].is_boolean());
    EXPECT_TRUE(four["title"].is_string());

    // Copied by value because the reset destroys the store that owns the record.
    const ShopData savedShop = *store->ShopData;
    engine::FrameLoop::ResetRuntime();
    DataManager* again = CreateStore();
    EXPECT_EQ(*again->ShopData, savedShop);
    EXPECT_EQ(StatusOf(*again, 4), MissionStatus::completed);
    EXPECT_EQ(again->finishedMissionId, 4);
}

TEST_F(GameDataTest, FocusChangesWriteBothFilesAsTheyAreAtThatMoment) {
    DataManager* store = CreateStore();
    store->MissionsData->FindMission(6)->missionStatus = MissionStatus::completed;
    // No `Save` call here: losing focus alone has to write both files, including the status
    // changed just before.
    engine::FrameLoop::SendApplicationFocus(false);
    json missions = json::parse(ReadFile(MissionFile()));
    EXPECT_EQ(missions["missions"][6]["missionStatus"], "completed");
    EXPECT_TRUE(std::filesystem::exists(ShopFile()));

    store->ShopData->buyItem(ItemType::rpg);
    // Gaining focus saves too, so the purchase made in between reaches the disk.
    engine::FrameLoop::SendApplicationFocus(true);
    EXPECT_EQ(json::parse(ReadFile(ShopFile()))["boughtItems"].back(), "rpg");
}

TEST_F(GameDataTest, SecondStoreReloadsThenRemovesItself) {
    DataManager* first = CreateStore("First");
    first->SetMoney(10);
    first->ShopData->buyItem(ItemType::rpg);
    // The second store reads from disk, so without this save it would not see the purchase.
    ASSERT_TRUE(first->Save());

    DataManager* second = CreateStore("Second");
    EXPECT_EQ(second->ShopData->boughtItems.back(), ItemType::rpg);  // it loaded on itself
    // The extra store gives way only on the next frame. Until then both objects exist, and
    // `second` must not be used after this tick.
    engine::FrameLoop::Tick();
    EXPECT_EQ(DataManager::Instance.get(), first);
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
    EXPECT_NE(engine::GameObject::Find("First"), nullptr);
}

TEST_F(GameDataTest, MixerVolumesAreRestoredOnTheFirstFrame) {
    const char* mainParams[] = {"MasterVolume", "MusicVolume", "SFXVolume"};
    const char* vehicleParams[] = {"MasterVolume", "EngineVolume", "TransmissionVolume", "SurfaceVolume",
                                   "TurboVolume", "SuspensionVolume", "CrashVolume", "OtherVolume"};
    // Takes the names by reference so that they stay an array whose length the loop knows. Each
    // name serves as both the group and its exposed parameter.
    auto makeMixer = [](const char* name, auto& params) {
        auto mixer = engine::AudioMixer::Create(name);
        for (const char* p : params) {
            mixer->AddGroup(p);
            mixer->ExposeParameter(p, p);
            mixer->SetFloat(p, 7.0f);  // something the restore must overwrite
        }
        return mixer;
    };
    auto main = makeMixer("Main", mainParams);
    auto vehicle = makeMixer("Vehicle", vehicleParams);
    // Only one value per mixer is stored; the other parameters must fall back to their defaults.
    engine::PlayerPrefs::SetFloat("SFXVolume", -12.5f);
    engine::PlayerPrefs::SetFloat("CrashVolume", -30.0f);

    DataManager* store = CreateStore();
    // The mixers are assigned after `Awake` has run, so a restore done there would miss them.
    store->audioMixers = {main, vehicle};
    float value = 0;
    ASSERT_TRUE(main->GetFloat("MusicVolume", value));
    EXPECT_EQ(value, 7.0f);  // not before the first frame

    engine::FrameLoop::Tick();
    auto get = [&](const std::shared_ptr<engine::AudioMixer>& m, const char* p) {
        // Set to 99, which no check expects, so a failed read cannot pass for a restored volume.
        float v = 99;
        EXPECT_TRUE(m->GetFloat(p, v)) << p;
        return v;
    };
    EXPECT_EQ(get(main, "MasterVolume"), 0.0f);
    // Music is the exception among the defaults: -5 when nothing is stored, while the other
    // unstored parameters checked here return to 0.
    EXPECT_EQ(get(main, "MusicVolume"), -5.0f);
    EXPECT_EQ(get(main, "SFXVolume"), -12.5f);
    EXPECT_EQ(get(vehicle, "CrashVolume"), -30.0f);
    EXPECT_EQ(get(vehicle, "EngineVolume"), 0.0f);
    EXPECT_EQ(get(vehicle, "MasterVolume"), 0.0f);
}

TEST_F(GameDataTest, MissingMixersAreReportedNotFatal) {
    DataManager* store = CreateStore();
    // The warning comes with the first frame, so the capture has to start before the tick. No
    // mixers are assigned in this test.
    engine::LogCapture log;
    engine::FrameLoop::Tick();
    EXPECT_TRUE(log.Contains("no audio mixer", engine::LogLevel::Warning));
    EXPECT_EQ(DataManager::Instance.get(), store);
}
