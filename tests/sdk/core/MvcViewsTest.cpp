/*
 * Runs the ready-made MVC views against the engine: timers, pointer and drag views, UI control
 * views, physics contacts, mouse rays and animator callbacks. The fixture puts an application and
 * one recording controller on a root object, and a view is heard when the object it reports for
 * lies under that root. Tests give a view a notification prefix, cause some activity and compare
 * the recorded names, which have the form prefix@event. Number formatting for the slider is
 * checked separately, without the fixture.
 */
#include "sdk/core/MVC/BaseApplication.h"
#include "sdk/core/MVC/Controller.h"
#include "sdk/core/MVC/Views/AnimatorView.h"
#include "sdk/core/MVC/Views/ButtonView.h"
#include "sdk/core/MVC/Views/ColliderViews.h"
#include "sdk/core/MVC/Views/ControlViews.h"
#include "sdk/core/MVC/Views/DragDropViews.h"
#include "sdk/core/MVC/Views/RaycastView.h"
#include "sdk/core/MVC/Views/TimerView.h"

#include "engine/animation/Animator.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ostrel::Core::MVC;
using engine::FrameLoop;
using engine::GameObject;

namespace {

struct HeardEvent {
    std::string name;
    engine::Object* target;
    NotificationData data;
    // Frame and game time let the timer test tell steps that are a second apart from events sent
    // within the same frame.
    int frame;
    float time;
    std::string other;  // the object a contact record names, read while it is valid
};

class Recorder : public Controller<> {
public:
    std::vector<HeardEvent> heard;
    void OnNotification(std::string_view name, engine::Object* target, const NotificationData& data) override {
        std::string other;
        // DataAt returns a pointer to the stored pointer, so both levels are tested before use.
        // The slot holds one type at a time, so at most one of the two lookups matches, and other
        // stays empty for notifications without a contact.
        if (auto* collision = DataAt<const engine::Collision*>(data, 0); collision && (*collision)->gameObject())
            other = (*collision)->gameObject()->name();
        if (auto* collider = DataAt<engine::Collider*>(data, 0); collider && *collider)
            other = (*collider)->gameObject()->name();
        heard.push_back({std::string(name), target, data, engine::Time::frameCount(), engine::Time::time(), other});
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const HeardEvent& h : heard) out.push_back(h.name);
        return out;
    }
};

class MvcViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetRuntime();
        engine::Input::Reset();
        engine::InputSystem::Install();
        // Fixes the centre of the screen at (640, 360), the point at which the tests aim the
        // pointer and the mouse.
        engine::Screen::SetResolution(1280, 720, false);
        BaseApplication<>::m_first_scene = false;  // keep the start notifications out of the way
        app = GameObject::Create("App");
        app->AddComponent<BaseApplication<>>();
        recorder = app->AddComponent<Recorder>();
        // Lets the application and the recorder start. Clearing the list afterwards means that a
        // test sees just what it causes itself.
        FrameLoop::Tick();
        recorder->heard.clear();
    }
    void TearDown() override {
        FrameLoop::ResetRuntime();
        // The flag is static, so the false from SetUp would otherwise carry over to whatever runs
        // next in the same process.
        BaseApplication<>::m_first_scene = true;
        engine::Input::Reset();
    }

    // A canvas under the application with a pointer event system.
    GameObject* Canvas() {
        // Parented to the application so that views placed on the canvas can find it.
        GameObject* canvas = GameObject::Create("Canvas", app->transform());
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::GraphicRaycaster>();
        // Live input is switched off because the tests call PointerMove, PointerDown and PointerUp
        // themselves.
        canvas->AddComponent<engine::ui::PointerEventSystem>()->useLiveInput = false;
        return canvas;
    }
    // A 200 x 100 image in the middle of the screen.
    static GameObject* Widget(GameObject* parent, const std::string& name) {
        GameObject* object = GameObject::Create(name, parent->transform());
        // Around the centre of a 1280 x 720 screen this covers x from 540 to 740 and y from 310 to
        // 410, so (640, 360) hits the widget and (5, 5) misses it.
        engine::ui::EnsureRectTransform(object)->sizeDelta = {200, 100};
        object->AddComponent<engine::ui::Image>();
        return object;
    }

    GameObject* app = nullptr;
    Recorder* recorder = nullptr;
};

