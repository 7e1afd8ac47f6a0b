// The mission controller through a whole visit: loading, the start panel,
// completion and its reward, failure, the kill count, the bomb, the floating
// cash, every way out, and bad input.
#include "MissionFlowFixture.h"

#include "game/missionflow/CashAddFloat.h"
#include "player/damage/Damageable.h"
#include "player/damage/HealthBar.h"

#include "engine/core/Find.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/storage/BackgroundWriter.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include <filesystem>
#include <fstream>

using namespace engine;
using namespace saltmarrow;
using namespace missiontest;

namespace {

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

void RemoveSaves(const MissionFlowTest&, const std::string& shop, const std::string& missions) {
    std::filesystem::remove(shop);
    std::filesystem::remove(missions);
}

}  // namespace

// Adds the save paths and the wait for the start panel. The paths are built at each call, since
// they depend on the data folder that SetUp chooses.
class MissionFlow : public MissionFlowTest {
protected:
    std::string ShopFile() const { return DataPath(DataManager::kShopFileName); }
    std::string MissionFile() const { return DataPath(DataManager::kMissionFileName); }
    /// Waits out the start panel (3.5 s of real time, after the fade-in).
    void PastStartPanel() { ASSERT_TRUE(StepUntil([this] { return flow()->missionStarted(); }, 600)); }
};

// Placing the set, raising the loading event and filling the objective text are checked straight
// after the load, before any frame runs. The panel, the hidden HUD and the return of the controls
// need frames. The HUD is hidden by disabling its canvas, so its objects stay active and can still
// be found.
TEST_F(MissionFlow, LoadingPlacesTheSetShowsTheStartPanelAndRaisesLoading) {
    GameManager* gm = StartScene(2);
    ASSERT_TRUE(gm);
    ASSERT_TRUE(gm->mission);
    EXPECT_NE(gm->mission->name().find("2"), std::string::npos);
    EXPECT_EQ(gm->mission->transform()->parent(), gm->missionHolder->transform());
    EXPECT_EQ(loadingEvents, 1);
    EXPECT_EQ(MissionCurrentData::Instance()->currentMission.missionId, 2);
    EXPECT_EQ(TextOf("TargetAmount"), "x3");
    EXPECT_FALSE(gm->missionStarted());
    Steps(70);  // the fade-in, then the panel
    EXPECT_TRUE(Shown("StartPanel"));
    EXPECT_EQ(TextOf("Header"), "Cold Welcome");
    EXPECT_FALSE(gm->gameCanvas->GetComponent<ui::Canvas>()->enabled());
    PastStartPanel();
    EXPECT_FALSE(Shown("StartPanel"));
    EXPECT_TRUE(gm->gameCanvas->GetComponent<ui::Canvas>()->enabled());
    EXPECT_TRUE(gm->controlsEnabled());
}

TEST_F(MissionFlow, TheFreeGameHasNoStartPanelAndNoObjective) {
    GameManager* gm = StartScene(0);
    // 400 frames are about 6.7 s, longer than the fade-in and the 3.5 s panel together. If the
    // mission has not started by then, the start sequence was left out and is not merely pending.
    Steps(400);
    EXPECT_FALSE(gm->missionStarted());
    EXPECT_FALSE(Shown("StartPanel"));
    EXPECT_FALSE(Find("TargetText")->GetComponent<ui::Text>()->enabled());
    gm->CompleteMission();  // nothing pays for the free game: it is "completed" only by a bug
    EXPECT_EQ(store()->money(), 0);
}

