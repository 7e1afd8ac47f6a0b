// The catalogue, the rotating queue and the asset cache.
#include "CrossPromoFixture.h"

#include "sdk/crosspromo/Game.h"

using namespace cptest;
using nlohmann::json;

namespace {

TEST_F(CrossPromoTest, PromotedGamesRotateInCatalogueOrderOnePerRequest) {
    // The length of shown also sets how many requests the test makes. Five requests over three
    // games prove the wrap: after C the rotation returns to A. With showDirectly the first game
    // stays in front.
    struct Case {
        bool showDirectly;
        std::vector<std::string> shown;
    } cases[] = {
        {false, {"A", "B", "C", "A", "B"}},
        {true, {"A", "A", "A", "A", "A"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showDirectly ? "show directly" : "rotating");
        // Drops the objects of the previous case, so its model cannot answer for the new one.
        engine::FrameLoop::ResetRuntime();
        json catalogue = Catalogue({GameJson("A", "a.app"), GameJson("B", "b.app"), GameJson("C", "c.app")},
                                   c.showDirectly);
        Serve("/games.json", catalogue.dump());
        ServeIcons(catalogue);
        MakeApplication(false);
        ASSERT_TRUE(CatalogueSettled());
        std::vector<std::string> shown;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            // Icons arrive over several frames, so the name is read only once the current game has
            // its picture. Asking for the next game earlier would skip one that had not been
            // shown.
            ASSERT_TRUE(StepUntil([&] { return model->currentGameHasAsset(); }));
            shown.push_back(Current());
            controller->PrepareNextAdvertisement();
            engine::FrameLoop::Tick();  // the controller runs the request in the next frame
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(CrossPromoTest, CataloguesThatCannotBeUsedPromoteNothing) {
    json good = Catalogue({GameJson("A", "a.app"), GameJson("Empty", ""), GameJson("B", "b.app")});
    // Nothing is served here, so the application must come up without a catalogue. The test then
    // hands texts straight to ParseDataFile and needs no download.
    EXPECT_NO_THROW(MakeApplication(false));
    model->ParseDataFile(good.dump());
    EXPECT_EQ(model->gamesToAdvertiseNames(), (std::vector<std::string>{"A", "B"})) << "an empty bundle is skipped";
    EXPECT_EQ(model->thisGameName(), "Saltmarrow");

    // Each variant copies the good catalogue and breaks one thing. Games[0] is this game, with the
    // list of what it promotes, and Games[1] is the first promoted game.
    json missingName = good;
    missingName["Games"][0]["AdvertisedGamesAndroid"].push_back({{"format", 0}, {"gameName", "Nowhere"}});
    json notThisGame = good;
    notThisGame["Games"][0]["PlayStoreBundle"] = "some.other.game";
    json noList = good;
    noList["Games"][0].erase("AdvertisedGamesAndroid");
    json wrongKind = good;
    wrongKind["Games"][1]["WidgetRefreshRate"] = "fast";
    // 5000 opening brackets that are never closed: the parser has to give up with an exception and
    // not run out of stack.
    std::string deep(5000, '[');
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"a promoted name missing from the catalogue", missingName.dump()},
        {"this game missing", notThisGame.dump()},
        {"no list of promoted games", noList.dump()},
        {"a member of the wrong kind", wrongKind.dump()},
        {"not JSON", "<html>Service unavailable</html>"},
        {"an array, not an object", "[1, 2, 3]"},
        {"deeply nested", deep},
        {"huge", "{\"HostingUrl\": \"" + std::string(5u << 20, 'x') + "\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(model->ParseDataFile(c.text), std::runtime_error);
        // The good catalogue above left A and B in the list, so the first case also proves that a
        // failed parse clears what an earlier one had stored.
        EXPECT_TRUE(model->gamesToAdvertise.empty());
    }
}

TEST_F(CrossPromoTest, AFailedCatalogueLeavesTheTileHidden) {
    for (const char* body : {"{not json", ""}) {
        SCOPED_TRACE(body);
        engine::FrameLoop::ResetRuntime();
        // An empty body stands for a missing file: clearing the served files makes the request end
        // in a 404.
        if (*body) Serve("/games.json", body);
        else files.clear();  // 404
        MakeApplication(true);
        // Settled covers failure as well as success, so the state itself is checked next.
        ASSERT_TRUE(CatalogueSettled());
        EXPECT_EQ(model->catalogue(), CPModel::CatalogueState::Failed);
        EXPECT_EQ(model->currentGame, nullptr);
        EXPECT_FALSE(TileShown());
    }
}

TEST_F(CrossPromoTest, TheStoreLinkCarriesThisAppAsReferrer) {
    Game two;
    two.PlayStoreBundle = "game.two";
    // The referrer is percent-encoded, %3D for = and %26 for &, so that utm_medium stays inside
    // the referrer value and does not become a parameter of its own. The argument is the app that
    // sends the player, and the id is the game to install.
    EXPECT_EQ(two.GetDownloadUrl("game.one"),
              "market://details?id=game.two&referrer=utm_source%3Dgame.one%26utm_medium%3Dcrosspromotion");
    Game g;
    g.IconAssetPath = "Art/Icons/lantern.png";
    EXPECT_EQ(g.GetIconNameOnly(), "lantern.png");
    g.AdvertisedGamesAndroid = {{Format::Icon, "x"}};
    g.AdvertisedGamesiOS = {{Format::Banner, "y"}};
    ASSERT_EQ(g.GetAdvertisedGamesForAndroidAndiOS().size(), 2u);
    // The Android list comes first and the iOS list follows it.
    EXPECT_EQ(g.GetAdvertisedGamesForAndroidAndiOS()[1].gameName, "y");
}

TEST_F(CrossPromoTest, IconsAreKeptSevenDaysAndReusedWithoutARequest) {
    json catalogue = Catalogue({GameJson("A", "a.app")});
    Serve("/games.json", catalogue.dump());
    ServeIcons(catalogue, 40, 20);
    MakeApplication(false);
    ASSERT_TRUE(CatalogueSettled());
    ASSERT_TRUE(model->currentGame && model->currentGame->IconAsSprite);
    const fs::path icon = dir / "icons" / "A.png";
    ASSERT_TRUE(fs::exists(icon));
    // A JPEG starts with the byte 0xFF and a PNG with 0x89, so the first byte tells them apart
    // although the file keeps its .png name.
    EXPECT_EQ(static_cast<unsigned char>(ReadFile(icon)[0]), 0xFF) << "stored re-encoded as JPEG";
    EXPECT_EQ(model->currentGame->Icon->width(), 40);
    EXPECT_EQ(model->assetsCache.cache.size(), 1u);
    EXPECT_EQ(Requests("/icons/A.png"), 1);

    // The next run, a day later: the icon comes from the cache.
    engine::FrameLoop::ResetRuntime();
    // The clock is moved before the application is made, since the start compares the stored
    // expiry with it.
    now += std::chrono::hours(24);
    MakeApplication(false);
    ASSERT_TRUE(CatalogueSettled());
    EXPECT_TRUE(model->currentGameHasAsset());
    EXPECT_EQ(Requests("/icons/A.png"), 1);

    // More than seven days after the download the start deletes it (and downloads it again).
    engine::FrameLoop::ResetRuntime();
    // 24 hours plus 7 days puts the clock 8 days after the download, one day past the expiry.
    now += std::chrono::hours(24 * 7);
    // With the icon gone from the server, the new download fails and the deleted file stays
    // missing for the checks below.
    files.erase("/icons/A.png");
    MakeApplication(false);
    engine::FrameLoop::Tick();  // the model starts
    EXPECT_FALSE(fs::exists(icon));
    EXPECT_TRUE(model->assetsCache.cache.empty());
    ASSERT_TRUE(CatalogueSettled());
    EXPECT_FALSE(model->currentGameHasAsset());
}

TEST_F(CrossPromoTest, PruningKeepsTheCacheHonest) {
    fs::create_directories(dir / "icons");
    fs::create_directories(dir / "movie");
    // Creates the file and returns its path, so an entry built without this helper, like gone.png,
    // names a file that does not exist.
    auto file = [&](const fs::path& p) {
        std::ofstream(p) << "x";
        return p.string();
    };
    const fs::path outside = dir / "precious.txt";
    AssetsCache cache;
    // One entry for each outcome: fresh.png stays, old.png has expired, gone.png has no file,
    // precious.txt lies outside the download folders, future.mp4 expires too late and baddate.mp4
    // has no readable date.
    cache.cache = {
        {file(dir / "icons" / "fresh.png"), ToLocalIsoText(now + std::chrono::hours(24))},
        {file(dir / "icons" / "old.png"), ToLocalIsoText(now - std::chrono::hours(1))},
        {(dir / "icons" / "gone.png").string(), ToLocalIsoText(now + std::chrono::hours(24))},
        {file(outside), ToLocalIsoText(now - std::chrono::hours(1))},
        {file(dir / "movie" / "future.mp4"), ToLocalIsoText(now + std::chrono::hours(24 * 400))},
        {file(dir / "movie" / "baddate.mp4"), "yesterday"},
    };
    std::vector<std::string> log;
    // Prune edits the list in place and deletes files on disk; 7 is the longest time in days that
    // an entry may still have to run.
    AssetsCacheStore::Prune(cache, now, 7, log);
    std::vector<std::string> kept;
    for (const auto& e : cache.cache) kept.push_back(fs::path(e.path).filename().string());
    EXPECT_EQ(kept, (std::vector<std::string>{"fresh.png", "future.mp4"}));
    EXPECT_FALSE(fs::exists(dir / "icons" / "old.png"));
    EXPECT_FALSE(fs::exists(dir / "movie" / "baddate.mp4"));
    EXPECT_TRUE(fs::exists(outside)) << "a path outside the download folders is never deleted";
    // Index 1 is future.mp4, because the kept entries stay in their order. Its 400 days are cut to
    // 7.
    EXPECT_EQ(cache.cache[1].expirationDateTime, ToLocalIsoText(now + std::chrono::hours(24 * 7)))
        << "an expiry from a clock set back is brought within seven days";
    EXPECT_GE(log.size(), 3u);

    // Without a cache file the start writes an empty list.
    fs::remove(dir / "downloaded_assets.json");
    MakeApplication(false);
    // Called directly, as no frame has run yet to start the model.
    model->PruneAssetsCache();
    EXPECT_EQ(json::parse(ReadFile(dir / "downloaded_assets.json")), json({{"cache", json::array()}}));
}

TEST_F(CrossPromoTest, AVideoWinsOverTheIcon) {
    json a = GameJson("A", "a.app");
    // The icon address points to a folder of its own, so the counts below show that neither this
    // one nor the default icon folder was asked.
    a["IconUrl"] = server.url("/other/");
    a["VideoIconUrl"] = server.url("/videos/a.mp4");
    json catalogue = Catalogue({a});
    Serve("/games.json", catalogue.dump());
    Serve("/videos/a.mp4", ReadFile(std::string(SALTMARROW_SOURCE_DIR) + "/assets/CrossPromo/videos/reef_runner.mp4"));
    ServeIcons(catalogue);
    MakeApplication(false);
    ASSERT_TRUE(CatalogueSettled());
    ASSERT_NE(model->currentGame, nullptr);
    EXPECT_TRUE(model->currentGame->IsVideoEnabled);
    EXPECT_EQ(model->currentGame->IconAsSprite, nullptr);
    // The file is named after the game, not after the a.mp4 in the address.
    EXPECT_EQ(model->currentGame->VideoPath, (dir / "movie" / "A.mp4").string());
    EXPECT_EQ(Requests("/videos/a.mp4"), 1);
    EXPECT_EQ(Requests("/other/A.png"), 0);
    EXPECT_EQ(Requests("/icons/A.png"), 0);
}

TEST_F(CrossPromoTest, UnsafeNamesAndAddressesAreRefusedAndWriteNothing) {
    struct Case {
        const char* what;
        json game;
    } cases[] = {
        {"a name climbing out", {{"Name", "A"}, {"PlayStoreBundle", "a.app"}, {"IconName", "../../evil.png"}}},
        {"an absolute name", {{"Name", "A"}, {"PlayStoreBundle", "a.app"}, {"IconName", "/tmp/evil.png"}}},
        {"a name with a folder", {{"Name", "A"}, {"PlayStoreBundle", "a.app"}, {"IconName", "sub/evil.png"}}},
        {"a video name climbing out", {{"Name", "../A"}, {"PlayStoreBundle", "a.app"}, {"VideoIconUrl", server.url("/v.mp4")}}},
        {"a file address", {{"Name", "A"}, {"PlayStoreBundle", "a.app"}, {"IconName", "a.png"}, {"IconUrl", "file:///etc/"}}},
        {"an ftp address", {{"Name", "A"}, {"PlayStoreBundle", "a.app"}, {"VideoIconUrl", "ftp://example.com/a.mp4"}}},
        {"a redirect to a file", {{"Name", "A"}, {"PlayStoreBundle", "a.app"}, {"IconName", "a.png"}, {"IconUrl", server.url("/redirect/")}}},
        {"a picture too large", {{"Name", "A"}, {"PlayStoreBundle", "a.app"}, {"IconName", "big.png"}}},
        {"not a picture", {{"Name", "A"}, {"PlayStoreBundle", "a.app"}, {"IconName", "page.png"}}},
        {"a bundled address from a remote catalogue", {{"Name", "A"}, {"PlayStoreBundle", "a.app"}, {"IconName", "lantern_keep.png"}, {"IconUrl", "bundle://CrossPromo/icons/"}}},
    };
    // The picture has one side of 4097 pixels and the other of 1, so it is its dimensions and not
    // its file size that must get it refused.
    Serve("/icons/big.png", PngBytes(4097, 1));
    Serve("/icons/page.png", "<html>not found</html>");
    // The first address is plain HTTP and passes; only the redirect leads to a file address, so
    // the target has to be checked as well.
    routes["/redirect/a.png"] = [](const httplib::Request&, httplib::Response& res) {
        res.set_redirect("file:///etc/passwd");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::FrameLoop::ResetRuntime();
        Serve("/games.json", Catalogue({c.game}).dump());
        MakeApplication(true);
        ASSERT_TRUE(CatalogueSettled());
        // Extra frames give a late download or a late tile the chance to show up before the
        // checks.
        for (int i = 0; i < 30; ++i) engine::FrameLoop::Tick();
        EXPECT_FALSE(model->currentGameHasAsset());
        EXPECT_FALSE(TileShown());
        // Seen from the icons folder, ../../evil.png resolves to the parent of dir, so that is
        // where a file would land if the name were used as given.
        EXPECT_FALSE(fs::exists(dir.parent_path() / "evil.png"));
        EXPECT_FALSE(fs::exists("/tmp/evil.png"));
        EXPECT_FALSE(fs::exists(dir / "icons" / "sub"));
        EXPECT_FALSE(fs::exists(dir / "icons" / "big.png"));
        EXPECT_FALSE(fs::exists(dir / "icons" / "page.png"));
    }
}

TEST_F(CrossPromoTest, ADownloadCutOffLeavesNoPartialFile) {
    json a = GameJson("A", "a.app");
    a["VideoIconUrl"] = server.url("/cut.mp4");
    Serve("/games.json", Catalogue({a}).dump());
    routes["/cut.mp4"] = [](const httplib::Request&, httplib::Response& res) {
        // The response announces 1,000,000 bytes but sends 4096. The second call comes with offset
        // 4096 and returns false, which ends the connection early.
        res.set_content_provider(1000000, "video/mp4", [](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset > 0) return false;  // the server goes away mid-body
            std::string part(4096, 'v');
            sink.write(part.data(), part.size());
            return true;
        });
    };
    MakeApplication(true);
    ASSERT_TRUE(CatalogueSettled());
    for (int i = 0; i < 60; ++i) engine::FrameLoop::Tick();
    // No icon is served in this test, so none can take the place of the failed video.
    EXPECT_FALSE(model->currentGameHasAsset());
    EXPECT_FALSE(TileShown());
    std::error_code ec;
    // The folder may or may not have been created before the download failed; either is fine as
    // long as no file is left in it.
    EXPECT_TRUE(!fs::exists(dir / "movie") || fs::is_empty(dir / "movie", ec)) << "no partial file in the cache";
    // An entry for the broken video would make the next run take it for a finished download.
    EXPECT_TRUE(model->assetsCache.cache.empty());
}

}  // namespace
