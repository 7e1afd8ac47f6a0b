/*
 * Drives game objects through ticks of the frame loop and checks when and in what order the engine
 * calls their callbacks. Recorder and Stepper append "<id>.<callback>" to one global log; a test
 * typically clears it, ticks, and compares the whole list, so a missing or extra call fails as
 * surely as a misplaced one. Recorder's hooks let a test create, destroy, deactivate or throw from
 * inside a callback. The fixture resets the runtime and the log, while the transform test stands
 * outside it and resets the runtime itself.
 */
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
// Shared by all recorders and steppers, so entries from different objects interleave in true call
// order. SetUp empties it, since it would otherwise carry over from the previous test.
std::vector<std::string> g_log;

class Recorder : public Component {
public:
    std::string id = "r";
    // Both hooks run after their callback's own log entry, so whatever a hook causes is logged
    // behind it: "a.Update" comes before the "r.Awake" of an object made in that update.
    std::function<void(Recorder*)> onAwake, onUpdate;
    void Awake() override { g_log.push_back(id + ".Awake"); if (onAwake) onAwake(this); }
    void OnEnable() override { g_log.push_back(id + ".OnEnable"); }
    void Start() override { g_log.push_back(id + ".Start"); }
    void Update() override { g_log.push_back(id + ".Update"); if (onUpdate) onUpdate(this); }
    void LateUpdate() override { g_log.push_back(id + ".LateUpdate"); }
    void OnDisable() override { g_log.push_back(id + ".OnDisable"); }
    void OnDestroy() override { g_log.push_back(id + ".OnDestroy"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::ResetRuntime(); g_log.clear(); }
    void TearDown() override { FrameLoop::ResetRuntime(); }
    // On an active object Awake and OnEnable run inside AddComponent, before the id can be set, so
    // they log as "r". Clearing the log here also drops entries from objects made earlier, so call
    // this before the steps being checked.
    Recorder* Make(const std::string& id, GameObject* go = nullptr) {
        if (!go) go = GameObject::Create(id);
        auto* r = go->AddComponent<Recorder>();
        r->id = id;
        g_log.clear();  // Awake/OnEnable of the default id are not interesting
        return r;
    }
};

TEST_F(LifecycleTest, AwakeAndEnableAtCreationStartBeforeFirstUpdate) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    r->id = "a";
    g_log.clear();
    // Waking happened inside AddComponent, but Start waits for the first tick, which leaves time
    // to change the id in between.
    FrameLoop::Tick();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    g_log.clear();
    FrameLoop::Tick();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsInTheNextStagePass) {
    Recorder* a = Make("a");
    bool made = false;
    a->onUpdate = [&](Recorder*) {
        if (made) return;
        made = true;
        auto* b = GameObject::Create("b")->AddComponent<Recorder>();
        b->id = "b";
    };
    FrameLoop::Tick();
    // b woke with the default id, then got Start before its first LateUpdate, but no Update this frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.Start", "a.Update", "r.Awake", "r.OnEnable", "b.Start",
                                               "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DisablingDuringAwakeSkipsEnableUntilActivated) {
    GameObject* go = GameObject::Create("a");
    auto* first = go->AddComponent<Recorder>();
    (void)first;
    g_log.clear();
    auto* r = GameObject::Create("b")->AddComponent<Recorder>();
    r->gameObject()->SetActive(false);
    g_log.clear();
    r->onAwake = [](Recorder* self) { self->gameObject()->SetActive(false); };
    // A fresh object whose Awake switches itself off gets no OnEnable.
    GameObject* c = GameObject::Create("c");
    // Deactivated before the component is added, so that Awake is held back until the id and the
    // onAwake hook are in place.
    c->SetActive(false);
    auto* rc = c->AddComponent<Recorder>();
    rc->id = "c";
    rc->onAwake = [](Recorder* self) { self->gameObject()->SetActive(false); };
    EXPECT_TRUE(g_log.empty()) << "inactive objects do not wake";
    // Activation runs Awake, whose hook switches the object off again, so OnEnable is skipped and
    // activeSelf ends up false.
    c->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.Awake"}));
    EXPECT_FALSE(c->activeSelf());
    g_log.clear();
    // The hook does not run a second time because Awake has already been called, so this time the
    // object stays active and gets its OnEnable.
    c->SetActive(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnEnable"})) << "Awake runs once";
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoEmpty) {
    Recorder* a = Make("a");
    GameObject* child = GameObject::Create("child", a->transform());
    Recorder* c = Make("c", child);
    // Taken while the objects are alive: after the tick the raw pointers dangle, and these handles
    // are what can still be asked.
    Ref<Recorder> ra = a, rc = c;
    Ref<GameObject> rgo = a->gameObject();
    // Destroying the parent takes the child with it. From this call on neither object gets another
    // step, so the expected list has no c.Update and no LateUpdate, although OnDisable and
    // OnDestroy wait for the end of the frame. Both objects are disabled before either is
    // destroyed.
    a->onUpdate = [](Recorder* self) { Destroy(self->gameObject()); };
    FrameLoop::Tick();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rgo);
    EXPECT_EQ(ra, nullptr);
    // Both objects ran their frame; disable and destroy callbacks came at the end.
    std::vector<std::string> expected{"a.Start", "c.Start", "a.Update", "a.OnDisable", "c.OnDisable", "a.OnDestroy",
                                      "c.OnDestroy"};
    EXPECT_EQ(g_log, expected);
}

