// The objectives in the world: markers, the objective HUD, packages and the
// destination, the run-away routine of detonation missions and the spawn points.
#include "MissionFlowFixture.h"

#include "game/objectives/DeliveryObject.h"
#include "game/objectives/DeliveryTarget.h"
#include "game/objectives/EnemySpawnPoint.h"
#include "game/objectives/FreeGameSpawnPoint.h"
#include "game/objectives/MissionEntryPoint.h"
#include "game/objectives/StealTarget.h"
#include "player/PlayerController.h"

#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;
using namespace saltmarrow;
using namespace missiontest;

namespace {

/// A body that sets off trigger volumes as it is moved.
GameObject* Mover(const std::string& name, const std::string& tag, Vector3 at) {
    // The position is set before the collider and body are added, so the mover's first physics
    // step already finds it at `at`. Tests then move it by setting the transform and stepping.
    GameObject* go = GameObject::Create(name);
    go->SetTag(tag);
    go->transform()->SetPosition(at);
    go->AddComponent<BoxCollider>();
    auto* body = go->AddComponent<Rigidbody>();
    // A kinematic body without gravity stays exactly where a test puts it, however many steps
    // follow. A falling one would leave the trigger volumes by itself and upset the enter and
    // leave checks.
    body->isKinematic = true;
    body->useGravity = false;
    return go;
}

// Plain pointers into the scene, for reading only. They hold as long as the marker object and its
// children exist, so a Marker must not be used after TearDown.
struct Marker {
    MissionEntryPoint* entry;
    GameObject *done, *open, *button, *panel;
};

// Builds a marker the way a scene would hold it: the object is inactive while its volume, children
// and texts are wired, and goes active last, so the entry point never runs with half its fields
// unset.
Marker MakeMarker(int missionId, Vector3 at) {
    GameObject* go = GameObject::Create("Marker" + std::to_string(missionId));
    go->SetActive(false);
    go->transform()->SetPosition(at);
    auto* volume = go->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    // Reaches 1.5 from the centre on each axis. A player at 0.5 is inside, one at 20 is well
    // outside, and markers 10 apart do not touch each other.
    volume->size = {3, 3, 3};
    auto* entry = go->AddComponent<MissionEntryPoint>();
    entry->missionId = missionId;
    auto child = [&](const char* name) { return GameObject::Create(name, go->transform()); };
    entry->completeParticle = child("Done");
    entry->uncompleteParticle = child("Open");
    GameObject* button = child("Button");
    button->AddComponent<ui::RectTransform>();
    button->AddComponent<ui::Button>();
    entry->missionStartButton = button;
    GameObject* panel = child("Panel");
    entry->missionTextPanel = panel;
    entry->missionNumber = GameObject::Create("Number", panel->transform())->AddComponent<ui::Text>();
    entry->missionTitle = GameObject::Create("Title", panel->transform())->AddComponent<ui::Text>();
    go->SetActive(true);
    return {entry, entry->completeParticle.get(), entry->uncompleteParticle.get(), button, panel};
}

}  // namespace

class Objectives : public MissionFlowTest {};

// With mission 5 next, markers 1, 2 and 4 show as done and 5 as open, while 6 and 7 are still
// hidden. Mission 3 lies below 5 but is disabled in the catalogue, so its marker hides instead of
// showing as done.
TEST_F(Objectives, MarkersShowWhatIsDoneWhatIsNextAndHideTheRest) {
    PlayerPrefs::SetInt(GameManager::kNextMissionKey, 5);
    StartScene(0);
    CatalogueMission(3).enabled = false;
    std::vector<Marker> markers;
    for (int id = 1; id <= 7; ++id) markers.push_back(MakeMarker(id, {id * 10.0f, 0, 0}));
    Steps(1);
    struct Expect {
        int id;
        bool visible, done, open;
    } expected[] = {{1, true, true, false}, {2, true, true, false}, {3, false, false, false}, {4, true, true, false},
                    {5, true, false, true},  {6, false, false, false}, {7, false, false, false}};
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.id);
        // Ids start at 1 and the vector at 0, so mission 5 is markers[4].
        const Marker& m = markers[e.id - 1];
        EXPECT_EQ(m.entry->gameObject()->activeSelf(), e.visible);
        // For a hidden marker the state of its children says nothing, so only the marker's own
        // flag is checked.
        if (!e.visible) continue;
        EXPECT_EQ(m.done->activeSelf(), e.done);
        EXPECT_EQ(m.open->activeSelf(), e.open);
        EXPECT_FALSE(m.button->activeSelf());
    }
}

