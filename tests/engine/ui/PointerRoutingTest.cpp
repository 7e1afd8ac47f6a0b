/*
 * Checks which object the pointer reaches and which events it then receives. The first tests ask
 * ObjectAt about single points while varying sorting, enabled state, rotation, scale and clipping.
 * The later ones send whole clicks, drags and touches and compare the handler calls, either as one
 * ordered string in the shared log or as ClickCounter totals. Where a test reuses the log for a
 * second gesture, it clears it first so that each string covers one gesture.
 */
#include "UiTestScene.h"

#include "engine/ui/CanvasGroup.h"

using namespace uitest;

namespace {
class UiPointerRouting : public UiScene {};

TEST_F(UiPointerRouting, TopmostGraphicByCanvasOrderThenDrawOrder) {
    Canvas* low = MakeCanvas("Low", 0);
    Canvas* high = MakeCanvas("High", 5);
    Image* under = MakeImage("Under", low->transform(), 100, 100, 400, 400);
    Image* over = MakeImage("Over", high->transform(), 200, 200, 400, 400);
    // Under covers 100 to 500 on both axes, Over 200 to 600 and Sibling 150 to 250. So (300, 300)
    // lies in Under and Over only, while (160, 160) lies in Under and Sibling.
    Image* sibling = MakeImage("Sibling", low->transform(), 150, 150, 100, 100);

    struct Case { Vector2 point; GameObject* expected; };
    for (Case c : {Case{{300, 300}, over->gameObject()}, Case{{120, 120}, under->gameObject()},
                   Case{{160, 160}, sibling->gameObject()},  // later sibling on top of its elder
                   Case{{700, 700}, nullptr}, Case{{550, 550}, over->gameObject()}}) {
        EXPECT_EQ(events->ObjectAt(c.point), c.expected) << c.point.x << "," << c.point.y;
    }
    // Changing the sorting order swaps them.
    high->sortingOrder = -1;
    EXPECT_EQ(events->ObjectAt({300, 300}), under->gameObject());
    // Equal orders: the canvas enabled later draws on top, so it is hit first.
    high->sortingOrder = 0;
    EXPECT_EQ(events->ObjectAt({300, 300}), over->gameObject());
    // Hits are listed topmost first. Sibling ends at 250, so just the two large images are found
    // here.
    auto hits = events->RaycastAll({300, 300});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].gameObject.get(), under->gameObject());
}

// Each block switches off one thing that lets the front image take the pointer, expects the image
// behind to be hit, then switches it back on so that the next block tests its own cause alone.
TEST_F(UiPointerRouting, DisabledInactiveNonTargetAndNonBlockingGraphicsLetThePointerThrough) {
    Canvas* back = MakeCanvas("Back", 0);
    Canvas* front = MakeCanvas("Front", 1);
    Image* below = MakeImage("Below", back->transform(), 0, 0, 1000, 1000);
    Image* top = MakeImage("Top", front->transform(), 0, 0, 1000, 1000);
    const Vector2 p{500, 500};
    // Fatal on failure: unless the front image is hit to begin with, falling through to the back
    // one proves nothing.
    ASSERT_EQ(events->ObjectAt(p), top->gameObject());

    top->raycastTarget = false;
    EXPECT_EQ(events->ObjectAt(p), below->gameObject());
    top->raycastTarget = true;

    top->SetEnabled(false);
    EXPECT_EQ(events->ObjectAt(p), below->gameObject());
    top->SetEnabled(true);

    top->gameObject()->SetActive(false);
    EXPECT_EQ(events->ObjectAt(p), below->gameObject());
    top->gameObject()->SetActive(true);

    // The group sits on the canvas object, not on the image, so this also shows that the setting
    // reaches down to descendants.
    auto* group = front->gameObject()->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_EQ(events->ObjectAt(p), below->gameObject());
    group->blocksRaycasts = true;

    // A canvas with no raycaster does not take the pointer at all.
    front->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(events->ObjectAt(p), below->gameObject());
    front->GetComponent<GraphicRaycaster>()->SetEnabled(true);

    // A disabled canvas neither.
    front->SetEnabled(false);
    EXPECT_EQ(events->ObjectAt(p), below->gameObject());
}