TEST_F(LifecycleTest, DelayedDestroyUsesGameTime) {
    Recorder* a = Make("a");
    Ref<Recorder> ref = a;
    // The first frame after a reset adds no time, so the clock reads (n - 1) / 60 s after n
    // frames: about 0.067 s after five, short of the delay, and 0.1 s after seven.
    Destroy(a->gameObject(), 0.1f);
    FrameLoop::Step(5);  // 5/60 s
    EXPECT_TRUE(ref);
    FrameLoop::Step(2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateAndReenableCallsOnEnable) {
    Recorder* a = Make("a");
    FrameLoop::Tick();
    g_log.clear();
    a->SetEnabled(false);
    FrameLoop::Tick();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnDisable"}));
    g_log.clear();
    // Start is missing from the list below because it already ran in the first tick; enabling
    // again repeats OnEnable alone.
    a->SetEnabled(true);
    FrameLoop::Tick();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.OnEnable", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingAParentDisablesChildren) {
    Recorder* p = Make("p");
    Recorder* c = Make("c", GameObject::Create("c", p->transform()));
    p->gameObject()->SetActive(false);
    // The child's own flag stays true while its place in the hierarchy makes it inactive. That is
    // why activating the parent is enough to bring it back, and why Find, which passes over
    // inactive objects, misses it in between.
    EXPECT_FALSE(c->gameObject()->activeInHierarchy());
    EXPECT_TRUE(c->gameObject()->activeSelf());
    EXPECT_EQ(g_log, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    EXPECT_EQ(GameObject::Find("c"), nullptr);
    p->gameObject()->SetActive(true);
    EXPECT_EQ(GameObject::Find("c"), c->gameObject());
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndOthersStillRun) {
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    // The object that throws was made first, so its update comes before b's. The loop has to catch
    // the exception for b to be reached and for Tick to return normally.
    a->onUpdate = [](Recorder*) { throw std::runtime_error("boom"); };
    (void)b;
    FrameLoop::Tick();
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "b.Update"), g_log.end());
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    struct Fixed : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* f = GameObject::Create("f")->AddComponent<Fixed>();
    FrameLoop::Step(60);  // one second at 60 fps
    // About 50 fixed steps fit into one second, that is one per 0.02 s. The tolerance of one
    // covers the first frame, which adds no time, and rounding at the end.
    EXPECT_NEAR(f->steps, 50, 1);
    Time::SetTimeScale(0.0f);
    int before = f->steps;
    // With a time scale of zero, frames go on but game time stands still, so no further fixed step
    // falls due.
    FrameLoop::Step(30);
    EXPECT_EQ(f->steps, before);
}