// Entering is filtered by tag and leaving is not: the crate's entry offers nothing, but its exit
// withdraws the offer made to the player, who is still inside. A change that filters exits by tag
// as well would fail here.
TEST_F(Objectives, WalkingIntoAMarkerOffersItsMissionAndAnyLeavingColliderTakesTheOfferAway) {
    PlayerPrefs::SetInt(GameManager::kNextMissionKey, 2);
    StartScene(0);
    Marker m = MakeMarker(2, {0, 0, 0});
    GameObject* player = Mover("Player", "Player", {20, 0, 0});
    GameObject* crate = Mover("Crate", "Untagged", {-20, 0, 0});
    Steps(2);
    crate->transform()->SetPosition({0, 0, 0});  // others set nothing off
    Steps(2);
    EXPECT_FALSE(m.button->activeSelf());
    player->transform()->SetPosition({0.5f, 0, 0});
    Steps(2);
    EXPECT_TRUE(m.button->activeSelf());
    EXPECT_TRUE(m.panel->activeSelf());
    EXPECT_EQ(m.entry->missionNumber->text, "Mission 2");
    EXPECT_EQ(m.entry->missionTitle->text, "Cold Welcome");
    // One listener after entry and none after the offer is withdrawn: entering adds the start
    // handler and leaving removes it, so repeated visits do not pile up handlers that would each
    // start the mission.
    EXPECT_EQ(m.button->GetComponent<ui::Button>()->onClick.GetListenerCount(), 1u);
    crate->transform()->SetPosition({-20, 0, 0});  // the crate leaves; the player stays
    Steps(2);
    EXPECT_FALSE(m.button->activeSelf());
    EXPECT_FALSE(m.panel->activeSelf());
    EXPECT_EQ(m.button->GetComponent<ui::Button>()->onClick.GetListenerCount(), 0u);
}

// The player is created inside the volume, so the first steps must raise the offer before Press
// has a listener to call. The load comes only after the fade, hence the wait of up to 300 steps
// instead of a check right after the press.
TEST_F(Objectives, TheStartButtonFadesOutAndLoadsTheMarkersMission) {
    PlayerPrefs::SetInt(GameManager::kNextMissionKey, 2);
    StartScene(0);
    Marker m = MakeMarker(2, {0, 0, 0});
    Mover("Player", "Player", {0, 0, 0});
    Steps(3);
    m.button->GetComponent<ui::Button>()->Press();
    ASSERT_TRUE(StepUntil([] { return MissionCurrentData::Instance()->current == 2; }, 300));
    // rfind with position 0 can match only at the start, so this is a prefix test that lets the
    // mission object's name carry a suffix.
    EXPECT_EQ(flow()->mission->name().rfind("Mission2", 0), 0u);
}

