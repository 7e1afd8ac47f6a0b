/*
 * Feeds presses, pointer moves, touches and raw SDL events into the one shared input state, steps
 * it, and checks what the polling calls then answer. Most tests follow the same path: make the
 * changes through ScriptedInput or LiveInput, call Frame or Update once, then read through Input.
 * Down, up and touch phases belong to a single step, so the number of steps between a change and a
 * check is part of what is tested. Window and quit events take a second path, to the listeners in
 * ApplicationEvents. Input and ApplicationEvents outlive a test, so the fixture resets both first.
 */
#include "engine/input/ApplicationEvents.h"
#include "engine/input/Input.h"
#include "engine/input/InputBindings.h"
#include "engine/input/LiveInput.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/SdlEventPump.h"

#include "engine/core/Debug.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {
class InputTest : public ::testing::Test {
protected:
    // Some tests swap the bindings or turn on touch mode and leave it so; the tests after them
    // count on this reset to get the defaults back.
    void SetUp() override {
        Input::Reset();
        ApplicationEvents::Reset();
    }
    // The length of the step matters to key axes, which ramp by time; for buttons and touches what
    // counts is how many steps have passed.
    void Frame(float dt = 1.0f / 60) { Input::state().Update(dt); }
};

TEST_F(InputTest, ButtonsAndKeysReportHeldDownAndUpPerFrame) {
    ScriptedInput::PressKey(KeyCode::Space);  // bound to "Jump"
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    // Nothing new happens in this step, so the press is no longer fresh: "down" drops while "held"
    // stays.
    Frame();
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Jump"));
    ScriptedInput::ReleaseKey(KeyCode::Space);
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_FALSE(Input::GetButton("Jump"));

    // A tap inside one frame is still seen as down and up in that frame.
    ScriptedInput::PressKey("G");
    ScriptedInput::ReleaseKey("G");
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::G));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::G));
    // Both edges are reported, but the state at the end of the step is what counts as held.
    EXPECT_FALSE(Input::GetKey(KeyCode::G));

    // Two keys on one button: the second press does not give a second "down".
    ScriptedInput::PressKey(KeyCode::LeftControl);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    ScriptedInput::PressMouseButton(0);
    Frame();
    EXPECT_FALSE(Input::GetButtonDown("Fire1"));
    // The mouse button keeps its own "down" edge; it is the combined button Fire1 that was already
    // held by Left Control and so gives none.
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ScriptedInput::ReleaseKey(KeyCode::LeftControl);
    Frame();
    EXPECT_TRUE(Input::GetButton("Fire1"));  // the mouse still holds it
    EXPECT_FALSE(Input::GetButtonUp("Fire1"));
}

TEST_F(InputTest, ScriptedButtonsAndKeyNamesWork) {
    ScriptedInput::PressButton("Pause");
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Pause"));
    ScriptedInput::ReleaseButton("Pause");
    Frame();
    EXPECT_TRUE(Input::GetButtonUp("Pause"));
    // The character and the name "BackQuote" stand for the same key. The result tells whether the
    // name was known, as the refused "NoSuchKey" below shows.
    EXPECT_TRUE(ScriptedInput::PressKey("`"));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::BackQuote));
    EXPECT_FALSE(ScriptedInput::PressKey("NoSuchKey"));
    KeyCode k;
    // The list mixes spellings: "v" and "leftshift" show that case does not matter, and the mouse
    // button shows that it goes by key names too.
    for (auto [name, code] : {std::pair{"BackQuote", KeyCode::BackQuote}, {"v", KeyCode::V}, {"Mouse1", KeyCode::Mouse1},
                              {"leftshift", KeyCode::LeftShift}, {"F12", KeyCode::F12}, {"Alpha7", KeyCode::Alpha7}}) {
        // This has to be an ASSERT: k has no value until a name is found, so the comparison below
        // must not run after a failed lookup.
        ASSERT_TRUE(KeyCodeFromName(name, k)) << name;
        EXPECT_EQ(k, code) << name;
    }
    EXPECT_EQ(KeyCodeName(KeyCode::BackQuote), "BackQuote");
    // The number itself is pinned, so reordering the enum fails here.
    EXPECT_EQ(int(KeyCode::BackQuote), 96);
}

