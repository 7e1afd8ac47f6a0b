// The game scene as shipped: its wiring, and a bot playing it through the automation interface.
#include "IslandBot.h"
#include "PlayerTestScene.h"

#include "game/ads/BannerInGameTest.h"
#include "npc/police/WantedStarsController.h"
#include "player/IslandTerrain.h"
#include "player/JoyButton.h"
#include "player/MinimapCamera.h"

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/input/Input.h"
#include "engine/runtime/Automation.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/RectTransform.h"

using namespace engine;
using namespace saltmarrow;
using namespace playertest;

namespace {

// Loads the shipped Game scene, keeps the number of errors logged while loading, and runs five
// frames before each test body. The fixture's tests check the wiring and the HUD, then let
// IslandBot play by calling Automation::Handle in this process. The touch test uses no fixture, as
// it turns touch support on before loading the scene itself, then plays with simulated fingers.
class GameScene : public ::testing::Test {
protected:
    void SetUp() override {
        FreshRuntime();
        LogCapture log(LogLevel::Error);
        ASSERT_NE(SceneManager::LoadSceneImmediate("Game"), nullptr);
        // Counted before the five frames, so errors logged while stepping are not in it.
        loadErrors = log.Count(LogLevel::Error);
        Steps(5);
    }
    int loadErrors = 0;
};

TEST_F(GameScene, LoadsWiredAndPlaysOnTheIsland) {
    EXPECT_EQ(loadErrors, 0);
    PlayerController* player = PlayerController::instance();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->characterHolder.get(), GameObject::FindWithTag("Characters"));
    EXPECT_EQ(player->alliedCharacterHolder.get(), GameObject::FindWithTag("Allies"));
    // Two missing objects would compare equal above, so null is ruled out separately.
    ASSERT_NE(player->characterHolder.get(), nullptr);
    ASSERT_NE(player->alliedCharacterHolder.get(), nullptr);
    EXPECT_NE(PlayerInput::Instance(), nullptr);
    ASSERT_NE(CameraPlayerFollow::Instance.get(), nullptr);
    EXPECT_EQ(player->playerCamera.get(), CameraPlayerFollow::Instance->cameraObject.get());

    auto* animator = player->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->isInitialized());
    ASSERT_EQ(animator->layerCount(), 3);
    EXPECT_EQ(animator->GetLayerName(0), "Base Layer");
    EXPECT_EQ(animator->GetLayerName(1), "RangedWeapon");
    EXPECT_EQ(animator->GetLayerName(2), "RangedWeaponAirborne");
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(1).IsName("RangedWeapon.Idle"));

    auto* island = FindObjectOfType<IslandTerrain>();
    ASSERT_TRUE(island && island->built());
    EXPECT_GT(island->data().props.size(), 50u);
    EXPECT_TRUE(player->isGrounded());
    EXPECT_NEAR(player->transform()->position().y, island->spawnPoint().y, 0.5f);

    Camera* camera = player->playerCamera.get();
    EXPECT_TRUE(camera->layerCullSpherical);
    EXPECT_EQ(camera->layerCullDistances[18], 125);
    auto* minimap = FindObjectOfType<MinimapCamera>();
    ASSERT_NE(minimap, nullptr);
    EXPECT_NEAR(minimap->transform()->position().y - player->transform()->position().y, 200.0f, 1e-3f);
}

// The HUD's row of wanted stars: shown, unlit as an off-centre display is, and among the
// pieces the in-play banner places.
TEST_F(GameScene, TheHudShowsItsRowOfWantedStarsWhereTheBannerPlacesThem) {
    auto* stars = FindObjectOfType<WantedStarsController>();
    ASSERT_NE(stars, nullptr);
    EXPECT_TRUE(stars->gameObject()->activeInHierarchy());
    EXPECT_FALSE(stars->centerScreen);
    // The star loop below compares with wantedDisabled, which proves nothing if that sprite is
    // missing or is the same as the lit one.
    ASSERT_TRUE(stars->wantedDisabled && stars->wantedEnabled);
    EXPECT_NE(stars->wantedDisabled, stars->wantedEnabled);
    ASSERT_EQ(stars->wantedStars.size(), 5u);
    for (const auto& star : stars->wantedStars) {
        ASSERT_TRUE(star);
        EXPECT_TRUE(star->gameObject()->activeInHierarchy());
        EXPECT_EQ(star->sprite, stars->wantedDisabled);
    }
    auto* banner = FindObjectOfType<BannerInGameTest>();
    ASSERT_NE(banner, nullptr);
    // The banner must move the same object that carries the controller, not another piece of the
    // HUD.
    EXPECT_EQ(banner->WantedLevel.get(), stars->GetComponent<ui::RectTransform>());
    ASSERT_TRUE(banner->WantedLevelTarget);
}

