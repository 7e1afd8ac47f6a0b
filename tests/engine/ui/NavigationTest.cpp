// Keyboard and gamepad focus: arrows and the d-pad move between the widgets a
// player can see, Return and A press the focused one; B (or Escape) closes the
// topmost open window.
#include "UiTestScene.h"

#include "engine/input/Cursor.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/BackStackWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystems.h"

using namespace uitest;

namespace {

class UiNavigation : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        InputSystem::Install(nullptr, false);
        UiSystems::Install();
    }
    void TearDown() override {
        Cursor::SetLockState(CursorLockMode::None);
        UiSystems::Uninstall();
        InputSystem::Uninstall();
        Input::Reset();
        UiScene::TearDown();
    }
    Button* MakeButton(const std::string& name, Transform* parent, float x, float y) {
        Image* image = MakeImage(name, parent, x, y, 300, 100);
        auto* b = image->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([this, name] { log.push_back(name); });
        return b;
    }
    GameObject* Selected() const { return events->currentSelectedGameObject(); }
};

TEST_F(UiNavigation, ArrowsWalkAGridInScreenDirectionsAndStopAtItsEdges) {
    // A two-by-two grid of buttons: top row at y 600, bottom row at y 300.
    Canvas* menu = MakeCanvas("Menu", 0);
    Button* topLeft = MakeButton("TopLeft", menu->transform(), 100, 600);
    Button* topRight = MakeButton("TopRight", menu->transform(), 600, 600);
    Button* bottomLeft = MakeButton("BottomLeft", menu->transform(), 100, 300);
    Button* bottomRight = MakeButton("BottomRight", menu->transform(), 600, 300);

    // Nothing focused yet: the first arrow focuses the top-left one, whatever its direction.
    EXPECT_EQ(events->Navigate(MoveDirection::Down), topLeft->gameObject());
    struct Step { EditKey key; Button* expected; };
    for (Step s : {Step{EditKey::Right, topRight}, Step{EditKey::Right, topRight},  // the edge holds
                   Step{EditKey::Down, bottomRight}, Step{EditKey::Left, bottomLeft},
                   Step{EditKey::Up, topLeft}, Step{EditKey::Up, topLeft}}) {
        events->SendEditKey(s.key);
        EXPECT_EQ(Selected(), s.expected->gameObject()) << s.expected->gameObject()->name();
    }
    events->SendEditKey(EditKey::Return);
    EXPECT_EQ(log, (std::vector<std::string>{"TopLeft"}));
}

TEST_F(UiNavigation, OnlyWhatThePlayerCouldClickIsReached) {
    Canvas* hud = MakeCanvas("Hud", 0);
    Button* hudButton = MakeButton("HudButton", hud->transform(), 100, 100);
    Canvas* pause = MakeCanvas("Pause", 10);
    Button* resume = MakeButton("Resume", pause->transform(), 800, 600);
    Button* quit = MakeButton("Quit", pause->transform(), 800, 400);
    Button* locked = MakeButton("Locked", pause->transform(), 800, 200);
    locked->SetInteractable(false);
    Button* hidden = MakeButton("Hidden", pause->transform(), 800, 0);
    hidden->gameObject()->SetActive(false);

    // The pause menu on top keeps the focus to itself; the disabled and hidden ones are skipped.
    EXPECT_EQ(events->NavigableObjects(),
              (std::vector<GameObject*>{resume->gameObject(), quit->gameObject()}));
    events->Navigate(MoveDirection::Down);
    events->Navigate(MoveDirection::Down);
    events->Navigate(MoveDirection::Down);
    EXPECT_EQ(Selected(), quit->gameObject());

    // A fade covering the screen blocks the pointer, so it blocks the keys as well.
    GameObject* cover = MakeCanvas("Fader", 100)->gameObject();
    MakeImage("Black", cover->transform(), 0, 0, 1920, 1080);
    EXPECT_TRUE(events->NavigableObjects().empty());
    events->SendEditKey(EditKey::Return);
    EXPECT_TRUE(log.empty());
    cover->SetActive(false);

    pause->gameObject()->SetActive(false);
    EXPECT_EQ(events->Navigate(MoveDirection::Up), hudButton->gameObject());
}

TEST_F(UiNavigation, GamepadMovesAndPressesButNotWhileThePointerIsLockedForPlay) {
    Canvas* menu = MakeCanvas("Menu", 0);
    Button* play = MakeButton("Play", menu->transform(), 100, 600);
    Button* quit = MakeButton("Quit", menu->transform(), 100, 300);
    auto frameWithPad = [](int button) {
        Input::state().SetGamepadButton(button, true);
        FrameLoop::Step(1);
        Input::state().SetGamepadButton(button, false);
        FrameLoop::Step(1);
    };
    constexpr int kA = 0, kDown = 12;
    frameWithPad(kDown);
    EXPECT_EQ(Selected(), play->gameObject());
    frameWithPad(kDown);
    EXPECT_EQ(Selected(), quit->gameObject());
    frameWithPad(kA);
    EXPECT_EQ(log, (std::vector<std::string>{"Quit"}));

    Cursor::SetLockState(CursorLockMode::Locked);
    frameWithPad(kA);
    events->SendEditKey(EditKey::Up);
    EXPECT_EQ(Selected(), quit->gameObject());
    EXPECT_EQ(log.size(), 1u);
}

