// The menu's mission list on the shipped "Menu" scene: which page opens, which
// entries are open, locked or new, the gaps, and the page buttons.
#include "MenuTestScene.h"

#include "game/DataManager.h"
#include "game/menus/Menu.h"
#include "game/menus/MissionSelectPanel.h"
#include "game/missionflow/MissionCurrentData.h"
#include "game/scenes/SceneTransition.h"

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace saltmarrow;
using namespace menutest;

namespace {

struct Entry {
    std::string name;
    bool locked;
    bool isNew;
    std::string description;
};

class MissionList : public MenuScene {
protected:
    MissionSelectPanel* Open(int finishedMissionId, std::vector<int> disabled = {}) {
        Load("Menu");
        DataManager* store = DataManager::Instance.get();
        EXPECT_NE(store, nullptr);
        store->finishedMissionId = finishedMissionId;
        for (int id : disabled) store->MissionsData->missions[static_cast<size_t>(id)].enabled = false;
        Menu::Instance->OpenMissionPanel();
        auto* panel = Find("/MenuCanvas/MissionsSelectPanel")->GetComponent<MissionSelectPanel>();
        EXPECT_TRUE(StepUntil([&] { return panel->pageReady(); }));
        return panel;
    }
    std::vector<Entry> Entries() {
        std::vector<Entry> out;
        Transform* list = Find("/MenuCanvas/MissionsSelectPanel/MissionList")->transform();
        for (int i = 0; i < list->childCount(); ++i) {
            GameObject* e = list->GetChild(i)->gameObject();
            if (!e->activeSelf()) continue;  // the page before, on its way out
            auto text = [&](const char* path) { return e->transform()->Find(path)->gameObject()->GetComponent<ui::Text>()->text; };
            EXPECT_EQ(text("NumberDisc/Number"), e->name());
            out.push_back({e->name(), !e->GetComponent<ui::Button>()->interactable(),
                           e->transform()->Find("New")->gameObject()->activeSelf(), text("Description")});
        }
        return out;
    }
    static std::vector<std::string> Names(const std::vector<Entry>& entries) {
        std::vector<std::string> names;
        for (const Entry& e : entries) names.push_back(e.name);
        return names;
    }
    static std::vector<std::string> Range(int from, int to, std::vector<int> skip = {}) {
        std::vector<std::string> v;
        for (int i = from; i <= to; ++i)
            if (std::find(skip.begin(), skip.end(), i) == skip.end()) v.push_back(std::to_string(i));
        return v;
    }
    static bool Shown(const char* name) { return Find(std::string("/MenuCanvas/MissionsSelectPanel/") + name)->activeSelf(); }
};

TEST_F(MissionList, OpensOnThePageOfTheNextMissionWithOpenLockedAndNewEntries) {
    struct Case {
        int finished;
        std::vector<int> disabled;
        int page;
        std::vector<std::string> listed;
        bool previous, next;
    };
    const Case cases[] = {
        {0, {}, 1, Range(1, 15), false, true},
        {16, {}, 2, Range(16, 30), true, true},
        {31, {}, 3, Range(31, 40), true, false},  // ten missions, and no next page
        {5, {7, 12}, 1, Range(1, 15, {7, 12}), false, true},  // gaps, not renumbered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("finishedMissionId " + std::to_string(c.finished));
        MissionSelectPanel* panel = Open(c.finished, c.disabled);
        EXPECT_EQ(panel->totalPages(), 3);
        EXPECT_EQ(panel->currentPage(), c.page);
        std::vector<Entry> entries = Entries();
        EXPECT_EQ(Names(entries), c.listed);
        for (const Entry& e : entries) {
            const int id = std::stoi(e.name);
            EXPECT_EQ(e.locked, id > c.finished + 1) << e.name;
            EXPECT_EQ(e.isNew, id == c.finished + 1) << e.name;
            if (e.locked) EXPECT_EQ(e.description, MissionSelectPanel::kLockedText);
            else EXPECT_EQ(e.description, DataManager::Instance->MissionsData->missions[static_cast<size_t>(id)].description);
        }
        EXPECT_EQ(Shown("PreviousPageButton"), c.previous);
        EXPECT_EQ(Shown("NextPageButton"), c.next);
        EXPECT_TRUE(Shown("MissionsBackButton"));
    }
}

TEST_F(MissionList, PageButtonsStopAtTheFirstAndLastPage) {
    MissionSelectPanel* panel = Open(0);
    panel->OnButton(MissionSelectPanel::kPreviousPage);
    ASSERT_TRUE(StepUntil([&] { return panel->pageReady(); }));
    EXPECT_EQ(panel->currentPage(), 1);
    EXPECT_EQ(Names(Entries()), Range(1, 15));
    // Clicking the real buttons, as a player does.
    for (int expected : {2, 3, 3}) {
        Find("/MenuCanvas/MissionsSelectPanel/NextPageButton")->SetActive(true);  // still pressable on the last page
        Find("/MenuCanvas/MissionsSelectPanel/NextPageButton")->GetComponent<ui::Button>()->Press();
        ASSERT_TRUE(StepUntil([&] { return panel->pageReady(); }));
        EXPECT_EQ(panel->currentPage(), expected);
    }
    EXPECT_EQ(Names(Entries()), Range(31, 40));
    EXPECT_FALSE(Shown("NextPageButton"));
}

TEST_F(MissionList, AMissionStartsTheGameOutsideTheOpenWorldAndTheOpenWorldKeepsItSo) {
    Open(4);
    Find("/MenuCanvas/MissionsSelectPanel/MissionList/3")->GetComponent<ui::Button>()->Press();
    EXPECT_FALSE(DataManager::Instance->openWorld);
    EXPECT_EQ(MissionCurrentData::Instance()->current, 3);
    EXPECT_TRUE(SceneTransition::IsRunning());

    // Back in a fresh menu, the open world plays mission 0 but stays out of open-world mode.
    const int kept = MissionCurrentData::Instance()->current;
    FrameLoop::ResetRuntime();
    SceneTransition::Reset();
    EXPECT_EQ(kept, 3);
    Load("Menu");
    DataManager::Instance->openWorld = false;  // what the store held when the mission was chosen
    Menu::Instance->OperWorld();
    EXPECT_EQ(MissionCurrentData::Instance()->current, 0);
    EXPECT_FALSE(DataManager::Instance->openWorld);
}

TEST_F(MissionList, BadMissionButtonsAndRepeatedClicksStartNothingMore) {
    MissionSelectPanel* panel = Open(0);
    LogCapture log(LogLevel::Warning);
    for (const char* name : {"99", "abc", "-1", "7x", ""}) {
        panel->OnButton(name);
        EXPECT_TRUE(log.Contains("is not a mission of the catalogue", LogLevel::Error)) << name;
        log.Clear();
    }
    EXPECT_FALSE(SceneTransition::IsRunning());
    EXPECT_TRUE(DataManager::Instance->openWorld);

    // A second start while the first fades out is refused, and the first goes on.
    int gameLoads = 0;
    const ListenerId counting =
        SceneManager::sceneLoaded.Add([&](Scene* s, LoadSceneMode) { gameLoads += s->name() == "Game"; });
    panel->OnButton("1");
    panel->OnButton("1");
    Menu::Instance->OperWorld();
    Menu::Instance->Begin();
    EXPECT_TRUE(log.Contains("already loading", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("still under way", LogLevel::Warning));
    EXPECT_EQ(MissionCurrentData::Instance()->current, 1);
    ASSERT_TRUE(StepUntil([] { return SceneManager::GetActiveScene()->name() == "Game"; }));
    Step(10);
    EXPECT_EQ(gameLoads, 1);
    SceneManager::sceneLoaded.Remove(counting);
}

}  // namespace
