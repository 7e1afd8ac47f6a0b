/*
 * Checks how layout groups place their children by comparing screen rectangles with figures worked
 * out by hand. The fixture builds one canvas with a fixed-size list; a test puts a layout group on
 * that list, fills it through Children and reads the rectangles back. Nothing steps a frame or
 * asks for a rebuild between changing a setting and reading a rectangle, so the tests also require
 * the arrangement to be up to date whenever it is read.
 */
#include "UiTestScene.h"

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

using namespace uitest;

namespace {
class UiLayoutGroups : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        canvas = MakeCanvas("C", 0);
        // Spans x 100 to 1100 and y 100 to 700, with y growing upwards. The expected rectangles
        // below therefore count down from 700 and give their lower-left corner.
        list = MakeRect("List", canvas->transform(), 100, 100, 1000, 600);
    }
    std::vector<GameObject*> Children(int n) {
        std::vector<GameObject*> out;
        for (int i = 0; i < n; ++i) {
            GameObject* go = CreateUiObject(std::to_string(i), list->transform());
            // The list has no graphic of its own, so these images are what the hit test in the
            // grid test can find.
            go->AddComponent<Image>();
            out.push_back(go);
        }
        return out;
    }
    Rect ScreenOf(GameObject* go) { return go->GetComponent<RectTransform>()->screenRect(); }
    void ExpectRect(const Rect& r, const Rect& e, const std::string& what) {
        EXPECT_NEAR(r.x, e.x, 0.01f) << what;
        EXPECT_NEAR(r.y, e.y, 0.01f) << what;
        EXPECT_NEAR(r.width, e.width, 0.01f) << what;
        EXPECT_NEAR(r.height, e.height, 0.01f) << what;
    }
    Canvas* canvas = nullptr;
    GameObject* list = nullptr;
};

TEST_F(UiLayoutGroups, GridFillsRowsFromTheTopLeft) {
    auto* grid = list->AddComponent<GridLayoutGroup>();
    grid->cellSize = {300, 100};
    grid->spacing = {20, 10};
    // The expectations use these as left 10, right 10, top 20 and bottom 0.
    grid->padding = {10, 10, 20, 0};
    auto kids = Children(15);
    // 1000 wide: (1000 - 20 + 20) / 320 = 3 columns; 15 entries make 5 rows.
    for (int i = 0; i < 15; ++i) {
        int col = i % 3, row = i / 3;
        // Entry 4 is column 1, row 1: x = 110 + 320 = 430, y = 580 - 110 = 470.
        Rect expected(100 + 10 + col * 320, 700 - 20 - 100 - row * 110, 300, 100);
        ExpectRect(ScreenOf(kids[i]), expected, "entry " + std::to_string(i));
    }
    // Hidden entries leave no gap; the hit test sees the arranged children.
    kids[0]->SetActive(false);
    ExpectRect(ScreenOf(kids[1]), Rect(110, 580, 300, 100), "after hiding the first");
    EXPECT_EQ(events->ObjectAt({120, 590}), kids[1]);
    // A fixed column count, centred.
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    // Entry 0 is still hidden, so entry 1 leads the first row. Two columns take 620 of the 980
    // inside the padding; half of the remaining 360 puts the left edge at 290.
    grid->constraintCount = 2;
    grid->childAlignment = TextAnchor::UpperCenter;
    float width = 2 * 300 + 20;
    ExpectRect(ScreenOf(kids[1]), Rect(100 + 10 + (1000 - 20 - width) / 2, 580, 300, 100), "centred columns");
}

TEST_F(UiLayoutGroups, VerticalAndHorizontalShareTheSpace) {
    auto* column = list->AddComponent<VerticalLayoutGroup>();
    column->spacing = 10;
    column->padding = {5, 5, 5, 5};
    auto kids = Children(3);
    // Force-expanded: three equal rows filling 600 - 10 padding - 20 spacing.
    for (int i = 0; i < 3; ++i)
        ExpectRect(ScreenOf(kids[i]), Rect(105, 700 - 5 - (i + 1) * 190 - i * 10, 990, 190), "row " + std::to_string(i));

    // Preferred sizes without expansion, and one flexible child taking the rest.
    column->childForceExpandHeight = false;
    for (GameObject* k : kids) k->AddComponent<LayoutElement>()->preferredHeight = 50;
    kids[1]->GetComponent<LayoutElement>()->flexibleHeight = 1;
    EXPECT_NEAR(ScreenOf(kids[0]).height, 50, 0.01f);
    // The flexible row gets what the others leave: 590 inside the padding, less two gaps of 10 and
    // two rows of 50, is 470.
    EXPECT_NEAR(ScreenOf(kids[1]).height, 590 - 20 - 100, 0.01f);
    EXPECT_NEAR(ScreenOf(kids[2]).yMin(), 105, 0.01f);
    // An ignored child gives up its row and its gap too, so the flexible row grows to 530.
    kids[2]->GetComponent<LayoutElement>()->ignoreLayout = true;
    kids[2]->GetComponent<RectTransform>()->sizeDelta = {1, 1};
    EXPECT_NEAR(ScreenOf(kids[1]).height, 590 - 10 - 50, 0.01f);

    // A row of labels sized by their text.
    GameObject* row = MakeRect("Row", canvas->transform(), 0, 800, 1900, 100);
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->childForceExpandWidth = false;
    h->spacing = 4;
    std::vector<Text*> labels;
    for (const char* s : {"A", "Longer label", "Mid"}) {
        auto* t = CreateUiObject(s, row->transform())->AddComponent<Text>();
        t->text = s;
        t->fontSize = 30;
        labels.push_back(t);
    }
    Rect a = labels[0]->rectTransform()->screenRect(), b = labels[1]->rectTransform()->screenRect();
    // No LayoutElement is involved here: the widths come from the strings, so twelve characters
    // must come out far wider than one.
    EXPECT_GT(b.width, a.width * 4);
    EXPECT_NEAR(b.xMin(), a.xMax() + 4, 0.01f);
    EXPECT_NEAR(b.width, labels[1]->PreferredAlong(0, 100), 0.01f);
}

}  // namespace
