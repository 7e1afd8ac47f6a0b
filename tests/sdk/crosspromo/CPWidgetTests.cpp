// The tile, the confirmation window and the controller between them.
#include "CrossPromoFixture.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "sdk/crosspromo/CPNotification.h"

using namespace cptest;
using nlohmann::json;
namespace N = Ostrel::Core::CrossPromotion::CPNotification;

namespace {

class CPWidgetTest : public CrossPromoTest {
protected:
    // Brings a two-game catalogue as far as a visible tile. The files are served before the
    // application exists because the server answers 404 for a path it does not know. A failing
    // ASSERT returns only from this helper, so the calling test is marked failed but carries on.
    void Start(bool showDirectly, float refresh = 180.0f) {
        json catalogue = Catalogue({GameJson("A", "a.app"), GameJson("B", "b.app")}, showDirectly, refresh);
        // Entry 0 is the promoting game itself, so index 1 is A.
        catalogue["Games"][1]["InterstitialUrl"] = server.url("/full/A.png");
        Serve("/games.json", catalogue.dump());
        Serve("/full/A.png", PngBytes(200, 100));
        ServeIcons(catalogue);
        MakeApplication(true);
        ASSERT_TRUE(CatalogueSettled());
        ASSERT_TRUE(TileShown());
    }
    // The referrer is one query value, so its inner = and & are written as %3D and %26; left
    // plain, utm_medium would become a separate parameter of the link.
    std::string StoreUrl(const char* bundle) {
        return std::string("market://details?id=") + bundle +
               "&referrer=utm_source%3Dcom.ostrel.saltmarrow%26utm_medium%3Dcrosspromotion";
    }
    void Click() { widget->button->Press(); }
};

TEST_F(CPWidgetTest, AClickWithDirectShowOpensTheStoreAndMovesOnNextFrame) {
    Start(true);
    EXPECT_EQ(Current(), "A");
    const int before = recorder->Count(N::AdvertiseLoaded);
    Click();
    ASSERT_EQ(appServices->openedUrls().size(), 1u);
    EXPECT_EQ(appServices->openedUrls().back(), StoreUrl("a.app"));
    EXPECT_EQ(recorder->Count(N::AdvertiseWidgetIconClicked), 1);
    EXPECT_EQ(recorder->Count(N::AdvertiseLoaded), before) << "the next game comes one frame later";
    engine::FrameLoop::Tick();
    EXPECT_EQ(recorder->Count(N::AdvertiseLoaded), before + 1);
    EXPECT_FALSE(window->window->activeSelf());
    EXPECT_EQ(recorder->Count(N::AdvertiseWindowShowed), 0);
}

TEST_F(CPWidgetTest, TheWindowConfirmsToTheStoreOrCancelsToTheNextGame) {
    struct Case {
        bool confirm;
        size_t urls;
    } cases[] = {{true, 1}, {false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.confirm ? "OK" : "Cancel");
        // Each case builds its own application, so the recorder starts empty and a count of 1
        // belongs to this case. The app services stay from SetUp, which is why URLs are compared
        // with urlsBefore.
        engine::FrameLoop::ResetRuntime();
        Start(false);
        const size_t urlsBefore = appServices->openedUrls().size();
        Click();
        ASSERT_TRUE(window->window->activeSelf());
        EXPECT_EQ(window->title->text, "A");
        EXPECT_EQ(window->okButtonLabel->text, "OK");
        EXPECT_EQ(window->cancelButtonLabel->text, "Cancel");
        EXPECT_EQ(recorder->Count(N::AdvertiseWindowShowed), 1);
        if (c.confirm) window->Confirm();
        else window->Cancel();
        EXPECT_FALSE(window->window->activeSelf());
        EXPECT_EQ(appServices->openedUrls().size(), urlsBefore + c.urls);
        if (c.confirm) {
            EXPECT_EQ(appServices->openedUrls().back(), StoreUrl("a.app"));
            EXPECT_EQ(recorder->Count(N::AdvertiseWindowGameNameConfirmed), 1);
        }
        engine::FrameLoop::Tick();
        EXPECT_EQ(Current(), "B");
    }
}

TEST_F(CPWidgetTest, TheTileAsksForTheNextGameEveryRefreshPeriodWhileEnabled) {
    Start(false, 180.0f);
    auto requests = [&] { return recorder->Count(N::AdvertiseWidgetRefreshRequest); };
    auto runSeconds = [](float seconds) {
        // A frame is 1/60 second, so 179.5 seconds are 10770 ticks; adding 0.5 before the cast
        // rounds to the nearest frame instead of cutting off.
        for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) engine::FrameLoop::Tick();
    };
    const float started = engine::Time::time();
    // The checks fall about 179.5, 180.5 and 360.5 seconds from here, half a second away from the
    // multiples of 180, so a few frames' difference in when the period began does not change the
    // counts.
    runSeconds(179.5f - (engine::Time::time() - started));
    EXPECT_EQ(requests(), 0);
    runSeconds(1.0f);
    EXPECT_EQ(requests(), 1);
    runSeconds(180.0f);
    EXPECT_EQ(requests(), 2);
    widget->SetEnabled(false);
    runSeconds(400.0f);
    EXPECT_EQ(requests(), 2);
}

