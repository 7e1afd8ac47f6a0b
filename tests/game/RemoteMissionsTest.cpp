/*
 * Follows mission overrides from the remote-configuration service into the store, then covers
 * unlocking and exporting missions. `MissionSettings::Setup` makes `RemoteMissionSettings` read
 * its keys and raise `OnDataReady`, on which a live `DataManager` runs `LoadRemoteData` and
 * replaces missions while keeping their statuses. `RemoteValues` stands in for the service and
 * answers at once, so no test waits. The unlock and export tests at the end need no service and
 * use the plain fixture.
 */
#include "GameDataFixture.h"

#include "game/MissionsDataSaver.h"
#include "game/UnlockMissions.h"

#include "platform/remoteconfig/RemoteConfigService.h"

#include <nlohmann/json.hpp>

#include <map>

using namespace saltmarrow;
using nlohmann::json;

namespace {

// The remote-configuration service after an activation: a key's value, and which keys were asked.
class RemoteValues : public platform::RemoteConfigService {
public:
    std::map<std::string, std::string> values;
    // Mutable because `GetValue` is const yet records each request; the order of the keys matters
    // to the first test.
    mutable std::vector<std::string> asked;

    // Both callbacks run inside the call itself, so nothing is pending when it returns.
    void FetchAsync(std::chrono::seconds, FetchDone done) override { done(); }
    void ActivateAsync(ActivateDone done) override { done(true); }
    platform::ConfigValue GetValue(const std::string& key) const override {
        asked.push_back(key);
        auto it = values.find(key);
        // A key without an entry gives a default `ConfigValue`, while an entry with empty text is
        // still marked as a remote value. The tests use both cases.
        if (it == values.end()) return {};
        return platform::ConfigValue{it->second, platform::ValueSource::RemoteValue};
    }
    std::vector<std::string> GetKeys() const override { return {}; }
    platform::ConfigInfo info() const override { return {}; }
    void SetDefaults(std::map<std::string, std::string>) override {}
    bool CheckAvailable(std::string*) const override { return true; }
};

// The JSON of a built-in mission with a new title and a reward of 123456, so an applied override
// is easy to tell from the original. The id is also the index, and `at` throws outside 0 to 40.
std::string MissionText(int id, bool withEnabled, const std::string& title = "Remote title") {
    Mission m = MissionsData().missions.at(static_cast<size_t>(id));
    m.title = title;
    m.moneyReward = 123456;
    json j = engine::ToJson(m);
    j["missionStatus"] = "notAvaible";  // a remote status never counts
    if (!withEnabled) j.erase("enabled");
    return j.dump();
}

class RemoteMissionsTest : public GameDataTest {
protected:
    void SetUp() override {
        // Must come first: it resets the runtime, which would remove the object created below.
        GameDataTest::SetUp();
        remoteObject = engine::GameObject::Create("RemoteMissionSettings");
        remote = remoteObject->AddComponent<RemoteMissionSettings>();
        Ostrel::Fire::RemoteSettingsBase::SetService(&values);
        settings->Init();
    }
    void TearDown() override {
        // The service is a member of this fixture and registered by address, so it has to be taken
        // out before the fixture is destroyed. `Instance` is static as well and would carry these
        // settings into the next test.
        Ostrel::Fire::RemoteSettingsBase::SetService(nullptr);
        MissionSettings::Instance = nullptr;
        GameDataTest::TearDown();
    }

