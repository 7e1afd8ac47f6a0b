/*
 * Exercises the MVC layer on live game objects: notification delivery, lookup of the application
 * and its parts, logging, delayed notifications and scene loading. Recording controllers append
 * what they hear to a list owned by the fixture, which they reach through a pointer at namespace
 * level. A typical test builds a small object tree, triggers something, steps the frame loop and
 * then reads the names, payloads or times in that list. The runtime and the application's static
 * state are reset before and after every test, so the tests do not depend on their order.
 */
#include "sdk/core/MVC/BaseApplication.h"
#include "sdk/core/MVC/Controller.h"
#include "sdk/core/MVC/Model.h"
#include "sdk/core/MVC/NotificationView.h"
#include "sdk/core/MVC/View.h"

#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ostrel::Core::MVC;
using engine::FrameLoop;
using engine::GameObject;

namespace {

// The name arrives as a string_view, so it is copied into a string that outlives the call. The
// time is real time because one test runs with the time scale at zero, where scaled time could not
// measure a delay.
struct Heard {
    std::string controller;
    std::string name;
    NotificationData data;
    float realTime;
};

// Set from SetUp until TearDown and null outside that span. The engine constructs the controllers
// inside AddComponent, so they cannot be handed the list through a constructor.
std::vector<Heard>* g_heard = nullptr;

class RecordingController : public Controller<> {
public:
    // Assigned after AddComponent returns, so anything heard during that call would be recorded
    // under an empty id.
    std::string id;
    void OnNotification(std::string_view name, engine::Object*, const NotificationData& data) override {
        if (g_heard) g_heard->push_back({id, std::string(name), data, engine::Time::realtimeSinceStartup()});
    }
};

class SilentModel : public Model<> {};

// Keeps its object across scene loads, as persistent applications do on waking.
class Persist : public engine::Component {
public:
    void Awake() override { engine::DontDestroyOnLoad(gameObject()); }
};
// The type name matters here: the logging test expects it in the text of the messages.
class SilentView : public View<> {};

class MvcTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetRuntime();
        // These two members are static and outlive the objects of a test. Without the reset, an
        // application created in a later test would not count as the first one, or would start
        // with the arguments of an earlier load.
        BaseApplication<>::m_first_scene = true;
        BaseApplication<>::__args.reset();
        g_heard = &heard;
    }
    void TearDown() override {
        // Cleared before the runtime reset, so a notification sent while objects are being torn
        // down is dropped by the null check in OnNotification.
        g_heard = nullptr;
        FrameLoop::ResetRuntime();
        BaseApplication<>::m_first_scene = true;
        BaseApplication<>::__args.reset();
    }

    static RecordingController* AddController(GameObject* object, std::string id) {
        auto* c = object->AddComponent<RecordingController>();
        c->id = std::move(id);
        return c;
    }
    // Returns notification names in the order they arrived. An empty controller id selects the
    // entries of all controllers, so one notification heard by two controllers appears twice.
    std::vector<std::string> Names(const std::string& controller = "") const {
        std::vector<std::string> out;
        for (const Heard& h : heard)
            if (controller.empty() || h.controller == controller) out.push_back(h.name);
        return out;
    }
    // The reverse view of Names: for one notification, the ids of the controllers that heard it,
    // in order of delivery.
    std::vector<std::string> Order(const std::string& name) const {
        std::vector<std::string> out;
        for (const Heard& h : heard)
            if (h.name == name) out.push_back(h.controller);
        return out;
    }

    std::vector<Heard> heard;
};