TEST_F(CPWidgetTest, PicturesKeepTheirAspectAtTheIconsHeight) {
    // The width is icon height * picture width / picture height: 150 * 200 / 100 = 300 and 150 *
    // 100 / 200 = 75. The last case gives 101 * 3 / 2 = 151.5 and expects 151, so the fraction is
    // dropped, not rounded up.
    struct Case {
        int width, height;
        float iconHeight, expectedWidth;
    } cases[] = {{200, 100, 150, 300}, {100, 200, 150, 75}, {3, 2, 101, 151}};
    for (const Case& c : cases) {
        engine::GameObject* o = engine::GameObject::Create("Icon");
        auto* rect = o->AddComponent<engine::ui::RectTransform>();
        rect->sizeDelta = {10, c.iconHeight};
        auto* raw = o->AddComponent<engine::ui::RawImage>();
        CPWidget::KeepAspect(raw, c.width, c.height);
        EXPECT_FLOAT_EQ(rect->rect().width, c.expectedWidth);
        EXPECT_FLOAT_EQ(rect->rect().height, c.iconHeight);
    }
}

TEST_F(CPWidgetTest, ShowingTheWindowTwiceDownloadsTheFullPictureTwice) {
    Start(false);
    const size_t entries = model->assetsCache.cache.size();
    window->Show(nullptr);
    // The server counts a request before the client has the picture, so the new cache entry is
    // awaited too. The second showing raises both numbers again: neither the cached picture nor
    // the saved file replaces the download.
    ASSERT_TRUE(StepUntil([&] { return Requests("/full/A.png") == 1 && model->assetsCache.cache.size() == entries + 1; }));
    window->Hide();
    window->Show(nullptr);
    ASSERT_TRUE(StepUntil([&] { return Requests("/full/A.png") == 2 && model->assetsCache.cache.size() == entries + 2; }));
    EXPECT_TRUE(fs::exists(dir / "fullTexture" / "A.png"));
    ASSERT_TRUE(window->icon->texture);
    EXPECT_EQ(window->icon->texture->width(), 200);
    EXPECT_FLOAT_EQ(iconRect->rect().width, 300) << "200x100 in the 150-high icon";
}

TEST_F(CPWidgetTest, TheTileHidesWhileTheCurrentGameHasNothingToShow) {
    Start(false);
    ASSERT_TRUE(TileShown());
    // Either an icon or a clip is enough to fill the tile, so both are taken away before Show()
    // decides again.
    model->currentGame->IconAsSprite.reset();
    model->currentGame->VideoPath.clear();
    widget->Show();
    EXPECT_FALSE(TileShown());
    model->currentGame = nullptr;
    widget->Show();
    EXPECT_FALSE(TileShown());
}