TEST_F(MvcViewsTest, TimerWithCountThreeStepsThreeTimesASecondApartThenCompletes) {
    auto* timer = GameObject::Create("Timer", app->transform())->AddComponent<TimerView>();
    timer->notification = "t";
    timer->duration = 1.0f;
    timer->count = 3;
    // Five seconds at 60 frames a second. Three steps need about three, so the remainder shows
    // that nothing more is sent after completion.
    FrameLoop::Step(5 * 60);
    ASSERT_EQ(recorder->Names(), (std::vector<std::string>{"t@timer.step", "t@timer.step", "t@timer.step",
                                                           "t@timer.complete"}));
    EXPECT_NEAR(recorder->heard[1].time - recorder->heard[0].time, 1.0f, 0.05f);
    EXPECT_NEAR(recorder->heard[2].time - recorder->heard[1].time, 1.0f, 0.05f);
    EXPECT_EQ(recorder->heard[3].frame, recorder->heard[2].frame);  // with the third step
    EXPECT_FALSE(timer->active);
    EXPECT_EQ(timer->steps(), 3);

    recorder->heard.clear();
    // Completion left the timer inactive with its steps used up, so it is both restarted and set
    // playing again. The 70 frames that follow last about 1.17 s, enough for one step of the new
    // run but not for a second.
    timer->Restart();
    timer->Play();
    FrameLoop::Step(70);
    EXPECT_EQ(recorder->Names(), std::vector<std::string>{"t@timer.step"});
    // Unlike completion, which keeps the count of 3, stopping puts both the elapsed time and the
    // step count back to zero.
    timer->Stop();
    EXPECT_FLOAT_EQ(timer->elapsed, 0.0f);
    EXPECT_EQ(timer->steps(), 0);
}

TEST_F(MvcViewsTest, UnscaledTimerRunsWhileTheGameIsPaused) {
    auto* timer = GameObject::Create("Timer", app->transform())->AddComponent<TimerView>();
    timer->notification = "u";
    // Takes the timer off scaled time, which stands still at a time scale of zero. Duration and
    // count keep their defaults, and the expected result needs those to allow one step and the
    // completion within 70 frames.
    timer->scale = false;
    engine::Time::SetTimeScale(0.0f);
    FrameLoop::Step(70);
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"u@timer.step", "u@timer.complete"}));
}

TEST_F(MvcViewsTest, ButtonReportsPointerActivity) {
    GameObject* canvas = Canvas();
    auto* button = Widget(canvas, "Button")->AddComponent<ButtonView>();
    button->notification = "play";
    auto* events = canvas->GetComponent<engine::ui::PointerEventSystem>();
    const engine::Vector2 centre{640, 360};
    events->PointerMove(centre);
    events->PointerDown(centre);
    EXPECT_TRUE(button->down);
    // Three frames with the button down give three hold notifications and a hold time of 3/60 =
    // 0.05 s.
    FrameLoop::Step(3);
    events->PointerUp(centre);
    events->PointerMove({5, 5});
    const std::vector<std::string> names = recorder->Names();
    // Guards the indexed reads below. The order of over, down and the final out is fixed by the
    // checks, while up and click need only be present.
    ASSERT_GE(names.size(), 6u);
    EXPECT_EQ(names[0], "play@over");
    EXPECT_EQ(names[1], "play@down");
    EXPECT_EQ(std::count(names.begin(), names.end(), "play@hold"), 3);
    EXPECT_NEAR(button->hold, 3.0f / 60.0f, 1e-3f);
    EXPECT_NE(std::find(names.begin(), names.end(), "play@up"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "play@click"), names.end());
    EXPECT_EQ(names.back(), "play@out");
    EXPECT_EQ(recorder->heard[0].target, button);
}

