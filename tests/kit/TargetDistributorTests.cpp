// Slots around a target go to the followers that want one, nearest first.
#include "KitTestSupport.h"

#include "kit/TargetDistributor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

using namespace engine;
using kit::TargetDistributor;

namespace {

class TargetDistributorTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        GameObject* player = GameObject::Create("Player");
        player->transform()->SetPosition({10, 0, 10});
        distributor = player->AddComponent<TargetDistributor>();
        // Four slots lie 90 degrees apart, counted from +Z towards +X.
        distributor->arcsCount = 4;  // forward, right, back, left
    }
    // The offset is taken from the player at (10, 0, 10), so a follower's direction and distance
    // can be read off its argument. With require false it is registered but asks for no slot.
    std::shared_ptr<TargetDistributor::TargetFollower> Follower(Vector3 offset, bool require = true) {
        auto f = distributor->RegisterNewFollower();
        f->requireSlot = require;
        f->requiredPoint = Vector3(10, 0, 10) + offset;
        return f;
    }
    TargetDistributor* distributor = nullptr;
};

TEST_F(TargetDistributorTest, SlotDirectionsAreEvenlySpaced) {
    EXPECT_NEAR(distributor->GetDirection(0).z, 1, 1e-6f);
    EXPECT_NEAR(distributor->GetDirection(1).x, 1, 1e-6f);
    EXPECT_NEAR(distributor->GetDirection(2).z, -1, 1e-6f);
    EXPECT_NEAR(distributor->GetDirection(3).x, -1, 1e-6f);
    // Indices past the last slot wrap: 5 with 4 slots is slot 1.
    EXPECT_NEAR(distributor->GetDirection(5).x, 1, 1e-6f);  // wraps
}

TEST_F(TargetDistributorTest, NearestFollowersGetTheSlotsFacingThem) {
    auto east = Follower({5, 0, 0});
    auto northFar = Follower({1, 0, 9});
    auto northNear = Follower({-1, 0, 3});
    auto idle = Follower({0, 0, -2}, false);
    EXPECT_EQ(idle->distributor.get(), distributor);
    // Distances decide the order: the near one at about 3.2 takes slot 0, the east one at 5 takes
    // slot 1, and the far one at about 9.1 finds its favourite gone and gets slot 2 or 3.
    distributor->AssignSlots();
    EXPECT_EQ(east->assignedSlot, 1);
    EXPECT_EQ(northNear->assignedSlot, 0);   // nearer, so it gets the slot facing north
    EXPECT_NE(northFar->assignedSlot, 0);    // the far one takes the next best free slot
    EXPECT_GE(northFar->assignedSlot, 0);
    EXPECT_EQ(idle->assignedSlot, -1);

    // Keeps its slot while it stays free, even after moving a little.
    const int kept = northFar->assignedSlot;
    northFar->requiredPoint += Vector3(0.5f, 0, 0);
    distributor->AssignSlots();
    EXPECT_EQ(northFar->assignedSlot, kept);
}

TEST_F(TargetDistributorTest, MoreFollowersThanSlotsLeavesTheFarthestWithout) {
    std::vector<std::shared_ptr<TargetDistributor::TargetFollower>> fs;
    // Five followers stand in a row to the east at distances 1 to 5 and all face slot 1, so three
    // of them have to make do with other directions and the one at 5 gets nothing.
    for (int i = 0; i < 5; ++i) fs.push_back(Follower({static_cast<float>(i + 1), 0, 0}));
    distributor->AssignSlots();
    std::set<int> slots;
    for (int i = 0; i < 4; ++i) slots.insert(fs[i]->assignedSlot);
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(fs[4]->assignedSlot, -1);

    // Unregistering clears the handle at once, without waiting for the next assignment, and frees
    // a slot for the follower that had none.
    distributor->UnregisterFollower(fs[0]);
    EXPECT_EQ(fs[0]->assignedSlot, -1);
    EXPECT_EQ(fs[0]->distributor.get(), nullptr);
    distributor->AssignSlots();
    EXPECT_GE(fs[4]->assignedSlot, 0);
    EXPECT_EQ(distributor->followerCount(), 4);

    // Assignment also happens by itself once a frame.
    fs[4]->requireSlot = false;
    // No call to AssignSlots here: the frame itself has to take the slot from a follower that
    // stopped asking.
    FrameLoop::Tick();
    EXPECT_EQ(fs[4]->assignedSlot, -1);
}

TEST_F(TargetDistributorTest, HandlesOutliveTheirDistributor) {
    auto f = Follower({1, 0, 0});
    distributor->AssignSlots();
    // The test still holds the shared handle when its distributor dies, so the handle must lose
    // both its pointer and its slot instead of keeping stale ones.
    Destroy(distributor->gameObject());
    FrameLoop::Tick();
    EXPECT_EQ(f->distributor.get(), nullptr);
    EXPECT_EQ(f->assignedSlot, -1);
}

}  // namespace
