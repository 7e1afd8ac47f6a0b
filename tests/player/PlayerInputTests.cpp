// The player input: blocking, the melee pulse, the touch buttons, sensitivity sliders and curves.
#include "PlayerTestScene.h"

#include "player/weapons/RangeWeapon.h"
#include "player/JoyButton.h"
#include "player/JoyButtonPool.h"
#include "player/MobileControlsSettings.h"
#include "player/SensitivitySlider.h"

#include "game/GameData.h"

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

using namespace engine;
using namespace saltmarrow;
using namespace playertest;

namespace {

// Fixture for the PlayerInput and touch control tests. SetUp starts each test from a fresh
// runtime, and the tests then create only the objects they need.
class PlayerInputTest : public ::testing::Test {
protected:
    void SetUp() override { FreshRuntime(); }
    // Scripted input and GameData::mobile are static, so they would outlive the test. Some tests
    // here switch mobile on, while others depend on desktop buttons and axes.
    void TearDown() override {
        ScriptedInput::ReleaseAll();
        GameData::mobile = false;
    }
};

// One snapshot of the readings, so the open state and both blocked states are compared field by
// field in the same way.
struct Readings {
    Vector2 move, look;
    bool jump, fire, melee, use, up, down, grenade;
};

// The initialiser is positional: fire comes from Attack() and melee from Attack2(). The seven
// bools share a type, so a changed field order would still compile and quietly swap readings.
Readings Read(const PlayerInput& in) {
    return {in.MoveInput(), in.CameraInput(), in.JumpInput(), in.Attack(), in.Attack2(), in.Use(),
            in.Up(), in.Down(), in.Grenade()};
}

// Everything is held down for the whole test. The open readings are checked first, since a blocked
// zero proves nothing unless the same input was getting through before.
TEST_F(PlayerInputTest, BlockingZeroesEverythingButGrenadeAndPause) {
    auto* input = GameObject::Create("PlayerInput")->AddComponent<PlayerInput>();
    ScriptedInput::SetAxis("Horizontal", 0.5f);
    ScriptedInput::SetAxis("Vertical", -1);
    ScriptedInput::SetAxis("Mouse X", 2);
    for (const char* b : {"Jump", "Fire1", "Fire2", "Up", "Down"}) ScriptedInput::PressButton(b);
    ScriptedInput::PressKey(KeyCode::G);
    ScriptedInput::PressKey(KeyCode::V);
    Steps(1);
    Readings open = Read(*input);
    EXPECT_EQ(open.move, Vector2(0.5f, -1));
    EXPECT_EQ(open.look.x, 2.0f);
    EXPECT_TRUE(open.jump && open.fire && open.melee && open.use && open.up && open.down && open.grenade);

    // By the animator's "BlockInput" tag, and by ReleaseControl: the same readings.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "BlockInput" : "ReleaseControl");
        // The flag is set by hand because this object has no animator. No frame runs between
        // blocking and Read, so the block has to act in the getters themselves and not just when
        // input is next sampled.
        if (way == 0) input->playerControllerInputBlocked = true;
        else input->ReleaseControl();
        Readings r = Read(*input);
        EXPECT_EQ(r.move, Vector2(0, 0));
        EXPECT_EQ(r.look, Vector2(0, 0));
        EXPECT_FALSE(r.jump || r.fire || r.melee || r.use || r.up || r.down);
        EXPECT_TRUE(r.grenade);
        EXPECT_FALSE(input->ChangeWeapon());
        // Both blocks are lifted whichever one was used, so the second pass starts with only
        // ReleaseControl in force and the final HaveControl check sees control given back.
        input->playerControllerInputBlocked = false;
        input->GainControl();
    }
    EXPECT_TRUE(input->HaveControl());
}