// The same progress call is made for each type, and only the enemies mission changes its figure,
// from x8 to x7. The boss stays at x1, and deliver and steal show a label with no amount.
TEST_F(Objectives, TheObjectiveHudCountsKillsDownButNotABoss) {
    struct Case {
        int mission;
        MissionType type;
        int amount;
        const char* label;
        const char* before;
        const char* after;
    } cases[] = {
        {2, MissionType::enemies, 8, "Target:", "x8", "x7"},
        {11, MissionType::boss, 1, "Target:", "x1", "x1"},
        {1, MissionType::deliver, 0, "Deliver:", "", ""},
        {12, MissionType::steal, 0, "Steal:", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mission);
        // Each case gets a fresh world by calling SetUp and TearDown by hand. GoogleTest also
        // calls both around the whole body, so the fixture has to bear a second SetUp in a row and
        // a second TearDown after the last case.
        SetUp();
        StartScene(0);
        // The catalogue entry is changed before LoadMission, so the mission and its HUD start from
        // the case's type and amount.
        CatalogueMission(c.mission).missionType = c.type;
        CatalogueMission(c.mission).targetAmount = c.amount;
        flow()->LoadMission(c.mission);
        Steps(1);
        EXPECT_EQ(TextOf("TargetText"), c.label);
        EXPECT_EQ(TextOf("TargetAmount"), c.before);
        flow()->UpdateMissionProgress();
        Steps(1);
        EXPECT_EQ(TextOf("TargetAmount"), c.after);
        TearDown();
    }
}

class Destination : public MissionFlowTest {
protected:
    // Wired while inactive, like the markers. The volume reaches 2 from its centre, so things
    // parked at 30 are outside. The flag is the zone's child 0, which the powder keg test reads by
    // index.
    DeliveryTarget* MakeZone(Vector3 at) {
        GameObject* zone = GameObject::Create("Destination");
        zone->SetActive(false);
        zone->transform()->SetPosition(at);
        auto* volume = zone->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {4, 4, 4};
        auto* target = zone->AddComponent<DeliveryTarget>();
        GameObject::Create("Flag", zone->transform());
        // The hint and the timer are separate root objects, not children of the zone, so the timer
        // can stay visible after the zone itself is switched off.
        target->run = GameObject::Create("RunHint");
        target->timer = GameObject::Create("Timer");
        zone->SetActive(true);
        return target;
    }
    // T is the component that makes the thing count at a destination, either DeliveryObject or
    // StealTarget. The tag stays Untagged, so the zone has to know its cargo by component.
    template <typename T>
    GameObject* Carried(Vector3 at) {
        GameObject* thing = Mover(std::is_same_v<T, StealTarget> ? "Loot" : "Package", "Untagged", at);
        thing->GetComponent<BoxCollider>()->isTrigger = true;
        thing->AddComponent<T>();
        return thing;
    }
};

TEST_F(Destination, APackageOrStolenThingCompletesADeliveryTheMomentItArrives) {
    for (bool steal : {false, true}) {
        SCOPED_TRACE(steal ? "steal" : "deliver");
        SetUp();
        StartScene(steal ? 12 : 1);
        if (steal) CatalogueMission(12).missionType = MissionType::steal;
        flow()->LoadMission(steal ? 12 : 1);
        DeliveryTarget* zone = MakeZone({0, 0, 0});
        // Tagged Player on purpose: even the player walking into the zone must not complete the
        // mission without the cargo.
        GameObject* stranger = Mover("Stranger", "Player", {30, 0, 0});
        GameObject* thing = steal ? Carried<StealTarget>({30, 0, 0}) : Carried<DeliveryObject>({30, 0, 0});
        Steps(2);
        // MakeZone leaves the timer active, so finding it hidden shows that the zone switched it
        // off when it started.
        EXPECT_FALSE(zone->timer->activeSelf());
        stranger->transform()->SetPosition({0, 0, 0});
        Steps(2);
        EXPECT_FALSE(Shown("CompletePanel")) << "only the package counts";
        thing->transform()->SetPosition({0.5f, 0, 0});
        Steps(2);
        EXPECT_TRUE(Shown("CompletePanel"));
        EXPECT_FALSE(zone->gameObject()->activeSelf());
        TearDown();
    }
}