TEST_F(GameScene, ABotWalksJumpsOntoARockAndFliesToTheCliffTop) {
    IslandBot bot([](const nlohmann::json& r) { return Automation::Handle(r); });
    const Vector3 spawn = IslandBot::Vec(bot.Field("Island", "IslandTerrain", "spawnPoint"));
    const Vector3 rockTop = IslandBot::Vec(bot.Field("Island", "IslandTerrain", "rockTopPoint"));
    const Vector3 cliffTop = IslandBot::Vec(bot.Field("Island", "IslandTerrain", "cliffTopPoint"));

    // Walk to a point between the spawn and the rock.
    const Vector3 waypoint = spawn + (rockTop - spawn) * 0.5f;
    ASSERT_TRUE(bot.GoTo(waypoint, 0.8f)) << bot.errors();
    EXPECT_LT(IslandBot::Flat(bot.PlayerPosition(), waypoint), 1.5f);

    // With an edge of 1.1 the bot first walks to 2.1 m from the rock's centre at half stick, then
    // jumps and drifts the rest of the way.
    ASSERT_TRUE(bot.JumpOnto(rockTop, 1.1f)) << bot.errors();
    Vector3 p = bot.PlayerPosition();
    EXPECT_LT(IslandBot::Flat(p, rockTop), 1.2f);
    EXPECT_NEAR(p.y, rockTop.y, 0.6f);

    // The default cruise height is 8 m over the target with a 2 m band either way: for a cliff top
    // at 20, the bot lets go of jump above 30 and climbs again below 26.
    ASSERT_TRUE(bot.FlyTo(cliffTop)) << bot.errors();
    p = bot.PlayerPosition();
    // FlyTo lets go of the controls within 1.5 m of the target and waits for the landing, so 3 m
    // leaves room for drift on the way down.
    EXPECT_LT(IslandBot::Flat(p, cliffTop), 3.0f);
    EXPECT_NEAR(p.y, cliffTop.y, 1.5f);
    // The bot gathers refused requests over the whole run, including those whose answers it
    // ignored.
    EXPECT_EQ(bot.errors(), "");
}

TEST(GameSceneTouch, TheOnScreenStickAndJumpButtonDriveThePlayer) {
    FreshRuntime();
    Input::SetTouchSupported(true);  // as --touch does
    ASSERT_NE(SceneManager::LoadSceneImmediate("Game"), nullptr);
    Steps(10);
    PlayerController* player = PlayerController::instance();
    ASSERT_NE(player, nullptr);
    GameObject* stick = GameObject::Find("Joystick");
    GameObject* jump = GameObject::Find("Jump");
    ASSERT_TRUE(stick && stick->activeInHierarchy());
    ASSERT_TRUE(jump && jump->activeInHierarchy());
    auto* events = ui::PointerEventSystem::current();
    ASSERT_NE(events, nullptr);
    const Vector2 centre = *ui::PointerEventSystem::ScreenCentreOf(stick);

    // A finger pushes the stick fully up: the player runs forward.
    const Vector3 start = player->transform()->position();
    // The finger stays down under id 0 across the steps; its move and release name the same id.
    events->PointerDown(centre, 0);
    events->PointerMove(centre + Vector2(0, 120), 0);
    Steps(40);
    EXPECT_GT(player->forwardSpeed(), 7.0f);
    EXPECT_GT(IslandBot::Flat(player->transform()->position(), start), 3.0f);
    events->PointerUp(centre + Vector2(0, 120), 0);
    Steps(2);
    // Exactly zero: letting go must stop the run within two frames, not fade it out.
    EXPECT_EQ(player->forwardSpeed(), 0.0f);

    // A second finger on the jump button.
    events->PointerDown(*ui::PointerEventSystem::ScreenCentreOf(jump), 1);
    // Read before the next frame, so the press has to register inside PointerDown itself.
    EXPECT_TRUE(jump->GetComponent<JoyButton>()->pressed);
    Steps(3);
    EXPECT_FALSE(player->isGrounded());
    events->PointerUp(*ui::PointerEventSystem::ScreenCentreOf(jump), 1);
    // Ninety frames leave time to come down again after the button is released.
    Steps(90);
    EXPECT_TRUE(player->isGrounded());
    // Touch support is set apart from the scene, so it is put back for the tests that follow.
    Input::SetTouchSupported(false);
}

}  // namespace