TEST_F(CPWidgetTest, AClipThatCannotBePlayedFallsBackToTheIcon) {
    json a = GameJson("A", "a.app");
    a["VideoIconUrl"] = server.url("/videos/broken.mp4");
    json catalogue = Catalogue({a});
    Serve("/games.json", catalogue.dump());
    Serve("/videos/broken.mp4", "definitely not a video");
    ServeIcons(catalogue);
    MakeApplication(true);
    ASSERT_TRUE(CatalogueSettled());
    // The tile can only fall back once the icon's sprite exists, so that is awaited before the
    // checks. The bad download must also leave no A.mp4 behind in the movie folder.
    ASSERT_TRUE(StepUntil([&] { return model->currentGame && model->currentGame->IconAsSprite != nullptr; }));
    EXPECT_FALSE(model->currentGame->IsVideoEnabled);
    EXPECT_FALSE(fs::exists(dir / "movie" / "A.mp4"));
    EXPECT_TRUE(TileShown());
    EXPECT_EQ(widget->image->texture, model->currentGame->Icon);
}

TEST_F(CPWidgetTest, UnknownNotificationsAreLoggedAndIgnored) {
    Start(false);
    // Both calls pass a null sender and empty data, so the controller must get through them
    // without touching either.
    controller->OnNotification(N::AdvertiseGoToStore, nullptr, {});
    controller->OnNotification("scene.start", nullptr, {});
    EXPECT_TRUE(TileShown());
    EXPECT_TRUE(controller->queue.empty());
}

}  // namespace

namespace {

TEST_F(CPWidgetTest, AClipGameShowsItsClipInTheWindowSizedFromTheClip) {
    json a = GameJson("A", "a.app");
    a["VideoIconUrl"] = server.url("/videos/a.mp4");
    a["VideoInterstitialUrl"] = server.url("/videos/a-full.mp4");
    Serve("/games.json", Catalogue({a}).dump());
    const std::string clip = ReadFile(std::string(SALTMARROW_SOURCE_DIR) + "/assets/CrossPromo/videos/reef_runner.mp4");
    Serve("/videos/a.mp4", clip);
    Serve("/videos/a-full.mp4", clip);
    MakeApplication(true);
    ASSERT_TRUE(CatalogueSettled());
    ASSERT_TRUE(TileShown());
    EXPECT_EQ(widget->image->texture, widget->videoPlayer->targetTexture);
    EXPECT_EQ(widget->videoPlayer->targetTexture->assetPath, "CP/Video");
    // The width starts at 40 so that the 150 awaited below can only come from the clip's measured
    // size.
    iconRect->sizeDelta = {40, 150};
    Click();
    ASSERT_TRUE(window->window->activeSelf());
    // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
    auto probes = [] {
        int n = 0;
        for (engine::GameObject* o : engine::SceneManager::GetActiveScene()->GetRootGameObjects())
            if (o->name().rfind("Temp video for ", 0) == 0) ++n;
        return n;
    };
    // No frame has run since the click, so the probe has to be created during the click itself.
    EXPECT_EQ(probes(), 1);
    // The probe learns the clip's size (256 x 256): the 150-high icon becomes 150 wide, and the probe goes.
    ASSERT_TRUE(StepUntil([&] { return iconRect->rect().width == 150 && probes() == 0; }));
    ASSERT_TRUE(StepUntil([&] { return fs::exists(dir / "fullVideo" / "A.mp4"); }));
    EXPECT_EQ(window->icon->texture, window->videoPlayer->targetTexture);
    EXPECT_EQ(window->videoPlayer->targetTexture->assetPath, "CP/FullVideo");
    EXPECT_TRUE(StepUntil([&] { return window->videoPlayer->frame() > 0; }));
}

}  // namespace