// The button is down for one frame only, and the test then measures how long Attack2 stays on.
// With 0.02 s frames the pulse is still on at 0.02 s and off at 0.04 s, which gives end - start =
// 0.04 and framesOn = 2.
TEST_F(PlayerInputTest, AOneFrameMeleeTapLastsThreeHundredthsOfASecond) {
    auto* input = GameObject::Create("PlayerInput")->AddComponent<PlayerInput>();
    ScriptedInput::PressButton("Fire2");
    Steps(1);  // the press is seen: the pulse starts at t
    ScriptedInput::ReleaseButton("Fire2");
    const float start = Time::time();
    EXPECT_TRUE(input->Attack2());
    int framesOn = 0;
    float end = start;
    // The limit of ten frames keeps a pulse that never ends from hanging the test; the check after
    // the loop then fails instead.
    for (int i = 0; i < 10 && input->Attack2(); ++i) {
        Steps(1);
        ++framesOn;
        end = Time::time();
    }
    EXPECT_FALSE(input->Attack2());
    // On for the frames within 0.03 s, so at least one physics step sees it.
    EXPECT_GE(end - start, 0.03f - 1e-4f);
    // The end time is taken on the first frame with the pulse off, so it can overshoot 0.03 s by
    // up to one 0.02 s frame.
    EXPECT_LE(end - start, 0.03f + 0.02f + 1e-4f);
    EXPECT_GE(framesOn, 1);
}

// A held button must repeat at an interval: 25 frames may give three changes, not one and not 25.
// With two weapons each change moves the active index to the other one, so comparing it with the
// previous frame's index catches it.
TEST_F(PlayerInputTest, HoldingChangeForHalfASecondChangesWeaponThreeTimes) {
    GameData::mobile = true;
    Rig rig = MakeRig();
    for (ItemType type : {ItemType::beretta, ItemType::M4}) {
        GameObject* w = GameObject::Create("Weapon", rig.player->transform());
        auto* weapon = w->AddComponent<RangeWeapon>();
        weapon->weaponType = type;
        rig.controller->rangedWeapons.emplace_back(weapon);
    }
    // The two weapons are given to the controller both as weapon objects and as mission items, in
    // the same order.
    rig.controller->missionItems() = {ItemType::beretta, ItemType::M4};
    // The object's name is all that marks this as the weapon change button; nothing else about it
    // is configured.
    GameObject* buttonObject = ui::CreateUiObject("Change");
    auto* button = buttonObject->AddComponent<JoyButton>();
    int changes = 0;
    int last = rig.controller->activeRangedWeaponIndex;
    button->pressed = true;
    for (int i = 0; i < 25; ++i) {  // 0.5 s
        Steps(1);
        if (rig.controller->activeRangedWeaponIndex != last) ++changes;
        last = rig.controller->activeRangedWeaponIndex;
    }
    EXPECT_EQ(changes, 3);
    button->pressed = false;
}

// Enabling appends a button to the pool, and disabling removes it and clears its press. Positions
// are counted from the end, so buttons already in the pool would not upset the checks.
TEST_F(PlayerInputTest, JoyButtonsJoinThePoolWhileEnabledAndForgetPresses) {
    auto* a = ui::CreateUiObject("Jump")->AddComponent<JoyButton>();
    auto* b = ui::CreateUiObject("Attack")->AddComponent<JoyButton>();
    ASSERT_GE(JoyButtonPool::JoyButtons.size(), 2u);
    EXPECT_EQ(JoyButtonPool::JoyButtons[JoyButtonPool::JoyButtons.size() - 2].get(), a);
    EXPECT_EQ(JoyButtonPool::JoyButtons.back().get(), b);
    a->pressed = true;
    a->SetEnabled(false);
    EXPECT_FALSE(a->pressed);
    for (const auto& ref : JoyButtonPool::JoyButtons) EXPECT_NE(ref.get(), a);
    a->SetEnabled(true);
    // Enabled again, the button goes to the back, behind the other one, and does not return to its
    // old place.
    EXPECT_EQ(JoyButtonPool::JoyButtons.back().get(), a);

    // On the touch path the buttons drive the input.
    GameData::mobile = true;
    // Only the Attack button is held. The Jump button lost its press when it was disabled, so
    // JumpInput also shows that enabling did not bring the press back.
    auto* input = GameObject::Create("PlayerInput")->AddComponent<PlayerInput>();
    b->pressed = true;
    Steps(1);
    EXPECT_TRUE(input->Attack());
    EXPECT_FALSE(input->JumpInput());
}