// In the paying rows the finished id is the next id less one, even across a disabled mission:
// completing 4 with 5 disabled gives next 6 and finished 5. Completing 40 gives next 41, which is
// past the catalogue, and opens the finish panel. A replay pays nothing and leaves both ids as
// they were.
TEST_F(MissionFlow, CompletionPaysOnceOpensTheNextMissionAndSavesBothFiles) {
    struct Case {
        const char* name;
        int mission;
        bool alreadyCompleted;
        int disabled;  // 0: none
        std::string reward;
        int nextMissionId;
        int finishedMissionId;
        int moneyAdded;
        bool finishPanel;
    } cases[] = {
        {"first completion", 1, false, 0, "$1000", 2, 1, 1000, false},
        {"replay", 1, true, 0, "$0", 7, 0, 0, false},
        {"disabled next", 4, false, 5, "$3000", 6, 5, 3000, false},
        {"last mission", 40, false, 0, "$100000", 41, 40, 100000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once; calling it per row gives each row an
        // empty folder, zeroed counters and its own prefs. TearDown at the end of the loop body
        // completes the pair.
        SetUp();
        // Written before the scene loads, so that the data store starts with this money. The 7 is
        // neither the default of 1 nor a value that the other rows produce, so the replay row can
        // show that the stored next mission was left alone.
        engine::PlayerPrefs::SetInt(DataManager::kMoneyKey, 500);
        engine::PlayerPrefs::SetInt(GameManager::kNextMissionKey, 7);
        // The free game is loaded first because the catalogue can be reached only through the
        // scene's data store. The row's changes to it are made before the mission under test is
        // loaded.
        StartScene(0);
        if (c.alreadyCompleted) CatalogueMission(c.mission).missionStatus = MissionStatus::completed;
        if (c.disabled) CatalogueMission(c.disabled).enabled = false;
        const int reward = CatalogueMission(c.mission).moneyReward;
        // Ties the table to the catalogue: if a reward changes there, this check points at the
        // stale row before the sums below fail.
        if (!c.alreadyCompleted) {
            EXPECT_EQ(c.moneyAdded, reward);
        }
        flow()->LoadMission(c.mission);
        PastStartPanel();
        // With the files gone, finding them after the flush proves that completing the mission
        // wrote them, and not some earlier save.
        RemoveSaves(*this, ShopFile(), MissionFile());

        flow()->CompleteMission();
        EXPECT_TRUE(Shown("CompletePanel"));
        EXPECT_FALSE(flow()->controlsEnabled());
        EXPECT_EQ(TextOf("RewardText"), c.reward);
        EXPECT_EQ(store()->money(), 500 + c.moneyAdded);
        EXPECT_EQ(CatalogueMission(c.mission).missionStatus, MissionStatus::completed);
        EXPECT_EQ(engine::PlayerPrefs::GetInt(GameManager::kNextMissionKey, 1), c.nextMissionId);
        EXPECT_EQ(store()->finishedMissionId, c.finishedMissionId);
        EXPECT_EQ(Shown("FinishPanel"), c.finishPanel);
        engine::BackgroundWriter::Flush();  // the files are written off the main thread
        EXPECT_TRUE(Exists(ShopFile()));
        EXPECT_TRUE(Exists(MissionFile()));

        // Time slows to a standstill in about 0.65 s of real time, then the event.
        EXPECT_EQ(completedEvents, 0);
        // 30 frames are 0.5 s, just short of the 0.65 s slowdown, and 15 more make 0.75 s, just
        // past it. The event must fall between the two checks.
        Steps(30);
        EXPECT_EQ(completedEvents, 0);
        Steps(15);
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_EQ(completedEvents, 1);

        // A second completion pays nothing.
        flow()->CompleteMission();
        EXPECT_EQ(TextOf("RewardText"), "$0");
        EXPECT_EQ(store()->money(), 500 + c.moneyAdded);
        TearDown();
    }
}

// Each row leaves the mission through one member function, called through a pointer. Finishing
// leads to the next enabled mission, to the free game in the open world, or to the menu after
// mission 40. Cancelling returns to the free game only in the open world. Quitting and cancelling
// from the list keep the chosen id, so `current` is still 3 in the menu.
TEST_F(MissionFlow, WaysOutLoadTheRightMissionOrTheMenu) {
    struct Case {
        const char* name;
        int mission;
        bool openWorld;
        int disabled;
        void (GameManager::*leave)();
        std::string scene;
        int current;
    } cases[] = {
        {"finish: next mission", 1, false, 0, &GameManager::FinishMission, kScene, 2},
        {"finish: disabled skipped", 4, false, 5, &GameManager::FinishMission, kScene, 6},
        {"finish: open world", 4, true, 0, &GameManager::FinishMission, kScene, 0},
        {"finish after the last", 40, false, 0, &GameManager::FinishMission, "Menu", 0},
        {"retry", 3, false, 0, &GameManager::RetryMission, kScene, 3},
        {"retry in the open world", 3, true, 0, &GameManager::RetryMission, kScene, 3},
        {"cancel: open world", 3, true, 0, &GameManager::CancelMission, kScene, 0},
        {"cancel: from the list", 3, false, 0, &GameManager::CancelMission, "Menu", 3},
        {"quit", 3, true, 0, &GameManager::QuitToMenu, "Menu", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        StartScene(c.mission);
        // The flag belongs to the data store, which exists only once the scene is loaded, so it
        // cannot be set before StartScene.
        store()->openWorld = c.openWorld;
        if (c.disabled) CatalogueMission(c.disabled).enabled = false;
        PastStartPanel();
        // A marker value: if the old controller were still in use after the reload, the count
        // would read 9 and not 0.
        flow()->targetsKilled = 9;
        GameManager* before = flow();
        (flow()->*c.leave)();
        ASSERT_TRUE(StepUntil(
            [&] {
                // A reloaded mission scene has the same name as the one being left, so the name
                // reveals only the change to the menu. For a reload the sign is a controller other
                // than the one remembered in `before`.
                const std::string active = SceneManager::GetActiveScene()->name();
                return c.scene == "Menu" ? active == "Menu" : flow() && flow() != before;
            },
            300));
        EXPECT_EQ(MissionCurrentData::Instance()->current, c.current);
        if (c.scene == kScene) {
            EXPECT_EQ(flow()->targetsKilled, 0) << "a fresh controller";
            EXPECT_TRUE(flow()->controlsEnabled());
        }
        TearDown();
    }
}

// Follows one kill through three steps: the count rises at the end of the frame of the death, and
// the HUD text and the complete panel follow one frame later. A change that merges or delays these
// steps shows up here.
TEST_F(MissionFlow, AKillMissionCompletesOnceInTheFrameAfterTheLastDeath) {
    GameManager* gm = StartScene(4);  // five skeletons
    PastStartPanel();
    std::vector<Damageable*> skeletons;
    for (int i = 0; i < 5; ++i) skeletons.push_back(Character("Skeleton" + std::to_string(i)));
    Steps(1);
    // One hit of 50 is more than the 10 hit points, so each hit kills. Four deaths in one frame
    // must count as four, which leaves 5 - 4 = 1 for the "x1" below.
    for (int i = 0; i < 4; ++i) skeletons[i]->ApplyDamage({nullptr, 50});
    Steps(1);
    EXPECT_EQ(gm->targetsKilled, 4);
    Steps(1);
    EXPECT_EQ(TextOf("TargetAmount"), "x1");
    skeletons[0]->ApplyDamage({nullptr, 50});  // the corpse counts no more
    skeletons[4]->ApplyDamage({nullptr, 50});
    EXPECT_EQ(gm->targetsKilled, 4) << "deaths are told at the end of the frame";
    Steps(1);
    EXPECT_EQ(gm->targetsKilled, 5);
    EXPECT_FALSE(Shown("CompletePanel"));
    Steps(1);
    EXPECT_TRUE(Shown("CompletePanel"));
    EXPECT_TRUE(gm->missionCompleted());
    // Read after the reward was paid. The target count stays reached during the 60 frames that
    // follow, so an unchanged sum and a single event show that the mission is not completed again.
    const int money = store()->money();
    Steps(60);
    EXPECT_EQ(completedEvents, 1);
    EXPECT_EQ(store()->money(), money);
}

TEST_F(MissionFlow, ThePlantedBombCountsDownAndTheWreckGoesOffThenTheMissionCompletes) {
    GameManager* gm = StartScene(3);
    PastStartPanel();
    gm->bombPlanted(30);
    Steps(1);
    EXPECT_EQ(TextOf("BombTimer"), "0:30");
    // With the frame above, 1 + 1320 + 38 = 1359 frames or 22.65 s have passed, and 30 - 22.65 =
    // 7.35. The text shows 7, so the remaining time is not rounded up.
    Steps(60 * 22 + 38);  // 7.35 s left
    EXPECT_EQ(TextOf("BombTimer"), "0:07");
    // The 7.35 s left are about 441 frames and the limit is 480. The wait ends on the frame in
    // which the holder appears, and the frame counts below start from there.
    ASSERT_TRUE(StepUntil([] { return Shown("Explosions"); }, 60 * 8));
    EXPECT_TRUE(gm->detonated());
    EXPECT_TRUE(Shown("ExplosionCamera"));
    EXPECT_FALSE(gm->gameCanvas->GetComponent<ui::Canvas>()->enabled());
    Steps(11);  // the first explosion comes 0.2 s after the blast at the earliest
    for (const char* e : {"Explosion0", "Explosion1", "Explosion2"}) EXPECT_FALSE(Shown(e)) << e;
    // Brings the total since the blast to 84 frames, or 1.4 s, with the panel still closed. Eight
    // more make 92, about 1.53 s, so the completion has to come between the two.
    Steps(60 * 1.4 - 11);
    EXPECT_FALSE(Shown("CompletePanel"));
    Steps(8);
    EXPECT_TRUE(Shown("CompletePanel"));
    EXPECT_EQ(store()->money(), 2000);
}

// The events are raised by the slowdown reaching zero. When the time scale is already 0 there is
// nothing to slow, so both panels open but neither event comes, even after 120 frames, which is 2
// s.
TEST_F(MissionFlow, ACompletionOrFailureAtAStandstillShowsItsPanelButRaisesNothing) {
    GameManager* gm = StartScene(2);
    PastStartPanel();
    Time::SetTimeScale(0);
    gm->CompleteMission();
    gm->MissionFailed();
    Steps(120);
    EXPECT_TRUE(Shown("CompletePanel"));
    EXPECT_TRUE(Shown("FailedPanel"));
    EXPECT_EQ(completedEvents, 0);
    EXPECT_EQ(failedEvents, 0);
}

TEST_F(MissionFlow, FailureSavesNothingAndRaisesFailedAtTheStandstill) {
    GameManager* gm = StartScene(2);
    PastStartPanel();
    // Removed beforehand so that any save made by the failure would bring the file back and be
    // noticed.
    std::filesystem::remove(DataPath(DataManager::kMissionFileName));
    gm->MissionFailed();
    EXPECT_TRUE(Shown("FailedPanel"));
    EXPECT_FALSE(gm->controlsEnabled());
    Steps(60);
    EXPECT_EQ(failedEvents, 1);
    EXPECT_EQ(completedEvents, 0);
    EXPECT_FALSE(Exists(DataPath(DataManager::kMissionFileName)));
    EXPECT_EQ(store()->money(), 0);
}

// The label appears in the same call as the fatal hit, with no frame between, but the money comes
// only when the label has finished rising. Until then the sum must stay unchanged.
TEST_F(MissionFlow, APeopleDeathPaysOneHundredWhenItsLabelHasRisen) {
    StartScene(0);
    Steps(2);
    Damageable* watchman = Character("Watchman", "People", "Default", 10);
    Damageable* gangster = Character("Gangster", "MafiaPeople", "Default", 10);
    Steps(1);
    watchman->ApplyDamage({nullptr, 5});
    EXPECT_TRUE(FindObjectsOfType<CashAddFloat>().empty()) << "a wound pays nothing";
    watchman->ApplyDamage({nullptr, 5});
    auto labels = FindObjectsOfType<CashAddFloat>();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->cashText->text, "+100$");
    const float startY = labels[0]->GetComponent<ui::RectTransform>()->anchoredPosition.y;
    // 20 frames (0.33 s) into the rise nothing is paid yet; at 32 frames (0.53 s) the 100 is
    // there. The height is compared with the starting one, so the label's place in the layout does
    // not matter.
    Steps(20);
    EXPECT_EQ(store()->money(), 0);
    EXPECT_GT(labels[0]->GetComponent<ui::RectTransform>()->anchoredPosition.y, startY + 30);
    Steps(12);
    EXPECT_EQ(store()->money(), 100);
    Steps(40);
    EXPECT_EQ(FindObjectsOfType<CashAddFloat>(true).size(), 1u) << "the label goes away; its template stays";

    gangster->ApplyDamage({nullptr, 50});  // a tag that contains "People"
    ASSERT_EQ(FindObjectsOfType<CashAddFloat>().size(), 1u);
    Steps(10);
    // Ten frames after the death the label is still rising, since payment comes between frames 20
    // and 32. Reloading removes it, and the sum stays at the 100 already earned.
    SceneManager::LoadSceneImmediate(kScene);  // leaving mid-rise pays nothing
    Steps(60);
    EXPECT_EQ(store()->money(), 100);
}

// A refused id must leave the free game running: an error is logged, `current` is 0 and set 0 is
// in place. The capture starts after the first load, so it holds only what LoadMission reports.
TEST_F(MissionFlow, BadInputGivesAClearLineAndASoundState) {
    struct Case {
        const char* name;
        int mission;
        std::function<void(MissionFlow&)> before;
        std::string logged;
        int expectedCurrent;
    } cases[] = {
        {"id beyond the catalogue", 99, nullptr, "not in the catalogue", 0},
        {"negative id", -3, nullptr, "not in the catalogue", 0},
        {"disabled mission", 5, [](MissionFlow& t) { t.CatalogueMission(5).enabled = false; }, "is disabled", 0},
        // A missing object set goes back to the menu instead (MissionLoadFailureTests).
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        StartScene(0);
        if (c.before) c.before(*this);
        LogCapture log(LogLevel::Error);
        flow()->LoadMission(c.mission);
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        EXPECT_EQ(MissionCurrentData::Instance()->current, c.expectedCurrent);
        ASSERT_TRUE(flow()->mission);
        // A prefix test, since the placed set's name may carry more after the number. "Mission0"
        // fits only id 0, because the numbers are not padded with zeros.
        EXPECT_EQ(flow()->mission->name().rfind("Mission0", 0), 0u) << flow()->mission->name();
        TearDown();
    }
}

TEST_F(MissionFlow, MissingPanelsAreLoggedAndTheRewardIsStillPaidOnce) {
    editScene = [](GameObject* flowObject) {
        auto* gm = flowObject->GetComponent<GameManager>();
        gm->missionCompletePanel = nullptr;
        gm->rewardMoneyText = nullptr;
        gm->missionStartPanel = nullptr;
    };
    // Capturing starts before the load because the missing start panel is reported on the way to
    // the mission's start, which must come even without a panel.
    LogCapture log(LogLevel::Error);
    GameManager* gm = StartScene(1);
    PastStartPanel();
    EXPECT_TRUE(log.Contains("mission start panel"));
    gm->CompleteMission();
    gm->CompleteMission();
    EXPECT_TRUE(log.Contains("missionCompletePanel is not set"));
    EXPECT_TRUE(log.Contains("the reward was $1000"));
    EXPECT_EQ(store()->money(), 1000);
}

TEST_F(MissionFlow, ASaveThatFailsKeepsTheProgressAndNeverPaysTwice) {
    GameManager* gm = StartScene(1);
    PastStartPanel();
    // A folder where the mission file should be: the write cannot replace it.
    std::filesystem::remove(DataPath(DataManager::kMissionFileName));
    // The inner folder keeps the directory from being empty, so a plain remove cannot clear the
    // way for the file either.
    std::filesystem::create_directories(DataPath(DataManager::kMissionFileName) + "/blocked");
    LogCapture log(LogLevel::Error);
    gm->CompleteMission();
    engine::BackgroundWriter::Flush();
    Steps(1);  // the result comes back to the main thread
    EXPECT_TRUE(log.Contains("saving after mission 1 failed"));
    // The mission stays completed in memory although its file was not written. The second
    // completion therefore counts as a replay and adds nothing to the 1000.
    EXPECT_EQ(CatalogueMission(1).missionStatus, MissionStatus::completed);
    EXPECT_EQ(store()->money(), 1000);
    gm->CompleteMission();
    EXPECT_EQ(store()->money(), 1000);
    std::filesystem::remove_all(DataPath(DataManager::kMissionFileName));
    EXPECT_TRUE(store()->Save()) << "the next save writes what the failed one could not";
    // Read without a flush: unlike the save after a completion, Save() has written the file by the
    // time it returns.
    std::ifstream in(DataPath(DataManager::kMissionFileName));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("completed"), std::string::npos);
}

// The bar's fill is the share of health lost: with 40 of 100 points left it is 1 - 0.4 = 0.6. With
// god mode bought it stays at 0 although the hit points are the same.
TEST_F(MissionFlow, TheHealthBarOfAPlayerWhoOwnsGodModeShowsNoDamage) {
    for (bool god : {false, true}) {
        SCOPED_TRACE(god);
        SetUp();
        StartScene(0);
        if (god) store()->ShopData->buyItem(ItemType::godmode);
        Damageable* player = Character("Player", "Player", "Player", 100);
        Steps(1);
        player->currentHitPoints = 40;
        GameObject* bar = GameObject::Create("HealthBar");
        // The bar sleeps while its references are filled in, so it does not wake without an image
        // or a player to show.
        bar->SetActive(false);
        auto* fill = bar->AddComponent<ui::Image>();
        // Half full is the right answer in neither case, so both results show that the bar really
        // wrote the value.
        fill->SetFillAmount(0.5f);
        auto* health = bar->AddComponent<HealthBar>();
        health->healthHolder = fill;
        health->representedDamageable = player;
        bar->SetActive(true);
        Steps(3);
        EXPECT_FLOAT_EQ(fill->fillAmount(), god ? 0.0f : 0.6f);
        TearDown();
    }
}
