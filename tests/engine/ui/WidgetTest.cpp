/*
 * Drives buttons, sliders, filled images, toggles and dropdowns through the event system and
 * checks both their state and what their listeners hear. The tests share one canvas, built on top
 * of the base scene, and place widgets on it at known coordinates so that a pointer position can
 * be worked out from the numbers. Most checks come straight after the input, without running a
 * frame, so they also pin down that widgets react at once. Within a test the steps build on each
 * other: counters, selection and values carry over from one block to the next.
 */
#include "UiTestScene.h"

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace uitest;

namespace {

class UiWidgets : public UiScene {
protected:
    void SetUp() override {
        // The base SetUp has to run first: it resets the runtime, and a canvas made earlier would
        // belong to the old one.
        UiScene::SetUp();
        canvas = MakeCanvas("Canvas", 0);
    }
    Button* MakeButton(const std::string& name, float x, float y) {
        // The button goes on the same object as its image, and each one is 200 by 60 units, which
        // the pointer positions in the tests rely on.
        Image* img = MakeImage(name, canvas->transform(), x, y, 200, 60);
        return img->gameObject()->AddComponent<Button>();
    }
    Canvas* canvas = nullptr;
};

// A target of (object, method) listeners.
struct Counter : Component {
    int hits = 0;
    void Hit() { ++hits; }
};

TEST_F(UiWidgets, ButtonListenersAddRemoveAndRemoveAll) {
    Button* b = MakeButton("Play", 100, 100);
    int a = 0, c = 0;
    // Lambdas have no identity to compare, so the returned id is the handle for removing this one.
    // The listener on the counter needs no id, as the object and method name it.
    ListenerId idA = b->onClick.AddListener([&] { ++a; });
    b->onClick.AddListener([&] { ++c; });
    auto* counter = GameObject::Create("Target")->AddComponent<Counter>();
    b->onClick.AddListener(counter, &Counter::Hit);
    EXPECT_EQ(b->onClick.GetListenerCount(), 3u);

    EXPECT_TRUE(events->Click(b->gameObject()));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(counter->hits, 1);

    b->onClick.RemoveListener(idA);
    b->onClick.RemoveListener(counter, &Counter::Hit);
    events->Click(b->gameObject());
    EXPECT_EQ(a, 1);
    // Only the second lambda is still attached, so it alone moves on from 1 to 2.
    EXPECT_EQ(c, 2);
    EXPECT_EQ(counter->hits, 1);

    b->onClick.RemoveAllListeners();
    EXPECT_EQ(b->onClick.GetListenerCount(), 0u);
    events->Click(b->gameObject());
    EXPECT_EQ(c, 2);

    // Replacing the handlers from inside a click (as page buttons do) is safe.
    int replaced = 0;
    // The outer listener swaps itself for the inner one. The first click runs only the outer one,
    // so a listener added during a call waits for the next click, and replaced goes from 0 to 1 on
    // the second.
    b->onClick.AddListener([&] {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([&] { ++replaced; });
    });
    events->Click(b->gameObject());
    EXPECT_EQ(replaced, 0);
    events->Click(b->gameObject());
    EXPECT_EQ(replaced, 1);
}

TEST_F(UiWidgets, ButtonsThatAreNotInteractableDoNotClick) {
    Button* b = MakeButton("Buy", 100, 100);
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    b->SetInteractable(false);
    events->Click(b->gameObject());
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Disabled);
    b->SetInteractable(true);
    // The button itself is interactable again here, so the click is now blocked by the group on
    // its parent canvas alone.
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    events->Click(b->gameObject());
    EXPECT_EQ(clicks, 0);
    group->interactable = true;
    events->Click(b->gameObject());
    EXPECT_EQ(clicks, 1);
    // A listener destroyed with its owner is skipped.
    GameObject* owner = GameObject::Create("Owner");
    // The large step makes a wrong call easy to tell: clicks goes from 1 to 2 through the first
    // listener, and would reach 102 if the destroyed owner's listener ran as well.
    b->onClick.AddListener(owner, [&] { clicks += 100; });
    DestroyImmediate(owner);
    events->Click(b->gameObject());
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiWidgets, ButtonTintFollowsItsState) {
    Button* b = MakeButton("Tinted", 100, 100);
    Graphic* g = b->targetGraphic.get();
    ASSERT_NE(g, nullptr);
    // No frame is run in this test, so the tint must reach its target at once instead of fading
    // towards it.
    b->colors.fadeDuration = 0;
    // The button covers 100 to 300 by 100 to 160, so (150, 120) lies inside it.
    events->PointerDown({150, 120});
    EXPECT_EQ(g->tint(), b->colors.pressedColor);
    events->PointerUp({150, 120});
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Selected);
    events->Click(Vector2(1500, 900));  // clicking nothing deselects
    // Selection and hovering are separate, so the pointer is also moved off the button before the
    // normal colour is expected.
    events->PointerMove({1500, 900});
    EXPECT_EQ(g->tint(), b->colors.normalColor);
    b->SetInteractable(false);
    EXPECT_EQ(g->tint(), b->colors.disabledColor);
}