TEST_F(MvcTest, DeliveryIsDepthFirstInComponentOrderAndOnlyToControllers) {
    GameObject* root = GameObject::Create("App");
    auto* application = root->AddComponent<BaseApplication<>>();
    AddController(root, "app1");
    AddController(root, "app2");
    GameObject* child = GameObject::Create("Child", root->transform());
    GameObject* grandchild = GameObject::Create("Grandchild", child->transform());
    // Sibling is a second child of the root, next to Child. Depth-first delivery reaches
    // Grandchild before Sibling; a breadth-first walk would swap the two and fail the order check.
    GameObject* sibling = GameObject::Create("Sibling", root->transform());
    AddController(child, "child");
    AddController(grandchild, "grandchild");
    AddController(sibling, "sibling");
    sibling->AddComponent<SilentView>();
    grandchild->SetActive(false);  // inactive objects hear too

    application->Notify("ping", root, MakeData("x", 3));
    EXPECT_EQ(Order("ping"), (std::vector<std::string>{"app1", "app2", "child", "grandchild", "sibling"}));
    ASSERT_EQ(heard.front().data.size(), 2u);
    // The literal "x" is stored as a std::string, so that is the type to ask for.
    EXPECT_EQ(*DataAt<std::string>(heard.front().data, 0), "x");
    EXPECT_EQ(*DataAt<int>(heard.front().data, 1), 3);
    // Slot 1 holds the int 3. Asking for a float yields null rather than a converted 3.0f, so the
    // type given to DataAt has to match what was stored.
    EXPECT_EQ(DataAt<float>(heard.front().data, 1), nullptr);
}

TEST_F(MvcTest, ElementsFindTheApplicationAndTheirParts) {
    GameObject* root = GameObject::Create("App");
    auto* application = root->AddComponent<BaseApplication<>>();
    // The parts sit on a child, so the application has to search down its tree for them and the
    // view has to search upwards for the application.
    GameObject* child = GameObject::Create("Child", root->transform());
    auto* model = child->AddComponent<SilentModel>();
    auto* view = child->AddComponent<SilentView>();
    auto* controller = AddController(child, "c");
    EXPECT_EQ(application->model(), model);
    EXPECT_EQ(application->view(), view);
    EXPECT_EQ(application->controller(), controller);
    EXPECT_EQ(view->app(), application);

    view->Notify("view.said", 1.5f);
    ASSERT_EQ(Names(), std::vector<std::string>{"view.said"});
    EXPECT_EQ(*DataAt<float>(heard[0].data, 0), 1.5f);
    EXPECT_TRUE(application->args().empty());  // never passed: an empty list
}

class ShopModel : public Model<> {};
class ShopView : public View<> {};
// The application names its controller as a template argument while the controller derives from a
// template over the application. The forward declaration breaks that circle, which works as long
// as the application's base class does not need the complete controller type when it is
// instantiated.
class ShopController;
class ShopApp : public BaseApplication<ShopModel, ShopView, ShopController> {};
class ShopController : public Controller<ShopApp> {};

TEST_F(MvcTest, TypedPartsSeeTheirTypedApplication) {
    GameObject* root = GameObject::Create("Shop");
    auto* application = root->AddComponent<ShopApp>();
    auto* model = root->AddComponent<ShopModel>();
    auto* controller = GameObject::Create("Logic", root->transform())->AddComponent<ShopController>();
    EXPECT_EQ(controller->app(), application);
    EXPECT_EQ(application->model(), model);
    EXPECT_EQ(application->controller(), controller);
    // No ShopView was added, and a missing part gives null.
    EXPECT_EQ(application->view(), nullptr);
    controller->store()["visits"] = 3;
    // The store holds std::any values, so the cast must name the exact stored type; asking for a
    // long here would throw std::bad_any_cast.
    EXPECT_EQ(std::any_cast<int>(controller->store()["visits"]), 3);
}