TEST_F(MvcViewsTest, ControlViewsReportChanges) {
    GameObject* canvas = Canvas();
    GameObject* toggleObject = Widget(canvas, "ToggleView");
    toggleObject->AddComponent<ToggleView>()->notification = "sound";
    // Each control sits on a child of its view's object, so the view has to find it below itself.
    auto* toggle = Widget(toggleObject, "Toggle")->AddComponent<engine::ui::Toggle>();

    GameObject* sliderObject = Widget(canvas, "SliderView");
    auto* sliderView = sliderObject->AddComponent<SliderView>();
    sliderView->notification = "volume";
    sliderView->format = "0.0";
    sliderView->unit = " dB";
    sliderView->text = Widget(sliderObject, "Label")->AddComponent<engine::ui::Text>();
    auto* slider = Widget(sliderObject, "Slider")->AddComponent<engine::ui::Slider>();

    GameObject* fieldObject = Widget(canvas, "FieldView");
    fieldObject->AddComponent<InputFieldView>()->notification = "name";
    auto* field = Widget(fieldObject, "Field")->AddComponent<engine::ui::InputField>();

    GameObject* dropdownObject = Widget(canvas, "DropdownView");
    dropdownObject->AddComponent<DropdownView>()->notification = "quality";
    auto* dropdown = Widget(dropdownObject, "Dropdown")->AddComponent<engine::ui::Dropdown>();
    // Supplies the options at indexes 0 and 1, so the later SetValue(1) selects "high" and is a
    // real change.
    dropdown->AddOptions(std::vector<std::string>{"low", "high"});

    FrameLoop::Tick();  // the views hook their controls when they start
    // Inverts the current state instead of setting a fixed one, so a change happens whatever the
    // toggle's default is.
    toggle->SetIsOn(!toggle->isOn());
    slider->SetValue(0.25f);
    field->SetText("Anne");
    dropdown->SetValue(1);
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"sound@change", "volume@change", "name@change",
                                                           "quality@change"}));
    // With the format "0.0", the value 0.25 lies exactly between 0.2 and 0.3 and is expected to
    // round up. Rounding half to even, as printf commonly does, would give 0.2. The unit is
    // appended as it stands, including its leading space.
    EXPECT_EQ(sliderView->text->text, "0.3 dB");
}

TEST(SliderViewFormat, FormatsLikeTheSettingSays) {
    struct Case { float value; const char* format; const char* text; };
    // The cases pin down the format rules: "0.0" pads to one decimal and takes the exact tie 1.25
    // to 1.3, "0.##" drops unused decimals so that 3 stays "3", an empty format gives the plain
    // number, and text without a digit placeholder, such as "max", comes back unchanged.
    for (const Case& c : {Case{0.5f, "", "0.5"}, Case{2.0f, "F2", "2.00"}, Case{2.0f, "N0", "2"},
                          Case{1.25f, "0.0", "1.3"}, Case{1.5f, "0.##", "1.5"}, Case{3.0f, "0.##", "3"},
                          Case{7.0f, "0", "7"}, Case{0.456f, "0.00", "0.46"}, Case{1.0f, "max", "max"}})
        EXPECT_EQ(SliderView::FormatValue(c.value, c.format), c.text) << c.format;
}

TEST_F(MvcViewsTest, DragShowsAPreviewThatLetsTheDropThrough) {
    GameObject* canvas = Canvas();
    GameObject* target = Widget(canvas, "Target");
    // Moves the drop target 300 to the right, to be centred at (940, 360). It covers x from 840 to
    // 1040 and so does not overlap the item, which ends at 740.
    engine::ui::EnsureRectTransform(target)->anchoredPosition = {300, 0};
    target->AddComponent<DropView>()->notification = "slot";
    GameObject* item = Widget(canvas, "Item");
    auto* drag = item->AddComponent<DragView>();
    drag->notification = "item";
    drag->preview = true;
    auto* events = canvas->GetComponent<engine::ui::PointerEventSystem>();

    bool sawPreview = false;
    recorder->heard.clear();
    events->PointerDown({640, 360});
    for (int i = 1; i <= 10; ++i) {
        // Ten moves of 30 take the pointer from 640 to 940, the middle of the target. The preview
        // is looked up after every move because it need not exist before the drag has begun.
        events->PointerMove({640.0f + 30.0f * static_cast<float>(i), 360});
        if (GameObject* preview = drag->previewObject()) {
            sawPreview = preview->name() == "drag-preview";
        }
    }
    events->PointerUp({940, 360});
    FrameLoop::Tick();
    EXPECT_TRUE(sawPreview);
    EXPECT_EQ(drag->previewObject(), nullptr);
    std::vector<std::string> names = recorder->Names();
    // One drag notification may come with each move, so their number is left out of the
    // comparison. What remains fixes the order: the target hears the drop before the item reports
    // the end of the drag.
    names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return n == "item@drag"; }),
                names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"item@drag-starts", "slot@drop", "item@drag-end"}));
}

