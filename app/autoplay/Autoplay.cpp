#include "app/autoplay/Autoplay.h"

#include "app/autoplay/Bot.h"
#include "app/autoplay/FreeGamePlayer.h"
#include "app/autoplay/GameConnection.h"
#include "app/autoplay/GameSamples.h"
#include "app/autoplay/MenuShop.h"
#include "app/autoplay/MissionPlayer.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace saltmarrow::autoplay {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
const char* kCompleteContinue = "/MissionFlow/MissionPanels/MissionCompletePanel/Sheet/Continue";
const char* kRetryButton = "/MissionFlow/MissionPanels/MissionFailedPanel/Sheet/Retry";
const char* kPauseRestart = "/PauseMenu/PauseCanvas/Restart";

struct MissionResult {
    int id = 0;
    std::string title;
    std::string type;
    std::string result;  // "completed", "failed", "timed out", "unavailable"
    double gameSeconds = 0, wallSeconds = 0;
    int deaths = 0, shots = 0;
    std::string reason, screenshot, recording;
    std::string bought;  // the shop's purchases, attempt by attempt
    std::string menuShop;  // bought for good in the menu's shop on the way to the next mission
};

std::string FreshDataFolder() {
    std::string pattern = (fs::temp_directory_path() / "saltmarrow-autoplay-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

void PrintLine(const MissionResult& r) {
    std::printf("mission %2d %-22s %-11s game %7.1f s  wall %6.1f s  deaths %d  shots %d%s%s%s%s%s%s\n", r.id,
                r.title.c_str(), r.result.c_str(), r.gameSeconds, r.wallSeconds, r.deaths, r.shots,
                r.bought.empty() ? "" : "  bought ", r.bought.c_str(), r.menuShop.empty() ? "" : "  menu shop bought: ",
                r.menuShop.c_str(), r.reason.empty() ? "" : "  -- ", r.reason.c_str());
    if (!r.screenshot.empty()) std::printf("           screenshot: %s\n", r.screenshot.c_str());
    if (!r.recording.empty()) std::printf("           replay it:  saltmarrow --replay %s\n", r.recording.c_str());
    std::fflush(stdout);
}

json ToJson(const MissionResult& r) {
    return {{"mission", r.id}, {"title", r.title},     {"type", r.type},     {"result", r.result},
            {"gameSeconds", r.gameSeconds},            {"wallSeconds", r.wallSeconds},
            {"deaths", r.deaths}, {"shots", r.shots}, {"bought", r.bought}, {"menuShop", r.menuShop}, {"reason", r.reason}, {"screenshot", r.screenshot},
            {"recording", r.recording}};
}

int CurrentMission(Bot& bot) {
    try {
        return bot.Field("MissionCurrentData", "MissionCurrentData", "current").get<int>();
    } catch (const std::exception&) {
        return -1;
    }
}

/// Starts the mission in progress again from the pause menu (Escape, "Restart"), as a player stuck in
/// a fight would: true once its start panel shows.
bool RestartFromPause(Bot& bot) {
    bot.LetGo();
    bot.Ask({{"cmd", "key"}, {"name", "Escape"}, {"down", true}});
    bot.Step(2);
    bot.Ask({{"cmd", "key"}, {"name", "Escape"}, {"down", false}});
    bot.Step(10);
    if (!bot.ClickObject(kPauseRestart)) return false;
    for (int f = 0; f < 600; f += 10) {
        if (bot.Active("MissionStartPanel")) return true;
        bot.Step(10);
    }
    return false;
}

struct SessionEnd {
    int next = 0;             // the mission to start the next game process at (0: stop)
    bool lastAttempt = false; // play it once more, in a game that draws if it can, for the screenshot
    MissionResult sofar{};    // the attempts before that: deaths, game and wall time, shots, purchases
};

/// Plays from mission `first` on in one game process, following "Continue". Headless games
/// draw nothing, which is what makes them fast; a mission that fails is played once more in
/// a game that draws offscreen (`lastAttempt` with `draw`), so its failure comes with a screenshot.
SessionEnd PlaySession(const AutoplayOptions& o, const std::string& executable, const std::string& dataDir, int first,
                       bool lastAttempt, bool draw, MissionResult sofar, MenuShop& shop, std::vector<MissionResult>& results) {
    const std::string log = (fs::path(dataDir) / "autoplay-game.log").string();
    // Every game the bot plays is recorded, so a failed mission can be replayed and watched.
    const std::string recording =
        (fs::path(dataDir) / ("autoplay-mission-" + std::to_string(first) + (lastAttempt ? "-last" : "") + ".rec")).string();
    std::vector<std::string> args = {"--mission", std::to_string(first), "--data-dir", dataDir, "--seed",
                                     std::to_string(o.seed), "--record", recording};
    if (lastAttempt && draw)
        // Drawn only for the pictures (the failure's screenshot), so it plays as fast as a headless game;
        // a small frame, which the software renderer draws several times faster than a full one.
        args.insert(args.end(), {"--screenshot", (fs::path(dataDir) / "autoplay-last-frame.png").string(),
                                 "--draw-on-request", "--width", "640", "--height", "360"});
    GameConnection game(executable, args, log);
    Bot bot(game, o.speed, o.seed + static_cast<unsigned>(first));
    if (!o.samplesFile.empty()) bot.SampleEvery(600, [&] { WriteSample(o.samplesFile, game, bot, first); });
    MissionPlayer player(bot, o.missionTimeLimit);
    player.SetOwnedForGood(&shop.owned());
    bot.Step(30);
    int expected = first;
    while (true) {
        MissionResult r;
        r.id = expected;
        const int current = CurrentMission(bot);
        r.title = bot.TextOf("/MissionFlow/MissionPanels/MissionStartPanel/Sheet/Header");
        if (current != expected || !bot.Active("MissionStartPanel")) {
            r.result = "unavailable";
            r.reason = "the game did not start mission " + std::to_string(expected) + " (not in the catalogue or without its objects)";
            results.push_back(r);
            PrintLine(r);
            return {o.keepGoing ? expected + 1 : 0};
        }
        const auto wallStart = std::chrono::steady_clock::now();
        const long frameStart = bot.frame();
        const int shotsStart = bot.shots();
        MissionOutcome outcome;
        // The last attempt's figures add to those of the attempts before it, in the game process before.
        r.deaths = sofar.deaths, r.bought = sofar.bought;
        const double gameBefore = sofar.gameSeconds, wallBefore = sofar.wallSeconds;
        const int shotsBefore = sofar.shots;
        sofar = {};
        for (int attempt = lastAttempt ? o.retries : 0;; ++attempt) {
            outcome = player.Play(r.deaths > 0);
            r.type = outcome.type;
            if (!outcome.bought.empty()) r.bought += (r.bought.empty() ? "" : ", ") + outcome.bought;
            // A fight not finished in time gets a fresh start too (with Godmode the castaway does not die,
            // and a death is what brought the retry).
            if (outcome.end == MissionEnd::timedOut && attempt < o.retries && RestartFromPause(bot)) continue;
            if (outcome.end != MissionEnd::failed) break;
            ++r.deaths;
            // The ad shown after a mission covers the panel: closed first, as a player would.
            if (attempt < o.retries) bot.CloseAd(120);
            if (attempt >= o.retries || !bot.ClickObject(kRetryButton)) break;
            bot.Step(120);
        }
        r.gameSeconds = gameBefore + (bot.frame() - frameStart) / 60.0;
        r.wallSeconds = wallBefore + std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        r.shots = shotsBefore + bot.shots() - shotsStart;
        const bool won = outcome.end == MissionEnd::completed || outcome.end == MissionEnd::finished;
        r.result = won ? "completed" : outcome.end == MissionEnd::failed ? "failed" : "timed out";
        r.reason = outcome.reason;
        if (!won && !lastAttempt) return {expected, true, r};
        if (!won) {
            const std::string shot = (fs::path(dataDir) / ("autoplay-mission-" + std::to_string(expected) + ".png")).string();
            const json answer = game.Ask({{"cmd", "screenshot"}, {"path", shot}});
            r.screenshot = answer.value("ok", false) ? shot : "(none: " + answer.value("error", "?") + ")";
            r.recording = recording;
        }
        // A game that draws plays the mission it won again as its last; the next starts headless.
        const bool onward = won && outcome.end != MissionEnd::finished && expected < o.lastMission && !(lastAttempt && draw);
        bool fromMenu = false;
        if (onward) {
            // Onward through the panel, as a player would: "Continue", or by way of the menu's shop
            // when the rewards pay for an upgrade.
            bot.CloseAd(120);
            if (shop.Wanted(bot.Money())) {
                const MenuShop::Visit visit = shop.Between(bot, expected + 1);
                r.menuShop = visit.bought;
                if (!visit.started) {
                    results.push_back(r);
                    PrintLine(r);
                    std::printf("           menu: %s\n", visit.trouble.c_str());
                    return {expected + 1};
                }
                fromMenu = true;
            }
        }
        results.push_back(r);
        PrintLine(r);
        if (!won) return {o.keepGoing ? expected + 1 : 0};
        if (!onward) return {expected + 1};
        if (!fromMenu) {
            if (!bot.ClickObject(kCompleteContinue)) return {expected + 1};
            bot.Step(120);
        }
        const int next = CurrentMission(bot);
        if (next <= expected) return {expected + 1};
        if (next > o.lastMission) return {next};
        expected = next;
        lastAttempt = false;
    }
}
}  // namespace

int RunAutoplay(const AutoplayOptions& o, const std::string& executable) {
    std::string dataDir = o.dataDir;
    if (dataDir.empty()) dataDir = FreshDataFolder();
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (dataDir.empty() || !fs::is_directory(dataDir)) {
        std::fprintf(stderr, "saltmarrow autoplay: cannot make the data folder '%s'\n", dataDir.c_str());
        return 2;
    }
    if (o.freeGameSeconds > 0 && !o.missionsAsked) {
        // The free game alone.
        std::printf("autoplay: the free game for %.0f s, data in %s, seed %u\n", o.freeGameSeconds, dataDir.c_str(), o.seed);
        const FreeGameOutcome free = PlayFreeGame(o, executable, dataDir);
        if (!o.reportFile.empty()) {
            std::ofstream out(o.reportFile);
            out << json{{"freeGame", ToJson(free)}, {"seed", o.seed}, {"dataDir", dataDir}}.dump(2) << "\n";
            if (!out) std::fprintf(stderr, "saltmarrow autoplay: cannot write the report '%s'\n", o.reportFile.c_str());
        }
        return free.completed ? 0 : 1;
    }
    std::printf("autoplay: missions %d-%d, data in %s, seed %u\n", o.firstMission, o.lastMission, dataDir.c_str(), o.seed);
    const auto wallStart = std::chrono::steady_clock::now();
    std::vector<MissionResult> results;
    SessionEnd session{o.firstMission};
    int& next = session.next;
    bool canDraw = true;
    MenuShop shop;  // what the bot owns for good outlives the game processes
    while (next > 0 && next <= o.lastMission) {
        const size_t reported = results.size();
        try {
            session = PlaySession(o, executable, dataDir, next, session.lastAttempt, canDraw, session.sofar, shop, results);
        } catch (const std::exception& e) {
            if (session.lastAttempt && canDraw && results.size() == reported) {
                // This machine has no offscreen drawing (a game that draws could not start): the
                // last attempt is played headless too, and the failure comes without a picture.
                canDraw = false;
                continue;
            }
            MissionResult r;
            r.id = next;
            r.result = "failed";
            r.reason = std::string("the game stopped answering: ") + e.what();
            results.push_back(r);
            PrintLine(r);
            session = {o.keepGoing ? next + 1 : 0};
        }
    }
    int completed = 0, deaths = 0, shots = 0;
    double game = 0;
    for (const MissionResult& r : results) {
        completed += r.result == "completed";
        deaths += r.deaths, shots += r.shots, game += r.gameSeconds;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const int asked = o.lastMission - o.firstMission + 1;
    std::printf("autoplay: %d of %d missions completed; game time %.1f s, wall time %.1f s, deaths %d, shots %d\n",
                completed, asked, game, wall, deaths, shots);
    // Then the free game, in a game of its own on the same folder (its line after the summary).
    std::optional<FreeGameOutcome> free;
    if (o.freeGameSeconds > 0) free = PlayFreeGame(o, executable, dataDir);
    if (!o.reportFile.empty()) {
        json report = {{"missions", json::array()}, {"completed", completed}, {"asked", asked},
                       {"gameSeconds", game},       {"wallSeconds", wall},    {"deaths", deaths},
                       {"shots", shots},            {"seed", o.seed},         {"dataDir", dataDir}};
        for (const MissionResult& r : results) report["missions"].push_back(ToJson(r));
        if (free) report["freeGame"] = ToJson(*free);
        std::ofstream out(o.reportFile);
        out << report.dump(2) << "\n";
        if (!out) std::fprintf(stderr, "saltmarrow autoplay: cannot write the report '%s'\n", o.reportFile.c_str());
    }
    return completed == asked && (!free || free->completed) ? 0 : 1;
}

}  // namespace saltmarrow::autoplay
