// The cross-promotion tile in the running game: out of the box from the bundled
// catalogue, and from a catalogue server over HTTP with its cache across starts.
#include "tests/engine/net/TestHttpServer.h"
#include "tests/support/GameProcess.h"
#include "tests/support/ReadFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The object that holds CPModel. It keeps this path in both the menu and the game scene, so
// CurrentGame works in either.
const char* kModel = "/CrossPromotion";
// The picture of the game scene's tile only. The menu's tile hangs under another parent, so the
// menu test builds its own path.
const char* kPicture = "/CrossPromoCanvas/TileSlot/CrossPromoWidget/Tile/Picture";

// The name keeps the tests of one process apart and the process id keeps parallel runs apart:
// "menu" in process 4242 ends in "saltmarrow-e2e-cp-menu-4242". Leftovers under that name are
// removed, but the folder itself is not created here.
std::string FreshDataDir(const char* name) {
    auto dir = fs::temp_directory_path() / ("saltmarrow-e2e-cp-" + std::string(name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir.string();
}

using testsupport::ReadFile;

// Runs an operation of a component through automation. A refused call is recorded as a failure
// without ending the test, and the result is then null, so a typed get on it throws.
json Call(GameProcess& game, const char* object, const char* component, const char* operation) {
    json answer = game.Request({{"cmd", "call"}, {"object", object}, {"component", component}, {"operation", operation}});
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    return answer["result"];
}

// Asks the model, not the screen: a game can be current while its tile is hidden, as with the
// cut-off clip below.
std::string CurrentGame(GameProcess& game) { return Call(game, kModel, "CPModel", "currentGame").get<std::string>(); }

// A missing object counts as inactive, so false means either hidden or not there. The emptiness
// check has to come before the first element is read.
bool Active(GameProcess& game, const std::string& path) {
    json found = game.Request({{"cmd", "find"}, {"path", path}});
    return found["ok"] == true && !found["objects"].empty() && found["objects"][0]["active"] == true;
}

// Steps until `done` or about `frames` frames have run.
template <typename F>
bool StepUntil(GameProcess& game, F done, int frames = 900) {
    // Downloads and the clip decoder run on worker threads in real time, so on a loaded
    // machine the frame budget stretches until a generous real-time limit has passed too.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Both limits must run out before the wait gives up. With frames = 30 the budget is spent
    // after three steps, yet the loop goes on until the 60 seconds are over, so a small budget
    // does not make a failing wait short.
    for (int i = 0; i < frames || std::chrono::steady_clock::now() < deadline; i += 10) {
        // Checked before stepping, so a condition that already holds costs no frames. The callable
        // runs once per 10 frames and may gather samples as it goes.
        if (done()) return true;
        game.Request({{"cmd", "step"}, {"frames", 10}});
    }
    // The last step may have fulfilled the condition after the loop's last check.
    return done();
}

// Where a text of the interface is on screen, for clicking it as a player would.
std::optional<std::pair<float, float>> TextAt(GameProcess& game, const std::string& text) {
    // Only an exact match counts, and the first one wins. The position holds for this moment, so
    // ask again once the layout may have moved.
    json texts = game.Request({{"cmd", "texts"}});
    for (const auto& t : texts["texts"])
        if (t["text"] == text) return std::make_pair(t["x"].get<float>(), t["y"].get<float>());
    // Callers assert on the optional before using it, so a missing text fails the test instead of
    // clicking at a made-up place.
    return std::nullopt;
}

bool LogHas(GameProcess& game, const std::string& needle) {
    json log = game.Request({{"cmd", "log"}});
    for (const auto& line : log["lines"])
        if (line["text"].get<std::string>().find(needle) != std::string::npos) return true;
    return false;
}

TEST(CrossPromoEndToEnd, TheBundledCatalogueShowsTheTileTheWindowAndTheStorePage) {
    // Must come before the game is launched, because a process takes its environment at its start.
    // An address left in the shell would replace the bundled catalogue.
    unsetenv("SALTMARROW_PROMO_CATALOGUE_URL");
    const std::string dir = FreshDataDir("bundled");
    GameProcess game({"--scene", "Game", "--data-dir", dir});
    ASSERT_TRUE(StepUntil(game, [&] { return Active(game, "/CrossPromoCanvas/TileSlot/CrossPromoWidget/Tile"); }));
    EXPECT_EQ(CurrentGame(game), "Lantern Keep");
    EXPECT_TRUE(fs::exists(fs::path(dir) / "icons" / "lantern_keep.png"));

    // A click on the tile opens the window; OK opens the store page through the app services.
    auto caption = TextAt(game, "More games");
    ASSERT_TRUE(caption);
    // The caption only serves to locate the tile; the offset of 40 moves the click off the words
    // and onto the tile.
    game.Request({{"cmd", "click"}, {"x", caption->first}, {"y", caption->second + 40}});
    ASSERT_TRUE(StepUntil(game, [&] { return Active(game, "/CrossPromoCanvas/CrossPromoWindow"); }, 30));
    EXPECT_TRUE(TextAt(game, "Lantern Keep"));
    EXPECT_TRUE(TextAt(game, "Keep the light burning through the longest night on the cliffs."));
    auto ok = TextAt(game, "OK");
    ASSERT_TRUE(ok);
    game.Request({{"cmd", "log"}});
    game.Request({{"cmd", "click"}, {"x", ok->first}, {"y", ok->second}});
    game.Request({{"cmd", "step"}, {"frames", 2}});
    // %3D and %26 are the encoded "=" and "&". They keep the whole utm text as one value of the
    // referrer parameter, where a bare "&" would begin a new one.
    EXPECT_TRUE(LogHas(game, "market://details?id=com.ostrel.lanternkeep&referrer=utm_source%3Dcom.ostrel.saltmarrow"
                             "%26utm_medium%3Dcrosspromotion"));
    EXPECT_FALSE(Active(game, "/CrossPromoCanvas/CrossPromoWindow"));

    // OK moved on: past the game without a store page, to the first clip.
    ASSERT_TRUE(StepUntil(game, [&] { return CurrentGame(game) == "Tidewater Tycoon"; }, 30));
    ASSERT_TRUE(StepUntil(game, [&] { return Call(game, kPicture, "VideoPlayer", "frame").get<int>() > 0; }));
    std::set<std::string> hashes;
    // Each poll adds the hash of the picture then showing, and the set drops repeats. Polling
    // until one loop has ended spreads the samples over the clip; a frozen picture would leave a
    // single hash.
    ASSERT_TRUE(StepUntil(game, [&] {
        hashes.insert(Call(game, kPicture, "VideoPlayer", "frameHash").get<std::string>());
        return Call(game, kPicture, "VideoPlayer", "loopCount").get<int>() >= 1;
    }, 1200));
    EXPECT_GT(hashes.size(), 5u) << "the clip's pictures change from frame to frame";
    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
    fs::remove_all(dir);
}

TEST(CrossPromoEndToEnd, TheMenuShowsTheTileAndTheGameSceneKeepsItsPlace) {
    unsetenv("SALTMARROW_PROMO_CATALOGUE_URL");
    const std::string dir = FreshDataDir("menu");
    GameProcess game({"--scene", "Menu", "--data-dir", dir});
    const std::string menuTile = "/MenuCanvas/MainMenuPanel/CrossPromotionSlot/TileSlot/CrossPromoWidget/Tile";
    ASSERT_TRUE(StepUntil(game, [&] { return Active(game, menuTile); }));
    EXPECT_EQ(CurrentGame(game), "Lantern Keep");
    // The refresh request moves the menu's tile to the next game that can be shown: a clip.
    Call(game, "/MenuCanvas/MainMenuPanel/CrossPromotionSlot/TileSlot/CrossPromoWidget", "CPWidget", "CallRefresh");
    ASSERT_TRUE(StepUntil(game, [&] { return CurrentGame(game) == "Tidewater Tycoon"; }, 30));
    const std::string menuPicture = menuTile + "/Picture";
    ASSERT_TRUE(StepUntil(game, [&] {
        return Call(game, menuPicture.c_str(), "VideoPlayer", "frame").get<int>() > 2;
    }));
    // The application lives on across the scene load: the game's tile shows the same game at once.
    ASSERT_EQ(game.Request({{"cmd", "load"}, {"scene", "Game"}})["ok"], true);
    ASSERT_TRUE(StepUntil(game, [&] { return Active(game, "/CrossPromoCanvas/TileSlot/CrossPromoWidget/Tile"); }, 30));
    // A model started afresh begins with Lantern Keep, as each new process here does, so the later
    // game proves that the state survived the load.
    EXPECT_EQ(CurrentGame(game), "Tidewater Tycoon");
    EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Finish(), 0);
    fs::remove_all(dir);
}

// Escape (a phone's back key) cancels the window as its Cancel button does and closes nothing
// beneath it: the menu's main panel stays, and in the game no pause menu opens.
TEST(CrossPromoEndToEnd, EscapeCancelsTheWindowAndOnlyIt) {
    unsetenv("SALTMARROW_PROMO_CATALOGUE_URL");
    // One row per scene. The last member is the state expected of the object beneath once the
    // window is gone: the menu panel still open, the pause menu still closed.
    struct Case { const char* scene; std::string tile, window, beneath; bool beneathOpen; };
    const Case cases[] = {
        {"Menu", "/MenuCanvas/MainMenuPanel/CrossPromotionSlot/TileSlot/CrossPromoWidget/Tile", "/CrossPromoWindowCanvas/CrossPromoWindow",
         "/MenuCanvas/MainMenuPanel", true},
        {"Game", "/CrossPromoCanvas/TileSlot/CrossPromoWidget/Tile", "/CrossPromoCanvas/CrossPromoWindow",
         "/PauseMenu/PauseCanvas", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Both cases run in one process and share its id, so the scene's name is what gives each
        // its own folder.
        const std::string dir = FreshDataDir((std::string("back-") + c.scene).c_str());
        GameProcess game({"--scene", c.scene, "--data-dir", dir});
        ASSERT_TRUE(StepUntil(game, [&] { return Active(game, c.tile); }));
        game.Request({{"cmd", "step"}, {"frames", 70}});  // past the menu's fade-in
        EXPECT_EQ(game.Request({{"cmd", "click"}, {"object", c.tile}}).value("clicked", false), true);
        ASSERT_TRUE(StepUntil(game, [&] { return Active(game, c.window); }, 30));
        // Read before the key goes down, since cancelling moves the model on and the old name
        // could no longer be compared.
        const std::string shown = CurrentGame(game);
        // Press and release each get their own frames, so the game sees the two changes
        // separately. A release that wrongly acted on the menu beneath would show up in the checks
        // below.
        for (const bool down : {true, false}) {
            game.Request({{"cmd", "key"}, {"name", "Escape"}, {"down", down}});
            game.Request({{"cmd", "step"}, {"frames", 2}});
        }
        EXPECT_FALSE(Active(game, c.window));
        EXPECT_EQ(Active(game, c.beneath), c.beneathOpen) << c.beneath;
        EXPECT_EQ(game.Request({{"cmd", "time"}})["timeScale"], 1.0);
        // Cancel moves the tile on, past the game it showed.
        EXPECT_TRUE(StepUntil(game, [&] { return CurrentGame(game) != shown; }, 30));
        EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
        EXPECT_EQ(game.Finish(), 0);
        fs::remove_all(dir);
    }
}

// The shipped catalogue served over HTTP on 127.0.0.1, with its addresses pointing back at the server.
class CatalogueServer {
public:
    // Installs one handler for every path, then starts the server. The handler runs on the
    // server's threads, so it takes the lock for the shared maps, and it holds its own copy of
    // root because the local is gone by then.
    CatalogueServer() {
        const fs::path root = fs::path(SALTMARROW_SOURCE_DIR) / "assets" / "CrossPromo";
        m_server.server().Get(R"(/(.*))", [this, root](const httplib::Request& req, httplib::Response& res) {
            std::string body;
            {
                std::lock_guard lock(m_mutex);
                // Counted on arrival, before the outcome is known, so cut-off and 404 answers are
                // included.
                ++m_requests[req.path];
                if (m_cut.count(req.path)) {
                    // Announces a body of 1 MiB (1048576 bytes), sends 8192 of them, and on the
                    // next call, at offset 8192, returns false, which makes httplib drop the
                    // connection. The client therefore sees a broken download and not a short but
                    // complete file.
                    res.set_content_provider(1u << 20, "video/mp4", [](size_t offset, size_t, httplib::DataSink& sink) {
                        if (offset > 0) return false;  // gone mid-body
                        std::string part(8192, 'v');
                        sink.write(part.data(), part.size());
                        return true;
                    });
                    return;
                }
            }
            if (req.path == "/games.json") {
                std::string text = ReadFile(root / "games.json");
                // Every search starts again from the beginning and the loop ends when no bundled
                // prefix is left. Only the prefix is swapped, so the rest of each address names
                // the same file under root.
                for (size_t at; (at = text.find("bundle://CrossPromo/")) != std::string::npos;)
                    text.replace(at, std::string("bundle://CrossPromo/").size(), m_server.url("/"));
                res.set_content(text, "application/json");
                return;
            }
            // The leading slash has to go: joining an absolute path would replace root instead of
            // extending it.
            const fs::path file = root / req.path.substr(1);
            if (req.path.find("..") != std::string::npos || !fs::is_regular_file(file)) {
                res.status = 404;
                return;
            }
            res.set_content(ReadFile(file), "application/octet-stream");
        });
        m_server.Start();
    }
    std::string url(const std::string& path) const { return m_server.url(path); }
    // Not const, because looking up a path nobody has asked for adds it with a count of 0.
    int requests(const std::string& path) {
        std::lock_guard lock(m_mutex);
        return m_requests[path];
    }
    // Takes effect for requests that arrive afterwards; an answer already under way keeps its
    // form.
    void Cut(const std::string& path, bool cut) {
        std::lock_guard lock(m_mutex);
        if (cut) m_cut.insert(path);
        else m_cut.erase(path);
    }

private:
    TestHttpServer m_server;
    // Guards the request counts and the cut paths, which the test's thread and the server's
    // threads both use.
    std::mutex m_mutex;
    std::map<std::string, int> m_requests;
    std::set<std::string> m_cut;
};

TEST(CrossPromoEndToEnd, ACatalogueServerFillsTheCacheAndTheNextStartUsesIt) {
    CatalogueServer server;
    setenv("SALTMARROW_PROMO_CATALOGUE_URL", server.url("/games.json").c_str(), 1);
    const std::string dir = FreshDataDir("http");
    // Set before the game starts, so that even the first request for the clip is cut off.
    server.Cut("/videos/tidewater_tycoon.mp4", true);
    {
        GameProcess game({"--scene", "Game", "--data-dir", dir});
        ASSERT_TRUE(StepUntil(game, [&] { return Active(game, "/CrossPromoCanvas/TileSlot/CrossPromoWidget/Tile"); }));
        EXPECT_EQ(CurrentGame(game), "Lantern Keep");
        EXPECT_EQ(server.requests("/icons/lantern_keep.png"), 1);
        // The next game's clip is cut off mid-download: nothing partial is kept and the tile hides.
        Call(game, "/CrossPromoCanvas/TileSlot/CrossPromoWidget", "CPWidget", "CallRefresh");
        // The count rises when the request arrives, before the body breaks off. The 30 frames that
        // follow give the game time to notice the failure.
        ASSERT_TRUE(StepUntil(game, [&] { return server.requests("/videos/tidewater_tycoon.mp4") == 1; }, 60));
        game.Request({{"cmd", "step"}, {"frames", 30}});
        EXPECT_EQ(CurrentGame(game), "Tidewater Tycoon");
        EXPECT_FALSE(fs::exists(fs::path(dir) / "movie" / "Tidewater Tycoon.mp4"));
        // With an error code, a missing folder yields an empty range instead of an exception, so
        // no folder and an empty folder both pass, while even a temporary file fails.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(fs::path(dir) / "movie", ec))
            ADD_FAILURE() << "left in the cache: " << entry.path();
        EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
        EXPECT_EQ(game.Finish(), 0);
    }
    server.Cut("/videos/tidewater_tycoon.mp4", false);
    {
        GameProcess game({"--scene", "Game", "--data-dir", dir});
        ASSERT_TRUE(StepUntil(game, [&] { return Active(game, "/CrossPromoCanvas/TileSlot/CrossPromoWidget/Tile"); }));
        // The count runs over both processes, as the server outlives them: one fetch in each makes
        // 2.
        EXPECT_EQ(server.requests("/games.json"), 2) << "the catalogue is fetched once per run";
        EXPECT_EQ(server.requests("/icons/lantern_keep.png"), 1) << "the cached icon is used without a request";
        json cache = json::parse(Call(game, kModel, "CPModel", "assetsCache").get<std::string>());
        // The operation returns JSON as text, hence the parse. Two assets were requested in the
        // first run but one entry remains, so the broken clip left no record.
        EXPECT_EQ(cache["cache"].size(), 1u);
        EXPECT_EQ(game.Request({{"cmd", "quit"}})["ok"], true);
        EXPECT_EQ(game.Finish(), 0);
    }
    // The variable belongs to the test process and would otherwise pass to every game launched
    // later from it.
    unsetenv("SALTMARROW_PROMO_CATALOGUE_URL");
    fs::remove_all(dir);
}

}  // namespace