TEST_F(UiWidgets, SliderValuesClampRoundAndNotifyOnChange) {
    GameObject* go = MakeRect("Slider", canvas->transform(), 100, 100, 400, 40);
    auto* s = go->AddComponent<Slider>();
    GameObject* fillArea = CreateUiObject("Fill Area", go->transform());
    auto* fa = fillArea->GetComponent<RectTransform>();
    // The fill area stretches over the whole slider and the fill has no extra size, so the fill's
    // anchors alone decide how much of the track it covers.
    fa->anchorMin = {0, 0};
    fa->anchorMax = {1, 1};
    fa->sizeDelta = {0, 0};
    GameObject* fill = CreateUiObject("Fill", fillArea->transform());
    fill->AddComponent<Image>();
    fill->GetComponent<RectTransform>()->sizeDelta = {0, 0};
    s->fillRect = fill->GetComponent<RectTransform>();

    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    struct Case { float set; float expected; };
    // The cases run on one slider, each starting from the value the last one left, so their order
    // has a part in which calls end up in seen.
    for (Case c : {Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{-3.0f, 0.0f}, Case{NAN, 0.0f}}) {
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.expected) << c.set;
    }
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.0f, 0.0f}));  // NaN gave 0 again: no change, no call
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 0.0f);
    s->SetValueWithoutNotify(0.5f);
    EXPECT_EQ(seen.size(), 3u);
    // The fill follows a silent change too: half the range puts its right anchor at 0.5 although
    // no listener was called.
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 0.5f);

    s->minValue = 0;
    s->maxValue = 20;
    s->wholeNumbers = true;
    s->SetValue(7.4f);
    EXPECT_FLOAT_EQ(s->value(), 7.0f);
    // 7.4 was rounded to 7, and 7 of a range of 0 to 20 is 0.35.
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.35f);
    s->SetNormalizedValue(1.0f);
    EXPECT_FLOAT_EQ(s->value(), 20.0f);

    // Pressing along the slider picks the value under the pointer; dragging follows it.
    s->wholeNumbers = false;
    s->maxValue = 1;
    // The track runs from x 100 to x 500, so a quarter along is x 200 and three quarters is x 400.
    events->PointerDown({100 + 400 * 0.25f, 120});
    EXPECT_NEAR(s->value(), 0.25f, 1e-3f);
    events->PointerMove({100 + 400 * 0.75f, 120});
    EXPECT_NEAR(s->value(), 0.75f, 1e-3f);
    events->PointerMove({900, 120});  // past the end
    EXPECT_FLOAT_EQ(s->value(), 1.0f);
    events->PointerUp({900, 120});
    s->direction = Slider::Direction::RightToLeft;
    // The same point at x 200 now counts from the right end: 300 of 400 units, so 0.75. The fill
    // then spans the anchors 0.25 to 1, which is why its left anchor is the one checked.
    events->Click(Vector2(100 + 400 * 0.25f, 120));
    EXPECT_NEAR(s->value(), 0.75f, 1e-3f);
    EXPECT_NEAR(s->fillRect->anchorMin.x, 0.25f, 1e-3f);
}

TEST_F(UiWidgets, FilledImageAmountsAndTheirGeometry) {
    Image* img = MakeImage("Bar", canvas->transform(), 0, 0, 200, 100);
    img->type = Image::Type::Filled;
    for (float bad : {-1.0f, 2.0f, NAN}) {
        img->SetFillAmount(bad);
        // Comparisons with NaN are false, so this pair also fails if NaN itself were stored as the
        // amount.
        EXPECT_GE(img->fillAmount(), 0.0f);
        EXPECT_LE(img->fillAmount(), 1.0f);
    }
    // Measures the share of the rectangle that the mesh covers by adding up its triangles. A
    // horizontal fill of 0.3 gives 60 by 100, or 6000 of 20000, so 0.3.
    auto area = [&](float amount) {
        img->SetFillAmount(amount);
        UiMesh mesh;
        Rect r(0, 0, 200, 100);
        img->PopulateMesh(mesh, r, MeshContext{});
        float sum = 0;
        const auto& v = mesh.vertices();
        const auto& idx = mesh.indices();
        // Indices come in threes. Testing i + 2 against the size also handles an empty mesh, where
        // subtracting from an unsigned size would wrap around.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            Vector2 a = v[idx[i]].position, b = v[idx[i + 1]].position, c = v[idx[i + 2]].position;
            // Half the cross product of two edges is the triangle's area; the absolute value makes
            // the winding order irrelevant.
            sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        return sum / (200.0f * 100.0f);
    };
    struct Case { Image::FillMethod method; int origin; float amount; float expectedArea; };
    // Radial amounts are ones where angle and area agree. In a 200 by 100 rectangle a quarter turn
    // from the middle of a side covers 100 by 50, a quarter of the whole, but in general an amount
    // of turn is not the same share of area.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.3f, 0.3f}, {Image::FillMethod::Horizontal, 1, 0.3f, 0.3f},
        {Image::FillMethod::Vertical, 0, 0.6f, 0.6f},   {Image::FillMethod::Radial360, 0, 0.5f, 0.5f},
        {Image::FillMethod::Radial360, 2, 0.25f, 0.25f}, {Image::FillMethod::Radial360, 0, 1.0f, 1.0f},
        {Image::FillMethod::Radial180, 0, 0.5f, 0.5f},  {Image::FillMethod::Radial90, 0, 1.0f, 1.0f},
        {Image::FillMethod::Radial360, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        EXPECT_NEAR(area(c.amount), c.expectedArea, 1e-3f) << static_cast<int>(c.method) << " " << c.amount;
    }
    // Horizontal from the right covers the right part.
    img->fillMethod = Image::FillMethod::Horizontal;
    // The area is the same from either side, so the side is checked by position: a quarter of 200
    // is 50, which leaves nothing left of 150.
    img->fillOrigin = 1;
    img->SetFillAmount(0.25f);
    UiMesh mesh;
    img->PopulateMesh(mesh, Rect(0, 0, 200, 100), MeshContext{});
    for (const auto& v : mesh.vertices()) EXPECT_GE(v.position.x, 150 - 1e-3f);
}