TEST_F(UiPointerRouting, RotatedScaledAndClippedElementsHitWhereTheyAreDrawn) {
    Canvas* c = MakeCanvas("C", 0);
    GameObject* bar = CreateUiObject("Bar", c->transform());  // 400 x 40, centred
    bar->GetComponent<RectTransform>()->sizeDelta = {400, 40};
    bar->AddComponent<Image>();
    bar->transform()->SetLocalRotation(Quat::Euler(0, 0, 90));  // now standing upright
    const Vector2 centre{960, 540};
    // Upright, the bar spans x 940 to 980 and y 340 to 740. A point 150 above the centre is now
    // inside, and one 150 to the right, which the unrotated bar would contain, is outside.
    EXPECT_EQ(events->ObjectAt(centre + Vector2(0, 150)), bar);
    EXPECT_EQ(events->ObjectAt(centre + Vector2(150, 0)), nullptr);
    bar->transform()->SetLocalRotation(Quat::identity());
    bar->transform()->SetLocalScale({0.5f, 1, 1});
    // Half scale leaves 100 on either side of the centre, so 90 hits and 110 misses.
    EXPECT_EQ(events->ObjectAt(centre + Vector2(90, 0)), bar);
    EXPECT_EQ(events->ObjectAt(centre + Vector2(110, 0)), nullptr);
    // Turned away from the screen: not hit.
    bar->transform()->SetLocalRotation(Quat::Euler(0, 180, 0));
    EXPECT_EQ(events->ObjectAt(centre), nullptr);
    bar->transform()->SetLocalRotation(Quat::identity());
    bar->transform()->SetLocalScale({1, 1, 1});

    // A RectMask2D clips hits to its rectangle.
    GameObject* mask = MakeRect("Mask", c->transform(), 0, 0, 100, 100);
    mask->AddComponent<RectMask2D>();
    Image* inside = MakeImage("Inside", mask->transform(), 50, 50, 200, 200);
    // The image reaches from 50 to 250 but the mask ends at 100. (150, 150) is inside the image
    // and still misses.
    EXPECT_EQ(events->ObjectAt({75, 75}), inside->gameObject());
    EXPECT_EQ(events->ObjectAt({150, 150}), nullptr);
}

TEST_F(UiPointerRouting, EventsOfAClickGoToTheHandlerOrItsParent) {
    Canvas* c = MakeCanvas("C", 0);
    GameObject* panel = MakeRect("Panel", c->transform(), 0, 0, 600, 600);
    // The panel has handlers but no graphic, the icon a graphic but no handlers. A hit on the icon
    // has to climb to the panel for anything to be logged.
    panel->AddComponent<Recorder>()->log = &log;
    Image* icon = MakeImage("Icon", panel->transform(), 100, 100, 100, 100);  // no handlers of its own
    (void)icon;

    events->Click(Vector2(150, 150));
    EXPECT_EQ(Join(log), "Panel:enter Panel:down Panel:initdrag Panel:up Panel:click");
    log.clear();
    events->PointerMove({1500, 900});
    EXPECT_EQ(Join(log), "Panel:exit");
    log.clear();
    // Pressed on it, released elsewhere: up but no click.
    events->PointerDown({150, 150});
    // The release is still delivered to the panel because it took the press. The click is dropped
    // since the pointer is no longer over it, and the exit comes after the up.
    events->PointerUp({1500, 900});
    EXPECT_EQ(Join(log), "Panel:enter Panel:down Panel:initdrag Panel:up Panel:exit");
}

