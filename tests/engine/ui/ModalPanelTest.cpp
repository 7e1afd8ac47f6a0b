// A modal panel takes the pointer: while it is shown, only its own widgets and what is
// drawn over it (a later sibling, the screen fader, the system overlays) are hit, even
// where a HUD canvas of a higher sorting order puts a button beside it.
#include "UiTestScene.h"

#include "engine/ui/Button.h"
#include "engine/ui/ModalPanel.h"

#include <algorithm>

using namespace uitest;

namespace {

class UiModalPanel : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        Canvas* hud = MakeCanvas("Hud", 0);
        shop = MakeButton("Shop", hud->transform(), 1700, 100, 100, 100);
        promo = MakeCanvas("Promo", 40);  // a HUD tile sorted above the panels
        tile = MakeButton("Tile", promo->transform(), 20, 600, 150, 150);
        panels = MakeCanvas("Panels", 20);
        earlier = MakeImage("Earlier", panels->transform(), 800, 900, 100, 100)->gameObject();
        // No backdrop of its own: the panel blocks the screen by being modal, not by its graphics.
        panel = MakeRect("Result", panels->transform(), 0, 0, 1920, 1080);
        panel->AddComponent<ModalPanel>();
        sheet = MakeImage("Sheet", panel->transform(), 500, 300, 900, 500)->gameObject();
        cont = MakeButton("Continue", sheet->transform(), 400, 50, 200, 80);
        later = MakeImage("Badge", panels->transform(), 1300, 700, 100, 100)->gameObject();
        Canvas* ads = MakeCanvas("Ads", Canvas::kSystemOverlayOrder + 10);
        ad = MakeImage("AdClose", ads->transform(), 1800, 1000, 100, 80)->gameObject();
    }

    GameObject* MakeButton(const std::string& name, Transform* parent, float x, float y, float w, float h) {
        Image* image = MakeImage(name, parent, x, y, w, h);
        image->gameObject()->AddComponent<Button>()->onClick.AddListener([this, name] { log.push_back(name); });
        return image->gameObject();
    }
    static int RankOf(const Canvas* c) {
        auto order = Canvas::CanvasesInDrawOrder();
        return static_cast<int>(std::find(order.begin(), order.end(), c) - order.begin());
    }

    Canvas* promo = nullptr;
    Canvas* panels = nullptr;
    GameObject *shop = nullptr, *tile = nullptr, *earlier = nullptr, *panel = nullptr, *sheet = nullptr,
               *cont = nullptr, *later = nullptr, *ad = nullptr;
};

