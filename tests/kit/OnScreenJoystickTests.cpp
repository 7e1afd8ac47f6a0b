// The fixed stick turns touches into -1..1 values, with dead zone and finger ownership.
#include "KitTestSupport.h"

#include "kit/OnScreenJoystick.h"

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

class OnScreenJoystickTest : public KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        // The screen gets a fixed size, so the touch positions in the tests mean the same place on
        // every machine.
        Screen::NotifySize(800, 600);
        GameObject* canvas = ui::CreateUiObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        GameObject* bg = ui::CreateUiObject("Stick", canvas->transform());
        auto* rect = bg->GetComponent<ui::RectTransform>();
        // Both anchors sit in the canvas corner at the origin, so anchoredPosition counts from
        // there and can be compared with touch positions directly.
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->anchoredPosition = {150, 150};  // centre of a 200 x 200 stick at (150, 150)
        rect->sizeDelta = {200, 200};
        stick = bg->AddComponent<kit::OnScreenJoystick>();
        GameObject* knob = ui::CreateUiObject("Handle", bg->transform());
        stick->handle = knob->GetComponent<ui::RectTransform>();
    }
    ui::PointerEventData Finger(int id, Vector2 at) {
        ui::PointerEventData e;
        e.pointerId = id;
        e.position = at;
        return e;
    }
    kit::OnScreenJoystick* stick = nullptr;
};

TEST_F(OnScreenJoystickTest, DragGivesClampedValuesAndReleaseCentres) {
    auto down = Finger(0, {150, 150});
    stick->OnPointerDown(down);
    EXPECT_TRUE(stick->pressed());
    EXPECT_FLOAT_EQ(stick->Horizontal(), 0);
    auto drag = Finger(0, {200, 150});
    stick->OnDrag(drag);
    // 50 units right of the centre over a radius of 100 (half of the 200 width) gives 0.5, and the
    // handle moves by the same 50.
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
    EXPECT_NEAR(stick->Vertical(), 0.0f, 1e-4f);
    EXPECT_NEAR(stick->handle->anchoredPosition.x, 50, 1e-3f);
    auto far = Finger(0, {150, 450});  // beyond the rim: clamped to length 1
    stick->OnDrag(far);
    EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-4f);

    auto other = Finger(1, {100, 150});  // a second finger does not steal the stick
    stick->OnDrag(other);
    // Neither the drag nor the release of finger 1 counts, because finger 0 went down first; the
    // value stays at the 1 of its last drag.
    stick->OnPointerUp(other);
    EXPECT_NEAR(stick->Vertical(), 1.0f, 1e-4f);

    auto up = Finger(0, {150, 450});
    stick->OnPointerUp(up);
    EXPECT_FALSE(stick->pressed());
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    EXPECT_EQ(stick->handle->anchoredPosition, Vector2(0, 0));
}

TEST_F(OnScreenJoystickTest, DeadZoneAndAxisOptions) {
    stick->deadZone = 0.2f;
    stick->PointAt({165, 150});  // 0.15: inside the dead zone
    EXPECT_EQ(stick->Direction(), Vector2(0, 0));
    stick->PointAt({180, 180});
    // 30 / 100 = 0.3 on each axis, a length of about 0.42 and so outside the dead zone. The value
    // is not rescaled to start from 0 at the zone's edge.
    EXPECT_NEAR(stick->Horizontal(), 0.3f, 1e-4f);
    stick->axisOptions = kit::AxisOptions::Horizontal;
    stick->PointAt({180, 250});
    // The offset is (0.3, 1.0), slightly longer than 1. The vertical part has to go before the
    // length is clamped, or the horizontal value would shrink to about 0.29.
    EXPECT_NEAR(stick->Horizontal(), 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(stick->Vertical(), 0);
}

}  // namespace