// On mission 3 an arriving package does not complete the mission. It uses up the keg, hides the
// flag, starts the countdown and shows the run hint, and the complete panel is still hidden when
// the hint has gone.
TEST_F(Destination, APowderKegAtTheWreckPlantsTheBombAndSendsThePlayerRunning) {
    StartScene(3);
    DeliveryTarget* zone = MakeZone({0, 0, 0});
    zone->detonationTime = 12;
    GameObject* keg = Carried<DeliveryObject>({30, 0, 0});
    Steps(2);
    keg->transform()->SetPosition({0, 0, 0});
    Steps(2);
    EXPECT_FALSE(keg->activeSelf());
    EXPECT_FALSE(zone->transform()->GetChild(0)->gameObject()->activeSelf());
    EXPECT_TRUE(zone->run->activeSelf());
    EXPECT_TRUE(zone->timer->activeSelf());
    EXPECT_TRUE(flow()->bombPlanetd);
    // Two steps at 60 a second take about 0.03 s off the 12, which the 0.1 tolerance covers.
    EXPECT_NEAR(flow()->detonationTime, 12, 0.1f);
    // Counted from the keg's move, 2 + 115 = 117 steps is about 1.95 s, so the hint is still up.
    // Ten more make 127, about 2.12 s, just past its 2 s.
    Steps(115);
    EXPECT_TRUE(zone->run->activeSelf());
    Steps(10);
    EXPECT_FALSE(zone->run->activeSelf()) << "the hint goes after 2 s";
    EXPECT_FALSE(zone->gameObject()->activeSelf());
    EXPECT_TRUE(zone->timer->activeSelf());
    EXPECT_FALSE(Shown("CompletePanel"));
}

class SpawnPoints : public MissionFlowTest {
protected:
    GameObject* player = nullptr;
    void SetUp() override {
        MissionFlowTest::SetUp();
        StartScene(0);
        player = GameObject::Create("Player");
        // The player is inactive until both holders are set, so the controller does not start
        // without them. Spawn points put their copies under these holders, and Copies finds them
        // by the same names.
        player->SetActive(false);
        auto* controller = player->AddComponent<PlayerController>();
        controller->characterHolder = GameObject::Create("Characters");
        controller->alliedCharacterHolder = GameObject::Create("Allies");
        player->SetActive(true);
        templateObject = GameObject::Create("Castaway");
        // The template is kept inactive so that it does not take part in the scene itself; it sits
        // outside the holders and is not counted as a copy.
        templateObject->SetActive(false);
    }
    void PlayerAt(float x) { player->transform()->SetPosition({x, 0, 0}); }
    int Copies(const char* holder) { return Find(holder)->transform()->childCount(); }
    GameObject* templateObject = nullptr;
};

// The reach here is 50: nothing at 51, a copy at 49. The copy is dropped only beyond 1.5 x 50 =
// 75, so it survives at 74 and goes at 76. The gap between the two distances keeps a player at the
// edge from making it flicker.
TEST_F(SpawnPoints, AFreeGameCharacterComesNearGoesFarAndReturnsTwentySecondsAfterItIsGone) {
    auto* point = GameObject::Create("Spawn")->AddComponent<FreeGameSpawnPoint>();
    point->templateObject = templateObject;
    PlayerAt(51);
    Steps(3);
    EXPECT_EQ(Copies("Allies"), 0);
    PlayerAt(49);
    Steps(2);
    ASSERT_EQ(Copies("Allies"), 1);
    PlayerAt(74);
    Steps(3);
    EXPECT_EQ(Copies("Allies"), 1) << "within 1.5 x the reach it stays";
    PlayerAt(76);
    Steps(3);
    EXPECT_EQ(Copies("Allies"), 0);
    PlayerAt(49);  // near again, but not 20 s after the copy went
    Steps(60 * 5);
    EXPECT_EQ(Copies("Allies"), 0);
    // At 60 the player is out of reach for a new copy, yet the wait runs on: 5 s near plus 15 s
    // here make up the 20 s. No copy appears until the player is back at 49.
    PlayerAt(60);
    Steps(60 * 15);
    EXPECT_EQ(Copies("Allies"), 0);
    PlayerAt(49);
    Steps(2);
    EXPECT_EQ(Copies("Allies"), 1);

    auto* enemyPoint = GameObject::Create("EnemySpawn")->AddComponent<FreeGameSpawnPoint>();
    enemyPoint->templateObject = templateObject;
    enemyPoint->ally = false;
    Steps(2);
    EXPECT_EQ(Copies("Characters"), 1);
}