TEST_F(PlayerInputTest, ASecondPlayerInputIsAnErrorAndTheFirstStays) {
    auto* first = GameObject::Create("InputA")->AddComponent<PlayerInput>();
    // The capture has to exist before the second component is added, because the error is logged
    // during that call.
    LogCapture log;
    GameObject::Create("InputB")->AddComponent<PlayerInput>();
    EXPECT_EQ(PlayerInput::Instance(), first);
    EXPECT_TRUE(log.Contains("There cannot be more than one PlayerInput script.  The instances are InputA and InputB."));
}

// Slider positions 0 to 1 map to sensitivities 0.5 to 20, so stored = 0.5 + 19.5 * normalised; the
// middle gives 10.25. Each move must reach both the saved preference and the camera.
TEST_F(PlayerInputTest, SensitivitySlidersStoreTheirRangeAndRestoreDefaults) {
    Rig rig = MakeRig();
    rig.follow->TouchSensitivityX = 12;
    struct Case {
        const char* key;
        float normalised;
        float stored;
    };
    GameObject* x = ui::CreateUiObject("SliderX");
    auto* sliderX = x->AddComponent<ui::Slider>();
    // The object is inactive while the component is added, so axisParameter is already set when
    // activation starts it. Added to an active object, it would start without knowing its axis.
    x->SetActive(false);
    auto* sensX = x->AddComponent<SensitivitySlider>();
    sensX->axisParameter = "SensitivityX";
    x->SetActive(true);
    // Created from the camera's value.
    EXPECT_NEAR(sliderX->value(), (12 - 0.5f) / 19.5f, 1e-5f);

    GameObject* y = ui::CreateUiObject("SliderY");
    auto* sliderY = y->AddComponent<ui::Slider>();
    y->SetActive(false);
    auto* sensY = y->AddComponent<SensitivitySlider>();
    sensY->axisParameter = "SensitivityY";
    y->SetActive(true);

    for (const Case& c : {Case{"SensitivityX", 0, 0.5f}, Case{"SensitivityX", 1, 20}, Case{"SensitivityY", 0.5f, 10.25f}}) {
        SCOPED_TRACE(c.key);
        ui::Slider* s = std::string(c.key) == "SensitivityX" ? sliderX : sliderY;
        s->SetValue(c.normalised);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(c.key), c.stored);
        EXPECT_FLOAT_EQ(std::string(c.key) == "SensitivityX" ? rig.follow->TouchSensitivityX : rig.follow->TouchSensitivityY,
                        c.stored);
    }
    // The defaults are 8 for X and 4 for Y. The X slider itself must move too, to (8 - 0.5) /
    // 19.5, about 0.385.
    sensX->RestoreDefault();
    sensY->RestoreDefault();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SensitivityX"), 8);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SensitivityY"), 4);
    EXPECT_FLOAT_EQ(rig.follow->TouchSensitivityY, 4);
    EXPECT_NEAR(sliderX->value(), 7.5f / 19.5f, 1e-5f);
}

TEST_F(PlayerInputTest, TouchSpeedCurvesKeepTheSignAndClampTheSpeed) {
    auto* settings = GameObject::Create("MobileControls")->AddComponent<MobileControlsSettings>();
    struct Case {
        float s, expected;
    };
    // Inputs beyond one are clamped, so -40 gives -1 and 15 gives 1. At 0, 0.5 and 1 the curve
    // meets the straight line, so these cases check sign and clamping but not its shape.
    for (const Case& c : {Case{0, 0}, Case{0.5f, 0.5f}, Case{-0.5f, -0.5f}, Case{1, 1}, Case{-40, -1}, Case{15, 1}}) {
        SCOPED_TRACE(c.s);
        EXPECT_NEAR(settings->GetTouchSpeedForXAxis(c.s), c.expected, 1e-4f);
        EXPECT_NEAR(settings->GetTouchSpeedForYAxis(c.s), c.expected, 1e-4f);
    }
    EXPECT_EQ(MobileControlsSettings::GetSign(0), 1.0f);
    EXPECT_EQ(MobileControlsSettings::GetSign(-0.1f), -1.0f);
    // The ease-in-out curve: slow near the ends.
    EXPECT_LT(settings->lookSensitivityCurveX.Evaluate(0.1f), 0.1f);
    // A straight line would give exactly 0.9 here and still pass every case above; only points
    // between the ends and the middle show the easing.
    EXPECT_GT(settings->lookSensitivityCurveX.Evaluate(0.9f), 0.9f);
}

}  // namespace