    RemoteValues values;
    std::shared_ptr<MissionSettings> settings = std::make_shared<MissionSettings>();
    engine::GameObject* remoteObject = nullptr;
    RemoteMissionSettings* remote = nullptr;
};

TEST_F(RemoteMissionsTest, SetupReadsMission0ToMission30AndAnnouncesOnce) {
    // Covers both ends of the range, a key just past it, and a present but empty value. Neither
    // `Mission31` nor the empty `Mission12` may end up in the list.
    values.values = {{"Mission0", "{\"a\":0}"}, {"Mission30", "{\"a\":30}"}, {"Mission31", "{\"a\":31}"},
                     {"Mission12", ""}};
    int raised = 0;
    RemoteMissionSettings::OnDataReady.Add([&] { ++raised; });
    EXPECT_EQ(MissionSettings::Instance, settings);
    // Setup has to rebuild the list, so this old entry must be gone afterwards.
    remote->Missions = {{7, "stale"}};

    settings->Setup();
    EXPECT_EQ(raised, 1);
    // Keys 0 to 30 make 31 requests, although the catalogue runs to 40; missions 31 to 40 cannot
    // be overridden this way.
    ASSERT_EQ(values.asked.size(), 31u);
    EXPECT_EQ(values.asked.front(), "Mission0");
    EXPECT_EQ(values.asked.back(), "Mission30");
    EXPECT_EQ(remote->Missions, (std::vector<RemoteMissionSettings::MissionEntity>{{0, "{\"a\":0}"}, {30, "{\"a\":30}"}}));
}

TEST_F(RemoteMissionsTest, WithoutTheSettingsObjectNothingIsRaised) {
    int raised = 0;
    RemoteMissionSettings::OnDataReady.Add([&] { ++raised; });
    // The event is raised through the component, so without it `Setup` finishes silently.
    engine::DestroyImmediate(remoteObject);
    settings->Setup();
    EXPECT_EQ(raised, 0);
}

TEST_F(RemoteMissionsTest, OverrideReplacesTheMissionButKeepsTheStatus) {
    DataManager* store = CreateStore();
    // Both texts carry the status `notAvaible`, so `completed` can survive only if the store keeps
    // its own.
    store->MissionsData->FindMission(5)->missionStatus = MissionStatus::completed;
    store->MissionsData->FindMission(6)->missionStatus = MissionStatus::completed;
    values.values = {{"Mission5", MissionText(5, false)}, {"Mission6", MissionText(6, true, "Sixth")}};
    settings->Setup();

    // Without "enabled" the mission reads as disabled.
    const Mission& five = *store->MissionsData->FindMission(5);
    EXPECT_FALSE(five.enabled);
    EXPECT_EQ(five.missionStatus, MissionStatus::completed);
    EXPECT_EQ(five.title, "Remote title");
    EXPECT_EQ(five.moneyReward, 123456);
    const Mission& six = *store->MissionsData->FindMission(6);
    EXPECT_TRUE(six.enabled);
    EXPECT_EQ(six.missionStatus, MissionStatus::completed);
    EXPECT_EQ(six.title, "Sixth");

    // Overrides are saved, but the next start takes only statuses from the file.
    ASSERT_TRUE(store->Save());
    engine::FrameLoop::ResetRuntime();
    DataManager* again = CreateStore();
    // The built-in title is back although the saved file says "Sixth"; an override lasts only
    // until the restart unless the service delivers it again.
    EXPECT_EQ(again->MissionsData->FindMission(6)->title, "Disappointment");
    EXPECT_EQ(again->MissionsData->FindMission(6)->missionStatus, MissionStatus::completed);
}

TEST_F(RemoteMissionsTest, BadRemoteTextLeavesItsEntryUnchangedAndOthersApply) {
    DataManager* store = CreateStore();
    const MissionsData builtIn;
    // Filled in directly, past the service, so that ids outside 0 to 30 can be tried as well. In
    // order: broken syntax, a wrong kind, an unknown enum name, not an object, a text naming
    // another mission, an id the catalogue lacks, and one good entry placed last to show that the
    // earlier ones do not stop the loop.
    remote->Missions = {{3, "{not json"},
                        {4, R"({"missionId": 4, "moneyReward": "lots"})"},
                        {8, R"({"missionId": 8, "missionType": "flying"})"},
                        {9, "[1, 2]"},
                        {11, MissionText(12, true, "Misplaced")},
                        {99, MissionText(1, true)},
                        {10, MissionText(10, true, "Applied")}};
    engine::LogCapture log;
    store->LoadRemoteData();
    // Mission 12 is in the list because the text under 11 names it; neither of the two may change.
    for (int id : {3, 4, 8, 9, 11, 12})
        EXPECT_EQ(*store->MissionsData->FindMission(id), *builtIn.FindMission(id)) << id;
    EXPECT_EQ(store->MissionsData->FindMission(10)->title, "Applied");
    // The text under 99 describes mission 1, which must not be reached through it.
    EXPECT_EQ(*store->MissionsData->FindMission(1), *builtIn.FindMission(1));
    // One warning per bad text (an id the catalogue lacks is no fault), nothing louder.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 5);
    EXPECT_TRUE(log.Contains("moneyReward", engine::LogLevel::Warning));
    EXPECT_TRUE(log.Contains("names mission 12", engine::LogLevel::Warning));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(RemoteMissionsTest, DataReadyBeforeTheStoreExistedIsNotApplied) {
    values.values = {{"Mission2", MissionText(2, true, "Early")}};
    settings->Setup();
    // A new store does not collect data that is already there; it only listens for the next event.
    DataManager* store = CreateStore();
    EXPECT_EQ(store->MissionsData->FindMission(2)->title, "Cold Welcome");
    settings->Setup();  // the next activation reaches it
    EXPECT_EQ(store->MissionsData->FindMission(2)->title, "Early");
}

TEST_F(RemoteMissionsTest, DestroyedStoreNoLongerListens) {
    DataManager* store = CreateStore();
    engine::DestroyImmediate(store->gameObject());
    // Compares against the address alone. `store` is already destroyed here and must not be
    // dereferenced.
    EXPECT_FALSE(RemoteMissionSettings::OnDataReady.Contains(store, &DataManager::LoadRemoteData));
    settings->Setup();  // must not reach the dead store
}

TEST_F(RemoteMissionsTest, LaterSettingsComponentRemovesItself) {
    RemoteMissionSettings* second = engine::GameObject::Create("Another")->AddComponent<RemoteMissionSettings>();
    // A `Ref` turns false once its target is destroyed, so it can still be asked after the tick,
    // unlike the raw pointer.
    engine::Ref<RemoteMissionSettings> secondRef = second;
    engine::FrameLoop::Tick();
    EXPECT_FALSE(secondRef);
    EXPECT_NE(engine::GameObject::Find("Another"), nullptr);  // only the component goes
    EXPECT_EQ(RemoteMissionSettings::instance.get(), remote);
}

TEST_F(GameDataTest, UnlockAllCompletesEveryMissionWithoutSaving) {
    DataManager* store = CreateStore();
    engine::GameObject* control = engine::GameObject::Create("Unlock");
    UnlockMissions* unlock = control->AddComponent<UnlockMissions>();
    // Adding the component already hides its object, before any frame has run.
    EXPECT_FALSE(control->activeSelf());

    unlock->UnlockAllMissions();
    for (const Mission& m : store->MissionsData->missions) EXPECT_EQ(m.missionStatus, MissionStatus::completed);
    // One past the last id, 40, as no mission is left to play.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("nextMissionId"), 41);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("currentMissionId"), 41);
    // `finishedMissionId` is not recomputed by unlocking, even though every mission is now
    // completed.
    EXPECT_EQ(store->finishedMissionId, 0);
    EXPECT_FALSE(std::filesystem::exists(MissionFile()));
}

TEST_F(GameDataTest, ExportCommandWritesTheCatalogue) {
    const std::string out = (dir / "export" / "Mission").string();
    // Neither `export` nor `Mission` exists yet, so the command has to create the whole path.
    ASSERT_EQ(RunExportMissionsCommand(out), 0);
    size_t files = 0;
    // The comparison adds 1 or 0 per file. One file for each of the 41 missions plus
    // `Missions.json` makes 42.
    for (const auto& e : std::filesystem::directory_iterator(out)) files += e.path().extension() == ".json";
    EXPECT_EQ(files, 42u);

    const MissionsData builtIn;
    JsonSerializer serializer;
    auto five = FileUtils::LoadJsonFile<Mission>(serializer, out + "/Mission5.json");
    ASSERT_TRUE(five);
    EXPECT_EQ(*five, *builtIn.FindMission(5));
    auto all = FileUtils::LoadJsonFile<MissionsData>(serializer, out + "/Missions.json");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->missions, builtIn.missions);

    // The exit codes differ: 2 for an empty path, 1 when the export itself fails.
    EXPECT_EQ(RunExportMissionsCommand(""), 2);
    // A plain file in the folder's place makes it impossible to create the folder or write into
    // it.
    WriteFile((dir / "blocked").string(), "a file, not a folder");
    EXPECT_EQ(RunExportMissionsCommand((dir / "blocked").string()), 1);
}

TEST_F(GameDataTest, SaverComponentExportsOneOrAll) {
    MissionsDataSaver* saver = engine::GameObject::Create("Saver")->AddComponent<MissionsDataSaver>();
    saver->exportFolder = (dir / "authoring").string();
    std::filesystem::create_directories(saver->exportFolder);
    engine::LogCapture log;
    // Outside 0 to 40, so the lookup fails and is reported in the log.
    saver->missionId = 77;
    saver->SaveMissionJson();
    EXPECT_TRUE(log.Contains("Mission Not Found"));
    saver->missionId = 11;
    saver->SaveMissionJson();
    EXPECT_TRUE(std::filesystem::exists(saver->exportFolder + "/Mission11.json"));
    saver->SaveAllMissionsJson();
    EXPECT_TRUE(std::filesystem::exists(saver->exportFolder + "/Missions.json"));
    EXPECT_TRUE(log.Contains("Mission Json Saved"));
    // No `DataManager` exists in this test, so the saver must have filled its own `MissionsData`.
    ASSERT_TRUE(saver->MissionsData);
    EXPECT_EQ(saver->MissionsData->missions.size(), 41u);
}

}  // namespace