// Copies live under the player's holders and not under the set, so destroying the set does not
// remove them by itself; each point has to take its own copy along. The ally that came from
// elsewhere must stay, so the holder cannot simply be emptied.
TEST_F(SpawnPoints, AFreeGameSetUnloadedTakesTheCopiesOfItsPointsAlongAndNothingElse) {
    GameObject* set = GameObject::Create("Mission0");
    for (const bool ally : {true, false}) {
        GameObject* at = GameObject::Create(ally ? "AllySpawn" : "StreetSpawn");
        at->transform()->SetParent(set->transform(), false);
        auto* point = at->AddComponent<FreeGameSpawnPoint>();
        point->templateObject = templateObject;
        point->ally = ally;
    }
    GameObject* missionAlly = GameObject::Create("MissionAlly");  // joined the holder from elsewhere
    missionAlly->transform()->SetParent(Find("Allies")->transform(), true);
    PlayerAt(10);
    Steps(2);
    ASSERT_EQ(Copies("Allies"), 2);
    ASSERT_EQ(Copies("Characters"), 1);

    engine::Destroy(set);
    Steps(2);
    EXPECT_EQ(Copies("Allies"), 1);
    EXPECT_EQ(Copies("Characters"), 0);
    EXPECT_EQ(Find("Allies")->transform()->GetChild(0)->gameObject(), missionAlly);

    // A point whose copy is already gone goes quietly.
    auto* lone = GameObject::Create("LoneSpawn")->AddComponent<FreeGameSpawnPoint>();
    lone->templateObject = templateObject;
    Steps(2);
    ASSERT_NE(lone->spawnedInstance(), nullptr);
    engine::Destroy(lone->spawnedInstance());
    Steps(1);
    engine::Destroy(lone->gameObject());
    Steps(2);
    EXPECT_EQ(Copies("Allies"), 1);
}

// The first copy comes at once when the player is in reach. After 2 + 116 = 118 steps there is
// still one, and after 124, just over 2 s, there are two. Ten more seconds would allow five
// further copies, but howManySpawn stops at 3.
TEST_F(SpawnPoints, EnemiesComeEveryTwoSecondsWhileThePlayerIsInReachUpToTheirNumber) {
    auto* point = GameObject::Create("EnemySpawn")->AddComponent<EnemySpawnPoint>();
    point->spawnTemplate = templateObject;
    point->howManySpawn = 3;
    point->spawnDistanceToPlayer = 20;
    PlayerAt(30);
    Steps(60 * 3);
    EXPECT_EQ(Copies("Characters"), 0);
    PlayerAt(10);
    Steps(2);
    EXPECT_EQ(Copies("Characters"), 1) << "more than 2 s since the last copy (none yet)";
    Steps(60 * 2 - 4);
    EXPECT_EQ(Copies("Characters"), 1);
    Steps(6);
    EXPECT_EQ(Copies("Characters"), 2);
    Steps(60 * 10);
    EXPECT_EQ(Copies("Characters"), 3);
    player->SetActive(false);
    // The distance is refreshed by a step and not by the deactivation, so the old 10 still stands
    // here. The next step finds no active player and stores kPlayerAway.
    EXPECT_EQ(point->currentDistanceToPlayer, 10);
    Steps(1);
    EXPECT_EQ(point->currentDistanceToPlayer, EnemySpawnPoint::kPlayerAway);
}