TEST(TransformTest, HierarchyPlacementAndConversions) {
    FrameLoop::ResetRuntime();
    GameObject* parent = GameObject::Create("p");
    parent->transform()->SetPosition({10, 0, 0});
    // A turn of 90 degrees about y carries local +z to world +x, so the child's local (0, 0, 1)
    // lands at (10, 0, 0) + (1, 0, 0) = (11, 0, 0).
    parent->transform()->SetEulerAngles({0, 90, 0});
    GameObject* child = GameObject::Create("c", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    Vector3 world = child->transform()->position();
    EXPECT_NEAR(world.x, 11, 1e-4);
    EXPECT_NEAR(world.z, 0, 1e-4);
    EXPECT_NEAR(parent->transform()->forward().x, 1, 1e-4);
    Vector3 back = parent->transform()->InverseTransformPoint(world);
    EXPECT_NEAR(back.z, 1, 1e-4);
    // Reparent keeping the world placement.
    child->transform()->SetParent(nullptr, true);
    EXPECT_NEAR(child->transform()->position().x, 11, 1e-4);
    EXPECT_EQ(parent->transform()->childCount(), 0);
    // Passing false keeps the local numbers instead of the world placement. As a root the child's
    // local position equalled its world position, so x is still 11, now measured from the parent.
    child->transform()->SetParent(parent->transform(), false);
    EXPECT_NEAR(child->transform()->localPosition().x, 11, 1e-4);
    EXPECT_EQ(parent->transform()->Find("c"), child->transform());
    // No cycles.
    parent->transform()->SetParent(child->transform());
    EXPECT_EQ(parent->transform()->parent(), nullptr);
    // Converts angles to a quaternion and back; the three distinct values would expose a swapped
    // axis.
    Vector3 e = Quat::EulerAngles(Quat::Euler(30, 45, 10));
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
    FrameLoop::ResetRuntime();
}

// Components with some of the per-frame steps, logging "<id>.<step>".
template <bool Fixed, bool Plain, bool Late>
struct Stepper : Component {
    // Set after the component is added, which loses nothing because Stepper logs neither Awake nor
    // OnEnable.
    std::string id;
    void FixedUpdate() override {
        // A step that is switched off still has an override, but it merely forwards to the
        // Component version. The step test expects such a component not to be counted in that step
        // once the frames have run.
        if constexpr (Fixed) g_log.push_back(id + ".FixedUpdate");
        else Component::FixedUpdate();
    }
    void Update() override {
        if constexpr (Plain) g_log.push_back(id + ".Update");
        else Component::Update();
    }
    void LateUpdate() override {
        if constexpr (Late) g_log.push_back(id + ".LateUpdate");
        else Component::LateUpdate();
    }
};
template <bool F, bool U, bool L>
void AddStepper(const std::string& id) {
    GameObject::Create(id)->AddComponent<Stepper<F, U, L>>()->id = id;
}

TEST_F(LifecycleTest, StepsCallOnlyTheComponentsThatHaveThemInTheOrderTheyCame) {
    using Step = Lifecycle::Step;
    // Counts are compared as differences from these values, so components already registered
    // elsewhere do not disturb the result.
    const size_t before[] = {Lifecycle::componentsInStep(Step::FixedUpdate), Lifecycle::componentsInStep(Step::Update),
                             Lifecycle::componentsInStep(Step::LateUpdate)};
    AddStepper<false, true, false>("u1");
    AddStepper<false, false, false>("none");
    AddStepper<true, true, true>("all");
    AddStepper<false, false, true>("l1");
    AddStepper<true, false, false>("f1");
    AddStepper<false, true, false>("u2");
    struct Plain : Component {};  // a class with no steps of its own at all
    GameObject::Create("plain")->AddComponent<Plain>();
    // The fixed step now equals the frame time. The first frame adds no time, so it has no fixed
    // step, and the expected list gains its two FixedUpdate entries from frame 1 on.
    Time::SetFixedDeltaTime(1.0f / 60.0f);  // one fixed step a frame from the second frame on
    for (int frame = 0; frame < 3; ++frame) {
        g_log.clear();
        FrameLoop::Tick();
        std::vector<std::string> expected;
        if (frame > 0) expected = {"all.FixedUpdate", "f1.FixedUpdate"};
        // Within a step the order is that of creation (u1, all, u2), and the whole Update step
        // ends before LateUpdate begins.
        for (const char* s : {"u1.Update", "all.Update", "u2.Update", "all.LateUpdate", "l1.LateUpdate"}) expected.push_back(s);
        EXPECT_EQ(g_log, expected) << "frame " << frame;
    }
    // FixedUpdate belongs to "all" and "f1", Update to "u1", "all" and "u2", LateUpdate to "all"
    // and "l1". Neither "none" nor the plain component adds to a count.
    EXPECT_EQ(Lifecycle::componentsInStep(Step::FixedUpdate) - before[0], 2u);
    EXPECT_EQ(Lifecycle::componentsInStep(Step::Update) - before[1], 3u);
    EXPECT_EQ(Lifecycle::componentsInStep(Step::LateUpdate) - before[2], 2u);
}

TEST_F(LifecycleTest, ComponentRemovedDuringItsOwnStepIsLookedAtNoMore) {
    // Destroyed at once in its Update: the step must not read it again, and the others keep their turn.
    Recorder* a = Make("a");
    Recorder* b = Make("b");
    Recorder* c = Make("c");
    (void)c;
    // The component owns the function that is running here, so the lambda captures nothing and
    // does not touch self after destroying it.
    b->onUpdate = [](Recorder* self) { DestroyImmediate(self); };
    FrameLoop::Tick();
    // The second tick shows that a removal in mid-step costs the neighbours no turn: a and c reach
    // two updates, while b stays at one.
    FrameLoop::Tick();
    const auto count = [](const std::string& what) { return std::count(g_log.begin(), g_log.end(), what); };
    EXPECT_EQ(count("b.Update"), 1);
    EXPECT_EQ(count("b.LateUpdate"), 0);
    EXPECT_EQ(count("a.Update"), 2);
    EXPECT_EQ(count("c.Update"), 2);
    EXPECT_EQ(count("c.LateUpdate"), 2);
    (void)a;
}

}  // namespace