TEST_F(UiModalPanel, OnlyThePanelAndWhatIsDrawnOverItTakeThePointer) {
    struct Case {
        const char* what;
        Vector2 point;
        GameObject* shown;   // hit while the panel is shown
        GameObject* hidden;  // hit once it is hidden
    };
    const Case cases[] = {
        {"shop button on a lower canvas", {1750, 150}, nullptr, shop},
        {"tile on a higher canvas", {95, 675}, nullptr, tile},
        {"the panel's own button", {1000, 390}, cont, nullptr},
        {"the panel's sheet", {600, 700}, sheet, nullptr},
        {"an earlier sibling on the panel's canvas", {850, 950}, nullptr, earlier},
        {"a later sibling, drawn over the panel", {1350, 750}, later, later},
        {"a system overlay", {1850, 1040}, ad, ad},
        {"empty screen", {100, 100}, nullptr, nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(events->ObjectAt(c.point), c.shown) << c.what;
    events->Click({1750, 150});
    events->Click({95, 675});
    events->Click({1000, 390});
    EXPECT_EQ(Join(log), "Continue") << "only the panel's button acts";

    panel->SetActive(false);
    for (const Case& c : cases) EXPECT_EQ(events->ObjectAt(c.point), c.hidden) << c.what << " (hidden)";
    events->Click({95, 675});
    EXPECT_EQ(Join(log), "Continue Tile");
}

TEST_F(UiModalPanel, ItsCanvasDrawsOverTheGameCanvasesAndUnderTheCovers) {
    Canvas* fader = MakeCanvas("Fader", Canvas::kScreenCoverOrder);
    Image* black = MakeImage("Black", fader->transform(), 0, 0, 1920, 1080);
    black->raycastTarget = false;  // faded in: nothing covers

    EXPECT_GT(RankOf(panels), RankOf(promo));
    EXPECT_LT(RankOf(panels), RankOf(fader));
    EXPECT_EQ(panels->drawingOrder(), Canvas::kModalPanelOrder);
    OverlayDrawList list;
    Canvas::DrawAll(list);
    auto batches = list.SortedBatches();
    ASSERT_FALSE(batches.empty());
    EXPECT_EQ(batches.back().sortingOrder, Canvas::kSystemOverlayOrder + 10);

    // A fade in progress covers the panel as it covers everything.
    black->raycastTarget = true;
    EXPECT_EQ(events->ObjectAt({1000, 390}), black->gameObject());
    black->raycastTarget = false;

    // Hidden, the canvas goes back to its own place.
    panel->SetActive(false);
    EXPECT_LT(RankOf(panels), RankOf(promo));
    EXPECT_EQ(panels->drawingOrder(), 20);
}

TEST_F(UiModalPanel, TheTopmostOfSeveralPanelsTakesThePointer) {
    // A pause screen on a canvas of its own, and a second panel later on the result's canvas.
    Canvas* pause = MakeCanvas("Pause", 500);
    GameObject* screen = MakeRect("PauseScreen", pause->transform(), 0, 0, 1920, 1080);
    screen->AddComponent<ModalPanel>();
    GameObject* resume = MakeButton("Resume", screen->transform(), 100, 100, 300, 100);
    EXPECT_EQ(events->ObjectAt({250, 150}), resume);
    EXPECT_EQ(events->ObjectAt({1000, 390}), nullptr) << "the result panel is beneath the pause screen";

    // Both lifted, they keep their own order among themselves.
    EXPECT_GT(RankOf(pause), RankOf(panels));
    screen->SetActive(false);
    EXPECT_EQ(events->ObjectAt({1000, 390}), cont);

    GameObject* popup = MakeRect("Popup", panels->transform(), 700, 200, 500, 300);
    popup->AddComponent<ModalPanel>();
    GameObject* ok = MakeButton("Ok", popup->transform(), 50, 50, 200, 80);
    EXPECT_EQ(events->ObjectAt({850, 290}), ok);
    EXPECT_EQ(events->ObjectAt({1000, 390}), nullptr) << "the earlier panel is beneath the pop-up";
    EXPECT_EQ(events->ObjectAt({1350, 750}), nullptr) << "a sibling before the pop-up is beneath it";

    // A panel nested in a panel is drawn after it, so it is the top-most one.
    popup->transform()->SetParent(sheet->transform(), false);
    EXPECT_EQ(events->ObjectAt({1350, 590}), ok);
    EXPECT_EQ(events->ObjectAt({1000, 390}), nullptr) << "its elder sibling is beneath it";
    EXPECT_EQ(events->ObjectAt({1350, 750}), later) << "the outer panel's later sibling is drawn over both";
    popup->SetActive(false);
    EXPECT_EQ(events->ObjectAt({1000, 390}), cont);
}

TEST_F(UiModalPanel, KeyboardFocusOnlyReachesThePanel) {
    EXPECT_EQ(events->NavigableObjects(), std::vector<GameObject*>{cont});
    EXPECT_EQ(events->Navigate(MoveDirection::Down), cont);
    panel->SetActive(false);
    // Without it the top-most canvas that offers something keeps the focus, as before.
    EXPECT_EQ(events->NavigableObjects(), std::vector<GameObject*>{tile});
}

}  // namespace