TEST_F(InputTest, KeyAxesRampWithSensitivitySnapAndGravity) {
    ScriptedInput::PressKey(KeyCode::D);
    Frame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5);  // sensitivity 3 a second
    // The raw value skips the ramp and gives the full 1 as soon as the key is held.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // Five more steps would add 5 x 0.1 x 3 = 1.5 to the 0.3 already there; the axis stops at 1,
    // which is why the next check can be exact.
    for (int i = 0; i < 5; ++i) Frame(0.1f);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    ScriptedInput::ReleaseKey(KeyCode::D);
    // The release and the opposite press land in the same step. A plain ramp from 1 would give 1 -
    // 0.3 = 0.7; the snap drops the value to 0 first, so the step ends at -0.3.
    ScriptedInput::PressKey(KeyCode::LeftArrow);  // snaps through zero
    Frame(0.1f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5);
    ScriptedInput::ReleaseKey(KeyCode::LeftArrow);
    // Half the earlier step: 0.05 x 3 = 0.15 back towards zero, from -0.3 to -0.15.
    Frame(0.05f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.15f, 1e-5);  // gravity 3 a second back to 0
}

TEST_F(InputTest, MouseGamepadAndScriptedAxesCombineByLargestMagnitude) {
    // This step sets the starting point, so that the next one measures just the move from (100,
    // 100) to (130, 90), which is +30 and -10 pixels.
    ScriptedInput::SetMousePosition({100, 100});
    Frame();
    ScriptedInput::SetMousePosition({130, 90});
    Frame();
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 3.0f, 1e-5);  // 30 px x 0.1
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -1.0f, 1e-5);
    EXPECT_EQ(Input::mousePosition(), Vector3(130, 90, 0));
    // Without a new position the movement is zero at once; mouse axes do not glide back as key
    // axes do.
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);

    // SDL counts a stick pushed forward as negative Y, so the binding has to turn the sign round
    // for "Vertical" to read +1.
    Input::state().SetGamepadAxis(SDL_CONTROLLER_AXIS_LEFTY, -1.0f);  // stick pushed forward
    Input::state().SetGamepadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f);   // inside the dead zone
    Frame();
    EXPECT_NEAR(Input::GetAxis("Vertical"), 1.0f, 1e-5);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    // The stick is still at 0.1 but counts as 0 inside the dead zone, so the scripted -0.5 has the
    // larger magnitude and wins with its sign kept.
    ScriptedInput::SetAxis("Horizontal", -0.5f);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), -0.5f);
    ScriptedInput::ClearAxis("Horizontal");
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);

    // Both reads of the unknown axis give 0, but they share one error, so a read in each frame
    // does not flood the log.
    LogCapture log;
    EXPECT_EQ(Input::GetAxis("Sideways"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Sideways"), 0.0f);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);  // reported once
}

TEST_F(InputTest, TouchesGetStableFingerIdsPhasesAndPerFrameMovement) {
    // The number 7 is the source's own id. The state hands out small finger ids instead: 7 becomes
    // 0, and 3 below becomes 1.
    ScriptedInput::BeginTouch(7, {100, 200});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    ScriptedInput::BeginTouch(3, {500, 50});
    ScriptedInput::MoveTouch(7, {110, 190});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(10, -10));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));
    ScriptedInput::EndTouch(7);
    Frame();
    // An ended touch stays in the list for one step so that it can be seen, and goes in the next.
    // The other touch then moves from index 1 to index 0 but keeps finger id 1, so follow a finger
    // by its id and not by its index.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    ScriptedInput::BeginTouch(9, {1, 1});  // the freed id 0 is reused
    Frame();
    // The new touch has the lower finger id yet comes second: the list is in order of arrival, not
    // of id.
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);

    // A touch that begins and ends between two frames is not lost.
    ScriptedInput::BeginTouch(11, {5, 5});
    // Unlike a key tap, which shows both edges in one step, a touch has a single phase, so its end
    // is held back to the following step.
    ScriptedInput::EndTouch(11);
    Frame();
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Ended);
    LogCapture log;
    // A bad index still returns a touch, and its finger id 0 can also belong to a real one; the
    // logged error is what tells them apart.
    EXPECT_EQ(Input::GetTouch(99).fingerId, 0);
    EXPECT_TRUE(log.Contains("out of range", LogLevel::Error));
}

