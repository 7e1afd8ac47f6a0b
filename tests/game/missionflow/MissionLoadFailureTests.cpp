// A mission that cannot be played as its files stand (its object set or terrain did
// not load, its spawn point is nowhere near the navigation mesh) says so once and
// goes back to the menu without saving; a spawn point just off the mesh is moved
// onto it with a warning.
#include "MissionFlowFixture.h"

#include "game/MissionsReferenceHolder.h"

#include "engine/core/SceneManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavigationSystem.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;
using namespace saltmarrow;
using namespace missiontest;

namespace {

// Terrains and mission sets are kept in two holders of the same type; the flag picks which. The
// controller's references must be set already, as they are when editScene runs.
MissionsReferenceHolder* Holder(GameObject* flowObject, bool terrains) {
    GameManager* gm = flowObject->GetComponent<GameManager>();
    return (terrains ? gm->levelAssets : gm->missionHolder)->GetComponent<MissionsReferenceHolder>();
}

// Terrain slots 0 and 17 as the shipped game has them, the others empty.
void TwoTerrains(GameObject* flowObject) {
    Scene* scene = flowObject->scene();
    // The parent is found through missions[1], so a hook that breaks that entry must do it after
    // this call.
    Transform* templates = Holder(flowObject, false)->missions[1]->transform()->parent();  // asleep, as templates are
    auto& slots = Holder(flowObject, true)->missions;
    // 18 slots make 17 the last valid index. An empty slot is null and falls back to slot 0, which
    // differs from an unresolved reference, standing for an entry that could not be loaded.
    slots.assign(18, nullptr);
    slots[0] = GameObject::CreateIn(scene, "Archipelago", templates);
    slots[17] = GameObject::CreateIn(scene, "ShipDeck", templates);
}

// Read in binary so that files are compared byte for byte. A file that cannot be opened gives an
// empty string, which is why WriteSaves first asserts that both exist.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts lines of exactly this level, so a message repeated on every frame or logged at another
// level makes the expected number fail.
int LinesWith(const LogCapture& log, LogLevel level, const std::string& fragment) {
    int n = 0;
    for (const auto& line : log.Lines())
        if (line.level == level && line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace

// Adds a navigation mesh and saves to compare against. The mission scene has no mesh unless a test
// builds one.
class MissionLoadFailure : public MissionFlowTest {
protected:
    void TearDown() override {
        // The navigation world is a singleton and outlives the scene. A mesh left in it would move
        // or refuse the spawn points of later tests.
        NavigationSystem::Instance().world().Clear();
        MissionFlowTest::TearDown();
    }
    /// Writes both save files so that a test can see they stay as they were.
    void WriteSaves() {
        store()->Save();
        ASSERT_TRUE(std::filesystem::exists(DataPath(DataManager::kShopFileName)));
        ASSERT_TRUE(std::filesystem::exists(DataPath(DataManager::kMissionFileName)));
    }
    // The way back to the menu takes some frames, so the test waits for it, at most 300 frames or
    // 5 s.
    bool ReachesMenu() {
        return StepUntil([] { return SceneManager::GetActiveScene()->name() == "Menu"; }, 300);
    }
    /// A flat walkable square of `half` metres each way about the origin, as the scene's navmesh.
    static void FlatNavMesh(float half) {
        NavMeshGeometry g;
        // The box is 1 m high and centred at y = -0.5, so its top, the walkable side, lies at y =
        // 0. A `half` of 20 makes it 40 m wide, from -20 to 20 on both axes.
        g.AddBox({0, -0.5f, 0}, {2 * half, 1, 2 * half});
        NavMeshBuildSettings settings;
        settings.tileSize = 32;
        ASSERT_TRUE(NavigationSystem::Instance().world().Build(g, settings));
    }
};

// A healthy start writes the saves, then the scene is loaded again with one reference broken. The
// controller must place nothing, raise no loading event, log a single error and go to the menu
// with both files unchanged.
TEST_F(MissionLoadFailure, AMissionWhoseSetOrTerrainDidNotLoadGoesBackToTheMenuWithOneErrorAndNoSave) {
    struct Case {
        const char* name;
        int mission;
        std::function<void(GameObject*)> edit;
        const char* why;
    } cases[] = {
        {"its object set did not load", 5,
         [](GameObject* f) { Holder(f, false)->missions[5] = Ref<GameObject>::Unresolved(); },
         "no object set for it (an entry of the scene's list could not be loaded)"},
        {"no object set at all", 12,
         [](GameObject* f) { Holder(f, false)->missions[12] = nullptr; }, "the scene has no object set for it"},
        {"the free game's set did not load", 0,
         [](GameObject* f) { Holder(f, false)->missions[0] = Ref<GameObject>::Unresolved(); },
         "no object set for it (an entry of the scene's list could not be loaded)"},
        {"its own terrain slot did not load", 17,
         [](GameObject* f) {
             TwoTerrains(f);
             // Slot 0 still holds a good terrain here. The fallback is for empty slots, so a
             // broken slot 17 must stop the mission and not quietly take slot 0.
             Holder(f, true)->missions[17] = Ref<GameObject>::Unresolved();
         },
         "its terrain (slot 17 of the scene's list) could not be loaded"},
        {"slot 0, which it falls back to, did not load", 3,
         [](GameObject* f) {
             TwoTerrains(f);
             // Slot 3 is empty, so mission 3 takes slot 0 and fails on that one; the message must
             // name slot 0, not 3.
             Holder(f, true)->missions[0] = Ref<GameObject>::Unresolved();
         },
         "its terrain (slot 0 of the scene's list) could not be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        StartScene(0);
        WriteSaves();
        const std::string shop = Bytes(DataPath(DataManager::kShopFileName));
        const std::string missions = Bytes(DataPath(DataManager::kMissionFileName));
        // Set only after SetUp, which clears the hook, and after the first load, which has to
        // succeed to write the saves.
        editScene = c.edit;
        // The healthy load above raised the event once; from zero, the check below counts the
        // broken load alone.
        loadingEvents = 0;
        // What a start from the command line leaves: an id and an empty record, a kill mission of
        // no kills, which the kill check would take as won if the mission stayed current.
        MissionCurrentData::GetOrCreate()->currentMission = Mission{};
        LogCapture log(LogLevel::Warning);
        GameManager* gm = StartScene(c.mission);
        ASSERT_TRUE(gm);
        EXPECT_FALSE(gm->mission) << "no other mission's set stands in for it";
        EXPECT_FALSE(gm->missionTerrain);
        EXPECT_FALSE(gm->controlsEnabled());
        EXPECT_EQ(loadingEvents, 0);
        ASSERT_TRUE(ReachesMenu());
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "one error";
        EXPECT_EQ(LinesWith(log, LogLevel::Error,
                            "mission " + std::to_string(c.mission) + " cannot be played: " + c.why + "; back to the menu"),
                  1);
        EXPECT_EQ(MissionCurrentData::Instance()->current, 0);
        EXPECT_EQ(completedEvents, 0);
        EXPECT_NE(CatalogueMission(c.mission).missionStatus, MissionStatus::completed);
        EXPECT_EQ(Bytes(DataPath(DataManager::kShopFileName)), shop);
        EXPECT_EQ(Bytes(DataPath(DataManager::kMissionFileName)), missions);
        TearDown();
    }
}

TEST_F(MissionLoadFailure, SetsAreFoundByTheirOwnNumberAndEmptyTerrainSlotsStillFallBack) {
    // Mission 5's set did not load: Mission15, Mission25 and Mission35 hold a 5 but are not it.
    editScene = [](GameObject* f) {
        Holder(f, false)->missions[5] = Ref<GameObject>::Unresolved();
        TwoTerrains(f);
    };
    GameManager* gm = StartScene(15);
    ASSERT_TRUE(gm->mission);
    // Matching from the start of the name tells Mission15 from Mission5, which a search for the
    // digit 5 would not.
    EXPECT_EQ(gm->mission->name().rfind("Mission15", 0), 0u) << gm->mission->name();
    ASSERT_TRUE(gm->missionTerrain);
    EXPECT_EQ(gm->missionTerrain->name().rfind("Archipelago", 0), 0u) << "an empty slot takes slot 0";
    EXPECT_TRUE(gm->controlsEnabled());

    MissionsReferenceHolder holder;
    EXPECT_EQ(holder.FindByMissionId(1), nullptr);
    // Starts as true so that the check below proves AtOrFirst writes false, and does not merely
    // leave the flag untouched.
    bool broken = true;
    EXPECT_EQ(holder.AtOrFirst(3, &broken), nullptr) << "no terrains at all is no terrain, not a broken one";
    EXPECT_FALSE(broken);
}

// The mesh ends at x = 20. A spawn at x = 23 is 3 m outside and is moved to the edge with a
// warning; one at x = 80 is 60 m away and ends in the menu. A height of 1.2 m above the mesh is
// accepted without a warning, and with no mesh at all the point is used as it stands.
TEST_F(MissionLoadFailure, ASpawnPointOffTheNavMeshIsMovedOntoItOrTheMissionGoesBackToTheMenu) {
    struct Case {
        const char* name;
        Vector3 spawn;
        bool mesh;
        const char* warning;  // null: none
        bool menu;
        Vector3 player;  // where the player stands once placed
    } cases[] = {
        {"on the mesh", {3, 0, 4}, true, nullptr, false, {3, 0, 4}},
        {"a little above it", {3, 1.2f, 4}, true, nullptr, false, {3, 1.2f, 4}},
        {"3 m past its edge", {23, 0, 4}, true, "is off the navigation mesh; moved", false, {20, 0, 4}},
        {"out at sea", {80, 0, 4}, true, nullptr, true, {}},
        {"a scene without a navmesh", {80, 0, 4}, false, nullptr, false, {80, 0, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        StartScene(0);
        WriteSaves();
        const std::string missions = Bytes(DataPath(DataManager::kMissionFileName));
        NavigationSystem::Instance().world().Clear();
        if (c.mesh) FlatNavMesh(20);
        GameObject* player = nullptr;
        // The hook holds references to this turn's row and player, so it must not outlive the
        // turn; the SetUp of the next one drops it before anything loads.
        editScene = [&](GameObject* f) {
            player = GameObject::CreateIn(f->scene(), "Player");
            f->GetComponent<GameManager>()->playerObject = player;
            // Moves the spawn point in the sleeping set before the controller places mission 4,
            // replacing the default position at x = 4.
            Holder(f, false)->missions[4]->transform()->Find("PlayerSpawnPoint")->SetPosition(c.spawn);
        };
        LogCapture log(LogLevel::Warning);
        GameManager* gm = StartScene(4);
        Steps(3);
        EXPECT_EQ(LinesWith(log, LogLevel::Warning, "spawn point of mission 4"), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_TRUE(log.Contains(c.warning));
        }
        if (c.menu) {
            ASSERT_TRUE(ReachesMenu());
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.Contains("mission 4 cannot be played: the player's spawn point is off the navigation mesh"));
            EXPECT_EQ(Bytes(DataPath(DataManager::kMissionFileName)), missions);
        } else {
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
            EXPECT_EQ(SceneManager::GetActiveScene()->name(), kScene);
            const Vector3 at = player->transform()->position();
            // The metre of tolerance allows for the mesh ending slightly inside the box. It is
            // still well below the 3 m between the moved player and the original point at x = 23.
            EXPECT_NEAR(at.x, c.player.x, 1.0f);
            EXPECT_NEAR(at.z, c.player.z, 1.0f);
            EXPECT_TRUE(gm->controlsEnabled());
        }
        TearDown();
    }
}