TEST_F(UiPointerRouting, DragThenDrop) {
    Canvas* c = MakeCanvas("C", 0);
    Image* source = MakeImage("Source", c->transform(), 0, 0, 200, 200);
    source->gameObject()->AddComponent<Recorder>()->log = &log;
    Image* target = MakeImage("Target", c->transform(), 600, 0, 200, 200);
    auto* targetCounter = target->gameObject()->AddComponent<ClickCounter>();

    // The source ends at x 200 and the target spans 600 to 800, so the pointer leaves the one and
    // is released over the other.
    events->Drag({100, 100}, {700, 100}, 4);
    // The comparison with rfind at position 0 tests how the log starts. The number of drag events
    // after that is left open.
    std::string s = Join(log);
    // Leaving the source while dragging it sends it an exit; the drag goes on.
    EXPECT_EQ(s.rfind("Source:enter Source:down Source:initdrag Source:exit Source:begindrag Source:drag", 0), 0u) << s;
    EXPECT_NE(s.find("Source:up"), std::string::npos);
    EXPECT_EQ(s.find("Source:click"), std::string::npos) << s;
    // The target gets the drop without a click, as the press did not begin on it.
    EXPECT_EQ(targetCounter->drops, 1);
    EXPECT_EQ(targetCounter->clicks, 0);
    EXPECT_EQ(s.substr(s.size() - std::string("Source:enddrag").size()), "Source:enddrag");

    // Moving less than the drag threshold is still a click, not a drag.
    log.clear();
    // Moves 4 across and 3 up, a distance of 5, and stays well inside the source.
    events->Drag({100, 100}, {104, 103}, 2);
    s = Join(log);
    EXPECT_NE(s.find("Source:click"), std::string::npos) << s;
    EXPECT_EQ(s.find("begindrag"), std::string::npos) << s;
}

TEST_F(UiPointerRouting, TouchesAreSeparatePointersAndLiftingEndsHover) {
    Canvas* c = MakeCanvas("C", 0);
    MakeImage("A", c->transform(), 0, 0, 100, 100)->gameObject()->AddComponent<Recorder>()->log = &log;
    MakeImage("B", c->transform(), 500, 0, 100, 100)->gameObject()->AddComponent<Recorder>()->log = &log;
    // Both touches are down at once before either lifts. Each id must remember its own pressed
    // object, or lifting the first would disturb the second one's click.
    events->ProcessPointer(0, {50, 50}, true);
    events->ProcessPointer(1, {550, 50}, true);
    events->EndPointer(0);
    events->EndPointer(1);
    // Lifting a touch sends up and click, then an exit, because a lifted finger no longer hovers
    // over anything.
    EXPECT_EQ(Join(log), "A:enter A:down A:initdrag B:enter B:down B:initdrag A:up A:click A:exit B:up B:click B:exit");
    EXPECT_FALSE(events->IsPointerOverGameObject(0));
}

TEST_F(UiPointerRouting, ClickByObjectReportsWhetherTheObjectTookIt) {
    Canvas* c = MakeCanvas("C", 0);
    Image* a = MakeImage("A", c->transform(), 0, 0, 100, 100);
    auto* counter = a->gameObject()->AddComponent<ClickCounter>();
    EXPECT_TRUE(events->Click(a->gameObject()));
    EXPECT_EQ(counter->clicks, 1);
    // A later sibling with the same rectangle takes the hit, so clicking by object goes through
    // the same hit test as a real pointer and does not call the handler directly.
    Image* cover = MakeImage("Cover", c->transform(), 0, 0, 100, 100);
    EXPECT_FALSE(events->Click(a->gameObject()));
    EXPECT_EQ(counter->clicks, 1);
    // With the cover gone, the object's own inactive state is the one reason left for the click to
    // fail.
    cover->gameObject()->SetActive(false);
    a->gameObject()->SetActive(false);
    EXPECT_FALSE(events->Click(a->gameObject()));
}

TEST_F(UiPointerRouting, HandlersThatDestroyOrHideTheirObjectDoNotBreakRouting) {
    Canvas* c = MakeCanvas("C", 0);
    Image* a = MakeImage("A", c->transform(), 0, 0, 100, 100);
    struct Closer : Component, IPointerClickHandler {
        // Hiding takes effect at once, while destruction waits for the end of the frame. That is
        // why activeSelf can still be read on the object after the click.
        void OnPointerClick(PointerEventData&) override { gameObject()->SetActive(false); Destroy(gameObject()); }
    };
    a->gameObject()->AddComponent<Closer>();
    events->Click(Vector2(50, 50));
    EXPECT_FALSE(a->gameObject()->activeSelf());
    FrameLoop::Tick();  // destroyed at the end of the frame
    // A second click on the emptied spot must not reach the destroyed object through anything
    // remembered from the first.
    events->Click(Vector2(50, 50));
    EXPECT_EQ(events->ObjectAt({50, 50}), nullptr);
}

}  // namespace