// Escape and a gamepad's B go to the topmost open window, one window a press,
// passing over windows switched off or destroyed without closing.
TEST_F(UiNavigation, BackClosesTheTopmostOpenWindowOnePerPress) {
    std::vector<std::string> closed;
    auto open = [&](const char* name) {
        GameObject* w = GameObject::Create(name);
        BackStack::Push(w, [&closed, w] {
            closed.push_back(w->name());
            w->SetActive(false);
            BackStack::Remove(w);
        });
        return w;
    };
    GameObject* shop = open("Shop");
    GameObject* calendar = open("Calendar");
    GameObject* switchedOff = open("SwitchedOff");
    GameObject* gone = open("Gone");
    switchedOff->SetActive(false);
    DestroyImmediate(gone);
    BackStack::Push(shop, [&closed, shop] {  // opened again: now on top
        closed.push_back(shop->name());
        shop->SetActive(false);
    });
    // What a pause button's update sees in the frame of the press.
    bool closedInFrame = false;
    const int seen = FrameLoop::AddSystem(FrameStage::Update, "test.back", [&] { closedInFrame = BackStack::ClosedThisFrame(); });
    constexpr int kB = 1;
    auto press = [&](bool pad) {
        if (pad) Input::state().SetGamepadButton(kB, true);
        else Input::state().SetKey(KeyCode::Escape, true);
        FrameLoop::Step(1);
        const bool closedOne = closedInFrame;
        if (pad) Input::state().SetGamepadButton(kB, false);
        else Input::state().SetKey(KeyCode::Escape, false);
        FrameLoop::Step(1);
        return closedOne;
    };
    EXPECT_TRUE(press(true));
    EXPECT_EQ(closed, (std::vector<std::string>{"Shop"}));
    EXPECT_TRUE(press(false));
    EXPECT_EQ(closed, (std::vector<std::string>{"Shop", "Calendar"}));
    EXPECT_FALSE(press(false));  // only windows gone without closing are left: a press for someone else
    EXPECT_EQ(closed.size(), 2u);
    EXPECT_FALSE(closedInFrame);  // the frame after a press is no press
    EXPECT_FALSE(BackStack::Contains(calendar));
    FrameLoop::RemoveSystem(seen);
}

// Windows wired in scene files: showing one puts it on top, the back action presses its close
// button (a page's Back) or, with none, hides it; a close button that cannot be pressed keeps the
// window open and on top.
TEST_F(UiNavigation, BackStackWindowsCloseThroughTheirButtonTopmostFirst) {
    auto escape = [] {
        Input::state().SetKey(KeyCode::Escape, true);
        FrameLoop::Step(1);
        Input::state().SetKey(KeyCode::Escape, false);
        FrameLoop::Step(1);
    };
    Canvas* screen = MakeCanvas("Screen", 0);
    auto window = [&](const char* name, bool withButton) {
        Image* page = MakeImage(name, screen->transform(), 0, 0, 800, 600);
        auto* w = page->gameObject()->AddComponent<BackStackWindow>();
        if (withButton) {
            Button* back = MakeButton(std::string(name) + "Back", page->transform(), 0, 0);
            back->onClick.AddListener([page] { page->gameObject()->SetActive(false); });
            w->closeButton = Ref<Button>(back);
        }
        return page->gameObject();
    };
    GameObject* options = window("Options", true);
    GameObject* audio = window("Audio", true);
    GameObject* notice = window("Notice", false);
    EXPECT_TRUE(BackStack::Contains(notice));
    escape();
    EXPECT_FALSE(notice->activeSelf()) << "no button: the window hides";
    EXPECT_TRUE(audio->activeSelf());
    audio->GetComponent<BackStackWindow>()->closeButton->SetInteractable(false);
    escape();
    EXPECT_TRUE(audio->activeSelf()) << "its Back cannot be pressed now";
    EXPECT_TRUE(BackStack::Contains(audio));
    audio->GetComponent<BackStackWindow>()->closeButton->SetInteractable(true);
    escape();
    EXPECT_EQ(log, (std::vector<std::string>{"AudioBack"}));
    EXPECT_FALSE(audio->activeSelf());
    EXPECT_TRUE(options->activeSelf()) << "the window beneath stays open";
    audio->SetActive(true);  // opened again: on top once more
    escape();
    EXPECT_FALSE(audio->activeSelf());
    EXPECT_TRUE(options->activeSelf());
    escape();
    EXPECT_FALSE(options->activeSelf());
    EXPECT_FALSE(BackStack::Contains(options));
}

}  // namespace