TEST_F(InputTest, TouchModeTurnsTheMouseIntoOneFinger) {
    Input::SetMouseActsAsTouch(true);
    ScriptedInput::SetMousePosition({40, 60});
    ScriptedInput::PressMouseButton(0);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(40, 60));
    ScriptedInput::SetMousePosition({45, 80});
    Frame();
    // From (40, 60) to (45, 80) while the button is held.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 20));
    ScriptedInput::ReleaseMouseButton(0);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    ScriptedInput::SetMousePosition({0, 0});  // moving without the button is no touch
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, BindingsFileReplacesNamedEntriesAndSkipsBrokenOnes) {
    // Two entries are broken, an axis with an unknown key name and a button with an unknown
    // gamepad name; each costs one warning and is left out, and the rest still loads.
    auto doc = nlohmann::json::parse(R"({
        "axes": [ {"name": "Horizontal", "source": "keys", "positive": "L", "negative": "J", "sensitivity": 0},
                  {"name": "Broken", "source": "keys", "positive": "NotAKey"} ],
        "buttons": [ {"name": "Jump", "keys": ["K"], "gamepad": ["x"]}, {"name": "Bad", "gamepad": ["zz"]} ]
    })");
    std::vector<std::string> warnings;
    InputBindings b = InputBindings::FromJson(doc, &warnings);
    EXPECT_EQ(warnings.size(), 2u);
    EXPECT_TRUE(b.HasButton("Fire1"));  // defaults stay for names the file leaves out
    EXPECT_FALSE(b.HasAxis("Broken"));
    Input::state().SetBindings(b);
    ScriptedInput::PressKey(KeyCode::L);
    // Space is the default key for Jump. The file's entry replaces the whole default entry and is
    // not added to it, so Space must have no effect.
    ScriptedInput::PressKey(KeyCode::Space);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);  // sensitivity 0 = at once
    EXPECT_FALSE(Input::GetButton("Jump"));         // Space no longer jumps
    ScriptedInput::PressKey(KeyCode::K);
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));

    LogCapture log;
    // A file that can't be read gives the default bindings and a warning, so the game still has
    // controls.
    InputBindings missing = InputBindings::Load("/nonexistent/InputBindings.json");
    EXPECT_TRUE(missing.HasButton("Jump"));
    EXPECT_TRUE(log.Contains("InputBindings.json", LogLevel::Warning));
}

TEST_F(InputTest, ShippedBindingsAssetLoadsWithoutWarnings) {
    LogCapture log(LogLevel::Warning);
    InputBindings b = InputBindings::Load(std::string(SALTMARROW_SOURCE_DIR) + "/assets/Settings/InputBindings.json");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) EXPECT_TRUE(b.HasAxis(axis)) << axis;
    for (const char* button : {"Jump", "Fire1", "Fire2", "Pause", "ChangeWeapon", "Up", "Down"})
        EXPECT_TRUE(b.HasButton(button)) << button;
}

TEST_F(InputTest, SdlEventsBecomeInputAndWindowFocusNotifies) {
    InputState& s = Input::state();
    SDL_Event e{};
    // The key is described both by its place on the keyboard (scancode) and by its symbol, as SDL
    // does for a real press.
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_GRAVE;
    e.key.keysym.sym = SDLK_BACKQUOTE;
    LiveInput::HandleEvent(e, s);
    e.key.repeat = 1;  // auto-repeat is not a new press
    LiveInput::HandleEvent(e, s);
    s.Update(0.016f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::BackQuote));
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    LiveInput::HandleEvent(pad, s);
    s.Update(0.016f);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));

    std::vector<bool> focus, pause;
    ApplicationEvents::focusChanged.Add(std::function<void(bool)>([&](bool f) { focus.push_back(f); }));
    ApplicationEvents::pauseChanged.Add(std::function<void(bool)>([&](bool p) { pause.push_back(p); }));
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    // The doubled loss must notify once, so focus gets false, true; minimizing and restoring give
    // pause true, false.
    for (auto ev : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
                    SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}) {
        w.window.event = Uint8(ev);
        LiveInput::HandleEvent(w, s);
    }
    EXPECT_EQ(focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(pause, (std::vector<bool>{true, false}));
    // The keys let go on focus loss read as released after this step.
    s.Update(0.016f);
    EXPECT_FALSE(Input::GetKey(KeyCode::BackQuote));  // focus loss lets go of held keys
    EXPECT_FALSE(Input::GetButton("Jump"));
    // The listeners hold references to the local vectors, so they must be gone before the test
    // returns.
    ApplicationEvents::focusChanged.Clear();
    ApplicationEvents::pauseChanged.Clear();
}

TEST_F(InputTest, LiveSourceReadsQueuedSdlEventsThroughThePump) {
    // Starting comes first because it turns on the SDL events that the pushes and the poll below
    // depend on.
    ASSERT_TRUE(LiveInput::Start(false));
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_V;
    e.key.keysym.sym = SDLK_v;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    std::vector<int> quits;
    ApplicationEvents::quitRequested.Add(std::function<void()>([&] { quits.push_back(1); }));
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    // At least two, not exactly two: SDL may have put events of its own in the queue as well.
    EXPECT_GE(SdlEventPump::Poll(), 2);
    Input::state().Update(0.016f);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::V));
    EXPECT_EQ(quits.size(), 1u);
    ApplicationEvents::quitRequested.Clear();
    LiveInput::Stop();
    EXPECT_EQ(SdlEventPump::Poll(), 0);  // SDL events are off again: nothing is read
}

}  // namespace