TEST_F(MvcTest, TraverseSkipsChildrenWhenTheCallbackSaysSo) {
    GameObject* root = GameObject::Create("A");
    auto* element = root->AddComponent<SilentView>();
    GameObject* b = GameObject::Create("B", root->transform());
    GameObject::Create("B1", b->transform());
    GameObject::Create("C", root->transform());
    std::vector<std::string> seen;
    // Returning false for B keeps the walk out of B's children but does not end it: B itself is
    // already recorded, B1 is skipped and C is still visited. The walk begins with the element's
    // own object.
    element->Traverse([&](engine::Transform* t) {
        seen.push_back(t->gameObject()->name());
        return t->gameObject()->name() != "B";
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(MvcTest, ElementWithoutApplicationLogsInsteadOfFailing) {
    auto* view = GameObject::Create("Lonely")->AddComponent<SilentView>();
    // The capture has to exist before Notify, since the error is logged during that call.
    engine::LogCapture capture;
    view->Notify("nobody.hears");
    EXPECT_TRUE(capture.Contains("nobody.hears", engine::LogLevel::Error));
}

TEST_F(MvcTest, LogHonoursTheApplicationVerboseLevel) {
    GameObject* root = GameObject::Create("App");
    auto* application = root->AddComponent<BaseApplication<>>();
    auto* view = root->AddComponent<SilentView>();
    // A message passes when its level is not above this value: with 2, level 2 is shown and level
    // 3 is dropped.
    application->verbose = 2;
    engine::LogCapture capture;
    view->Log("shown", 2);
    view->Log("hidden", 3);
    EXPECT_TRUE(capture.Contains("SilentView> shown"));
    EXPECT_FALSE(capture.Contains("hidden"));
    application->verbose = 6;  // deliveries are logged at level 6
    application->Notify("traced", view);
    // The target is written as its object name followed by its type name, hence "App (SilentView)"
    // for a view on the root.
    EXPECT_TRUE(capture.Contains("traced [App (SilentView)]"));
}

TEST_F(MvcTest, FirstApplicationAnnouncesTheLoadLaterOnesOnlyTheirStart) {
    engine::SceneManager::RegisterSceneBuilder("MvcFirst", [](engine::Scene& scene) {
        GameObject* root = GameObject::CreateIn(&scene, "FirstApp");
        root->AddComponent<BaseApplication<>>();
        AddController(root, "first");
        // The first application must survive the second load, otherwise nothing under the id
        // "first" would be left to hear the scene.load for MvcSecond.
        root->AddComponent<Persist>();
    });
    engine::SceneManager::RegisterSceneBuilder("MvcSecond", [](engine::Scene& scene) {
        GameObject* root = GameObject::CreateIn(&scene, "SecondApp");
        root->AddComponent<BaseApplication<>>();
        AddController(root, "second");
    });
    engine::SceneManager::LoadScene("MvcFirst");
    FrameLoop::Step(2);
    ASSERT_EQ(Names("first"), (std::vector<std::string>{"scene.load", "scene.start"}));
    EXPECT_EQ(*DataAt<std::string>(heard[0].data, 0), "MvcFirst");
    ASSERT_NE(DataAt<int32_t>(heard[1].data, 1), nullptr);

    // Drops the entries of the first load, so the checks below see the second one alone.
    heard.clear();
    engine::SceneManager::LoadScene("MvcSecond");
    FrameLoop::Step(2);
    EXPECT_EQ(Names("second"), std::vector<std::string>{"scene.start"});
    // The surviving application hears the load but not the scene.start of the new one, so each of
    // the two delivers to its own tree.
    EXPECT_EQ(Names("first"), std::vector<std::string>{"scene.load"});
    for (const Heard& h : heard) EXPECT_EQ(*DataAt<std::string>(h.data, 0), "MvcSecond");
}

TEST_F(MvcTest, BackgroundLoadsReportProgressEachFrameAndLeaveOneFrameAfterTheLast) {
    engine::SceneManager::RegisterSceneBuilder("MvcBig", [](engine::Scene&) {});
    engine::SceneManager::RegisterSceneBuilder("MvcExtra", [](engine::Scene&) {});
    GameObject* root = GameObject::Create("App");
    auto* application = root->AddComponent<BaseApplication<>>();
    // MvcBig replaces the current scene, and the application has to outlive that to go on
    // reporting progress.
    engine::DontDestroyOnLoad(root);
    AddController(root, "c");
    FrameLoop::Tick();  // started

    application->SceneLoad("MvcBig", true, {"from", "menu"});
    ASSERT_EQ(application->asyncLoadCount(), 1u);
    // An entry joins the scene name and the progress notification with a tilde; SceneLoad and
    // SceneAdd differ in the notification part.
    EXPECT_EQ(application->asyncArgs().front(), "MvcBig~scene.load.progress");
    FrameLoop::Tick();
    application->SceneAdd("MvcExtra", true, {"extra"});
    EXPECT_EQ(application->asyncArgs().back(), "MvcExtra~scene.add.progress");

    std::vector<float> bigProgress;
    int framesWithBothLists = 0;
    // The frame limit turns a load that does not finish into a failed check below instead of an
    // endless loop.
    for (int frame = 0; frame < 30 && application->asyncLoadCount() > 0; ++frame) {
        heard.clear();
        FrameLoop::Tick();
        for (const Heard& h : heard)
            if (h.name == "scene.load.progress") {
                EXPECT_EQ(*DataAt<std::string>(h.data, 0), "MvcBig");
                bigProgress.push_back(*DataAt<float>(h.data, 1));
            }
        if (application->asyncArgs().size() == application->asyncLoadCount()) ++framesWithBothLists;
    }
    EXPECT_EQ(application->asyncLoadCount(), 0u);
    EXPECT_TRUE(application->asyncArgs().empty());
    ASSERT_GE(bigProgress.size(), 2u);
    EXPECT_FLOAT_EQ(bigProgress.back(), 1.0f);
    for (size_t i = 1; i < bigProgress.size(); ++i) EXPECT_GE(bigProgress[i], bigProgress[i - 1]);
    // Full progress is reported exactly once, so the finished load must be gone before another
    // report would go out.
    EXPECT_EQ(std::count(bigProgress.begin(), bigProgress.end(), 1.0f), 1);
    EXPECT_EQ(application->args(), std::vector<std::string>{"extra"});  // the load that finished last
    EXPECT_GT(framesWithBothLists, 0);
}

TEST_F(MvcTest, FinishedLoadIsRemovedTheFrameAfterItsLastProgress) {
    engine::SceneManager::RegisterSceneBuilder("MvcOne", [](engine::Scene&) {});
    GameObject* root = GameObject::Create("App");
    auto* application = root->AddComponent<BaseApplication<>>();
    engine::DontDestroyOnLoad(root);
    AddController(root, "c");
    FrameLoop::Tick();
    application->SceneAdd("MvcOne", true);
    int lastFrame = -1;
    for (int frame = 0; frame < 30; ++frame) {
        heard.clear();
        FrameLoop::Tick();
        for (const Heard& h : heard)
            if (h.name == "scene.add.progress" && *DataAt<float>(h.data, 1) >= 1.0f) lastFrame = frame;
        if (lastFrame >= 0 && frame == lastFrame) {
            EXPECT_EQ(application->asyncLoadCount(), 1u);
        }
        // The sign test matters in frame 0: while lastFrame is still -1, lastFrame + 1 equals 0
        // and would match before the load has finished.
        if (lastFrame >= 0 && frame == lastFrame + 1) {
            EXPECT_EQ(application->asyncLoadCount(), 0u);
            break;
        }
    }
    EXPECT_GE(lastFrame, 0);
}

TEST_F(MvcTest, DelayedNotifyUsesRealTimeEvenWhenTheGameIsPaused) {
    GameObject* root = GameObject::Create("App");
    auto* application = root->AddComponent<BaseApplication<>>();
    auto* view = root->AddComponent<SilentView>();
    AddController(root, "c");
    FrameLoop::Tick();
    heard.clear();
    engine::Time::SetTimeScale(0.0f);
    const float start = engine::Time::realtimeSinceStartup();
    // A leading float selects the delayed form and gives the delay in seconds. At 60 frames a
    // second, the first 100 frames cover about 1.67 s, short of the delay, and the next 50 bring
    // the total to 2.5 s, past it.
    view->Notify(2.0f, "later", std::string("payload"));
    FrameLoop::Step(100);
    EXPECT_TRUE(heard.empty());
    FrameLoop::Step(50);
    ASSERT_EQ(Names(), std::vector<std::string>{"later"});
    // The allowance of 0.05 s equals three frames, because delivery can happen only on a frame
    // boundary.
    EXPECT_NEAR(heard[0].realTime - start, 2.0f, 0.05f);
    EXPECT_EQ(*DataAt<std::string>(heard[0].data, 0), "payload");
    (void)application;
}

TEST_F(MvcTest, PlainSceneLoadStoresTheArgs) {
    engine::SceneManager::RegisterSceneBuilder("MvcPlain", [](engine::Scene&) {});
    GameObject* root = GameObject::Create("App");
    auto* application = root->AddComponent<BaseApplication<>>();
    engine::DontDestroyOnLoad(root);
    application->SceneLoad("MvcPlain", std::vector<std::string>{"a"});
    // Checked before any frame has run, so the arguments are stored by the call itself, whereas
    // the level name is read after the next tick.
    EXPECT_EQ(application->args(), std::vector<std::string>{"a"});
    FrameLoop::Tick();
    EXPECT_EQ(application->levelName(), "MvcPlain");
}

}  // namespace
