/*
 * Checks a slot that publishes a single current instance of a component or interface and reads
 * empty once that object is destroyed. Store claims its static slot in Awake and clears it in
 * OnDestroy, so creating and destroying game objects drives that slot through the engine's
 * callbacks. The other tests use local slots and call Set, Clear and Claim by hand. The fixture
 * resets the runtime before and after each test because the static slot outlives a single one.
 */
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstanceSlot.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
class Store : public Component {
public:
    static inline InstanceSlot<Store> Instance;
    // True when Claim refused this store because another one already held the slot.
    bool duplicate = false;
    void Awake() override { duplicate = !Instance.Claim(this); }
    void OnDestroy() override { Instance.Clear(this); }
};

class Hud {
public:
    virtual ~Hud() = default;
    virtual int shown() const = 0;
};

class HudComponent : public Component, public Hud {
public:
    int shown() const override { return 3; }
};

class InstanceSlotTest : public ::testing::Test {
protected:
    void SetUp() override { FrameLoop::ResetRuntime(); }
    void TearDown() override { FrameLoop::ResetRuntime(); }
};

TEST_F(InstanceSlotTest, FirstClaimHoldsAndADestroyedInstanceReadsEmpty) {
    auto* first = GameObject::Create("a")->AddComponent<Store>();
    auto* second = GameObject::Create("b")->AddComponent<Store>();
    EXPECT_FALSE(first->duplicate);
    EXPECT_TRUE(second->duplicate);
    EXPECT_EQ(Store::Instance.get(), first);
    EXPECT_TRUE(Store::Instance.Is(first));
    EXPECT_FALSE(Store::Instance.Is(second));

    DestroyImmediate(second->gameObject());  // a duplicate going away leaves the holder
    EXPECT_EQ(Store::Instance.get(), first);
    DestroyImmediate(first->gameObject());
    EXPECT_FALSE(Store::Instance);
    EXPECT_EQ(Store::Instance.get(), nullptr);
}

TEST_F(InstanceSlotTest, AnOlderInstanceGoingAwayDoesNotClearANewerOne) {
    // Separate from Store::Instance, which the older store has already claimed in its Awake.
    InstanceSlot<Store> slot;
    auto* older = GameObject::Create("older")->AddComponent<Store>();
    auto* newer = GameObject::Create("newer")->AddComponent<Store>();
    slot.Set(older);
    slot.Set(newer);
    slot.Clear(older);
    EXPECT_EQ(slot.get(), newer);
    slot.Clear(newer);
    EXPECT_EQ(slot.get(), nullptr);
    slot.Set(nullptr);
    EXPECT_FALSE(slot);
}

TEST_F(InstanceSlotTest, StaysEmptyWhenTheObjectIsDestroyedWithoutClearing) {
    // Even a holder that forgets to clear (or a destroy without OnDestroy, as for
    // objects that never woke) leaves no stale pointer behind.
    InstanceSlot<Store> slot;
    // Store's OnDestroy clears the static slot, not this local one, so the local slot has to
    // notice the destruction by itself.
    GameObject* go = GameObject::Create("forgetful");
    slot.Set(go->AddComponent<Store>());
    Destroy(go);
    EXPECT_TRUE(slot);  // destruction waits for the end of the frame
    FrameLoop::Tick();
    EXPECT_FALSE(slot);
    EXPECT_TRUE(slot.Claim(GameObject::Create("next")->AddComponent<Store>()));
}

TEST_F(InstanceSlotTest, AnInterfaceSlotWatchesTheObjectBehindIt) {
    // Hud is not a Component, so the slot has to find the engine object through the object's
    // actual type, here HudComponent.
    InstanceSlot<Hud> slot;
    auto* hud = GameObject::Create("hud")->AddComponent<HudComponent>();
    slot.Set(hud);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->shown(), 3);
    DestroyImmediate(hud->gameObject());
    EXPECT_EQ(slot.get(), nullptr);

    struct Loose : Hud {
        int shown() const override { return 0; }
    } loose;
    slot.Set(&loose);  // not an engine object: nothing to watch, so nothing is published
    EXPECT_FALSE(slot);
}

}  // namespace