TEST_F(UiWidgets, ToggleFlipsAndGroupsKeepOneOn) {
    auto make = [&](const std::string& n, float x) {
        return MakeImage(n, canvas->transform(), x, 0, 50, 50)->gameObject()->AddComponent<Toggle>();
    };
    Toggle* a = make("A", 0);
    Toggle* b = make("B", 100);
    std::vector<bool> changes;
    a->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    // A new toggle starts on, so the first click turns it off and the listener hears false before
    // true.
    events->Click(a->gameObject());
    EXPECT_FALSE(a->isOn());
    events->Click(a->gameObject());
    EXPECT_TRUE(a->isOn());
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));

    auto* group = GameObject::Create("Group")->AddComponent<ToggleGroup>();
    a->SetGroup(group);
    b->SetGroup(group);  // b was on too: joining turns a off
    EXPECT_FALSE(a->isOn());
    EXPECT_TRUE(b->isOn());
    events->Click(a->gameObject());
    EXPECT_TRUE(a->isOn());
    EXPECT_FALSE(b->isOn());
    events->Click(a->gameObject());  // the last one on cannot be switched off
    EXPECT_TRUE(a->isOn());
    group->allowSwitchOff = true;
    // With switching off allowed, a click on the lit toggle leaves the group with none on, instead
    // of being refused.
    events->Click(a->gameObject());
    EXPECT_FALSE(a->isOn());
}

TEST_F(UiWidgets, DropdownOpensPicksAndCloses) {
    Image* face = MakeImage("Quality", canvas->transform(), 100, 800, 300, 50);
    auto* dd = face->gameObject()->AddComponent<Dropdown>();
    GameObject* caption = CreateUiObject("Label", face->transform());
    dd->captionText = caption->AddComponent<Text>();
    dd->AddOptions({"Low", "Medium", "High"});
    // The first options added give the caption the text of option 0, without anything being
    // picked.
    EXPECT_EQ(dd->captionText->text, "Low");
    std::vector<int> picked;
    dd->onValueChanged.AddListener([&](int v) { picked.push_back(v); });

    EXPECT_TRUE(events->Click(dd->gameObject()));
    // An assertion that stops the test, because the next line reads the open list.
    ASSERT_TRUE(dd->isShown());
    // Children are counted from zero like the options, so child 2 is the third option and picking
    // it makes the value 2.
    Transform* item2 = dd->listObject()->transform()->GetChild(2);
    EXPECT_EQ(item2->gameObject()->name(), "Item 2: High");
    EXPECT_TRUE(events->Click(item2->gameObject()));
    EXPECT_FALSE(dd->isShown());
    EXPECT_EQ(dd->value(), 2);
    EXPECT_EQ(dd->captionText->text, "High");
    EXPECT_EQ(picked, std::vector<int>{2});

    // Clicking outside the open list closes it and changes nothing.
    FrameLoop::Tick();
    events->Click(dd->gameObject());
    ASSERT_TRUE(dd->isShown());
    // The dropdown's face covers 100 to 400 by 800 to 850, so this point is well away from it.
    events->Click(Vector2(1800, 100));
    EXPECT_FALSE(dd->isShown());
    EXPECT_EQ(dd->value(), 2);

    dd->SetValue(10);  // out of range: clamped
    EXPECT_EQ(dd->value(), 2);
    dd->ClearOptions();
    // With no options left the value falls back to 0, although there is no option 0 to show, and
    // the caption is emptied.
    EXPECT_EQ(dd->value(), 0);
    EXPECT_EQ(dd->captionText->text, "");
}

}  // namespace