TEST_F(MvcViewsTest, TriggerAndCollisionViewsHonourTheirFlags) {
    GameObject* zone = GameObject::Create("Zone", app->transform());
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    auto* trigger = zone->AddComponent<TriggerView>();
    trigger->notification = "zone";
    // The ball rests inside the zone for several frames, so with this flag on, stay notifications
    // would appear between enter and exit.
    trigger->stay = false;
    EXPECT_EQ(trigger->collider(), box);

    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 5, 0});
    ball->AddComponent<engine::BoxCollider>();
    auto* body = ball->AddComponent<engine::Rigidbody>();
    // Without gravity the ball moves only where the test puts it: outside at height 5, inside at 0
    // and outside again at 10. The steps in between give physics time to notice each change.
    body->useGravity = false;
    FrameLoop::Step(5);
    ball->transform()->SetPosition({0, 0, 0});
    FrameLoop::Step(5);
    ball->transform()->SetPosition({0, 10, 0});
    FrameLoop::Step(5);
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"zone@trigger.enter", "zone@trigger.exit"}));
    ASSERT_FALSE(recorder->heard.empty());
    EXPECT_EQ(recorder->heard[0].other, "Ball");
}

TEST_F(MvcViewsTest, CollisionViewReportsContactsWithTheCollision) {
    GameObject* ground = GameObject::Create("Ground", app->transform());
    ground->transform()->SetLocalScale({20, 1, 20});
    ground->AddComponent<engine::BoxCollider>();
    auto* view = ground->AddComponent<CollisionView>();
    view->notification = "ground";
    view->exit = false;

    // Created outside the application's tree: the report comes from the view on the ground, and
    // the crate is merely the other party to the contact.
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({0, 3, 0});
    crate->AddComponent<engine::BoxCollider>();
    crate->AddComponent<engine::Rigidbody>();
    FrameLoop::Step(120);
    ASSERT_FALSE(recorder->heard.empty());
    EXPECT_EQ(recorder->heard[0].name, "ground@collision.enter");
    ASSERT_NE(DataAt<const engine::Collision*>(recorder->heard[0].data, 0), nullptr);
    EXPECT_EQ(recorder->heard[0].other, "Crate");
    // The test does not touch the stay flag, so this relies on its default being off.
    for (const HeardEvent& h : recorder->heard) EXPECT_NE(h.name, "ground@collision.stay");  // flag off
}

TEST_F(MvcViewsTest, RaycastViewFollowsTheMouseOverItsColliders) {
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<engine::Camera>();
    // Placed in front of the box at the origin, so that the ray through the centre of the screen
    // meets it and the ray through (5, 5) passes it by.
    cameraObject->transform()->SetPosition({0, 0, -10});
    GameObject* target = GameObject::Create("Target", app->transform());
    auto* view = target->AddComponent<RaycastView>();
    view->notification = "crate";
    GameObject* shape = GameObject::Create("Shape", target->transform());
    shape->AddComponent<engine::BoxCollider>();
    // Colliders are looked up when the view wakes; this one was added after it.
    view->Awake();

    engine::ScriptedInput::SetMousePosition({640, 360});
    FrameLoop::Step(2);
    engine::ScriptedInput::PressMouseButton(0);
    FrameLoop::Step(3);
    engine::ScriptedInput::ReleaseMouseButton(0);
    FrameLoop::Step(1);
    engine::ScriptedInput::SetMousePosition({5, 5});
    FrameLoop::Step(2);
    // Over and out are sent on the change, not on every frame: two frames on the box give one
    // over, and two frames away give one out. Hold repeats, here three times for the three frames
    // with the button pressed.
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"crate@over", "crate@down", "crate@hold", "crate@hold",
                                                           "crate@hold", "crate@up", "crate@click", "crate@out"}));
}

TEST_F(MvcViewsTest, AnimatorViewReportsOnlyFlaggedCallbacks) {
    auto* animator = GameObject::Create("Rig", app->transform())->AddComponent<engine::Animator>();
    // The view is a plain local object, not a component. It reaches the application through the
    // animator passed to each callback, which is also the target of its notifications. The
    // callbacks are called directly, so no animation has to play.
    AnimatorView view;
    view.notification = "rig";
    view.update = true;
    view.exit = false;
    engine::AnimatorStateInfo info{};
    view.OnStateEnter(*animator, info, 0);
    view.OnStateUpdate(*animator, info, 0);
    view.OnStateExit(*animator, info, 0);
    // The flag for this callback is left alone, as is the one for enter. The expected list
    // therefore also fixes their defaults: enter is reported and state machine entry is not.
    view.OnStateMachineEnter(*animator, 0);
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"rig@animator-enter", "rig@animator-update"}));
    EXPECT_EQ(recorder->heard[0].target, animator);
}

}  // namespace
