#include "app/autoplay/FreeGamePlayer.h"

#include "app/autoplay/GameConnection.h"
#include "app/autoplay/GameSamples.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

namespace saltmarrow::autoplay {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {
const char* kConsentAccept = "/ConsentScreen/Window/CardEdge/Card/Accept";
const char* kOpenWorld = "/MenuCanvas/MainMenuPanel/OpenWorld";
const char* kShopButton = "/ShopHud/ShopButton";
const std::string kShopPanel = "/ShopWindowInGame/ShopPanel/";
const char* kVideo = "/FakeAdCanvas/FakeRewardedVideo(Clone)";
// Markers farther apart than this lie on different islands (the ring's islands are about 1.1 km
// apart, an island's markers at most about 500 m).
constexpr float kSameIsland = 700.0f;
// A second place on an island is at least this far from the first, so the walk between them is a walk.
constexpr float kPlacesApart = 20.0f;
constexpr int kPlacesPerIsland = 3;
constexpr float kArrived = 2.5f;
// Hostiles this close that draw blood are fought; farther ones are left alone.
constexpr float kFightReach = 30.0f;
constexpr int kFrames = 60;  // frames a game second

float Distance3(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
}  // namespace

bool FreeGamePlayer::Enter(std::string& trouble) {
    long menuSince = -1, clickedAt = -1;
    for (int f = 0; f < 120 * kFrames; f += 10) {
        const std::string scene = m_bot.Ask({{"cmd", "scene"}}).value("active", "");
        if (scene == "Consent") {
            m_bot.ClickObject(kConsentAccept);
        } else if (scene == "Menu") {
            if (menuSince < 0) menuSince = m_bot.frame();
            m_bot.CloseAd(0);
            // The menu fades in; its buttons take clicks once it has. A click lost to a notice over the
            // menu is made again a while later.
            if (m_bot.frame() - menuSince >= 80 && (clickedAt < 0 || m_bot.frame() - clickedAt >= 600) &&
                m_bot.ClickObject(kOpenWorld))
                clickedAt = m_bot.frame();
        } else if (scene == "Game" && clickedAt >= 0) {
            int current = -1;
            try {
                current = m_bot.Field("MissionCurrentData", "MissionCurrentData", "current").get<int>();
            } catch (const std::exception&) {
            }
            if (current != 0) {
                trouble = "\"Open World\" started mission " + std::to_string(current) + ", not the free game";
                return false;
            }
            // The fade from the menu ends and the castaway stands on the beach.
            m_bot.Step(60);
            m_bot.CloseAd(0);
            return true;
        }
        m_bot.Step(10);
    }
    trouble = menuSince < 0 ? "the game never showed its menu" : "the menu's \"Open World\" did not start the free game";
    return false;
}

std::vector<FreeGamePlayer::Place> FreeGamePlayer::Places() {
    std::vector<Place> places;
    const json found = m_bot.Ask({{"cmd", "find"}, {"component", "MissionEntryPoint"}});
    for (const json& o : found.value("objects", json::array())) {
        Place p;
        const json id = m_bot.Field(o["path"].get<std::string>(), "MissionEntryPoint", "missionId");
        if (!id.is_number_integer()) continue;
        p.mission = id.get<int>();
        const json& at = o["position"];
        if (at.is_array() && at.size() >= 3) p.at = {at[0].get<float>(), at[1].get<float>(), at[2].get<float>()};
        places.push_back(p);
    }
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.mission < b.mission; });
    // Islands in mission order: a marker joins the island of the first marker near it.
    std::vector<Point> seeds;
    for (Place& p : places) {
        auto near = std::find_if(seeds.begin(), seeds.end(), [&](const Point& s) { return FlatDistance(s, p.at) < kSameIsland; });
        p.island = static_cast<int>(near - seeds.begin());
        if (near == seeds.end()) seeds.push_back(p.at);
    }
    return places;
}

std::vector<FreeGamePlayer::Place> FreeGamePlayer::Tour(const std::vector<Place>& places) {
    std::vector<Place> tour;
    std::set<int> islands;
    for (const Place& p : places) {
        if (islands.count(p.island)) continue;
        islands.insert(p.island);
        // Then more places on the same island, each the first of its markers a walk away from those
        // chosen (on Port Royal the third is up in the town, past the docks).
        std::vector<Place> here = {p};
        for (const Place& q : places) {
            if (static_cast<int>(here.size()) >= kPlacesPerIsland) break;
            if (q.island == p.island && std::all_of(here.begin(), here.end(), [&](const Place& h) {
                    return FlatDistance(q.at, h.at) >= kPlacesApart;
                }))
                here.push_back(q);
        }
        tour.insert(tour.end(), here.begin(), here.end());
    }
    return tour;
}

double FreeGamePlayer::HitPoints() {
    const json hp = m_bot.Ask({{"cmd", "get"}, {"object", "Player"}, {"component", "Damageable"}, {"field", "currentHitPoints"}});
    return hp["value"].is_number() ? hp["value"].get<double>() : 0;
}

bool FreeGamePlayer::Dead() {
    // Godmode owned for good switches the castaway's damage off before it ever counts his hit points
    // (they read 0 all game long): he cannot die, so he is never taken for dead.
    if (m_bot.Field("Player", "Damageable", "isGod") == true) return false;
    return HitPoints() <= 0;
}

bool FreeGamePlayer::HostileWithin(float metres) {
    const Point me = m_bot.PlayerPosition();
    for (const Hostile& h : m_bot.Hostiles())
        if (Distance3(h.position, me) <= metres) return true;
    return false;
}

bool FreeGamePlayer::Watch() {
    const Point now = m_bot.PlayerPosition();
    const float moved = Distance3(now, m_last);
    // A step this long is a respawn or a rescue from the sea, not travel.
    if (moved < 30.0f) m_out->distance += moved;
    m_last = now;
    if (m_bot.frame() >= m_nextCheck) {
        m_nextCheck = m_bot.frame() + 30;
        const double hp = HitPoints();
        if (Dead()) m_dead = true;
        else if (hp < m_lastHitPoints - 0.01 && HostileWithin(kFightReach)) m_attacked = true;
        m_lastHitPoints = hp;
    }
    return TimeUp() || m_dead || m_attacked;
}

bool FreeGamePlayer::HaveJetpack() {
    const json have = m_bot.Ask({{"cmd", "get"}, {"object", "Player"}, {"component", "PlayerController"}, {"field", "haveJetpack"}});
    return have["value"] == true;
}

bool FreeGamePlayer::GetJetpack() {
    if (HaveJetpack()) return true;
    // Not over and over: the shop is tried again after a death (it may take a video then).
    if (m_jetpackTries >= 2) return false;
    ++m_jetpackTries;
    const long money = m_bot.Money();
    m_bot.LetGo();
    if (!m_bot.ClickObject(kShopButton)) return false;
    m_bot.Step(20);
    std::string how;
    if (m_bot.ClickObject(kShopPanel + "ShopItems/Jetpack")) {
        m_bot.Step(5);
        if (money >= 1000 && m_bot.ClickObject(kShopPanel + "Information/BuyButton")) {
            how = "Jetpack";
            m_bot.Step(5);
        } else if (m_bot.ClickObject(kShopPanel + "Information/WatchVideoButton")) {
            // The video is watched to the end (its bar full) before its close button is pressed:
            // closed early, it lends nothing.
            how = "Jetpack (video)";
            for (int f = 0; f < 60 * kFrames; f += 10) {
                m_bot.Step(10);
                const json done = m_bot.Ask({{"cmd", "get"}, {"object", kVideo}, {"component", "FakeRewardedVideoAd"}, {"field", "reward"}});
                if (done["value"] == true) break;
            }
            m_bot.ClickObject(std::string(kVideo) + "/Close");
            m_bot.Step(10);
        }
    }
    m_bot.ClickObject(kShopPanel + "ShopBackButton");
    m_bot.Step(20);
    const bool have = HaveJetpack();
    if (have) m_out->bought += (m_out->bought.empty() ? "" : ", ") + how;
    return have;
}

bool FreeGamePlayer::Cruise(const Point& target) {
    // High enough over the walls, towers and hills of the island ahead, climbing in bursts and falling
    // back between them, the view turned toward the goal and the stick pushed forward.
    const float cruise = std::max(m_bot.WaterTop() + 35.0f, target.y + 25.0f);
    const Point from = m_bot.PlayerPosition();
    const int maxFrames = static_cast<int>(FlatDistance(from, target) / 8.0f * kFrames * 1.5f) + 30 * kFrames;
    bool thrust = false;
    auto hold = [&](bool down) {
        if (down != thrust) m_bot.Ask({{"cmd", "button"}, {"name", "Jump"}, {"down", down}});
        thrust = down;
    };
    bool over = false;
    for (int f = 0; f < maxFrames && !TimeUp() && !m_dead; f += 4) {
        const Point me = m_bot.PlayerPosition();
        if (FlatDistance(me, target) < 12.0f) {
            over = true;
            break;
        }
        hold(me.y < cruise || (thrust && me.y < cruise + 3.0f));
        m_bot.TurnToward(target);
        m_bot.Stick(0, 1);
        m_bot.Step(4);
        Watch();
    }
    hold(false);
    // Down onto the place: the stick still toward it, until the feet are on the ground again.
    float lastY = m_bot.PlayerPosition().y;
    for (int f = 0; over && f < 15 * kFrames && !TimeUp(); f += 10) {
        m_bot.TurnToward(target);
        m_bot.Stick(0, FlatDistance(m_bot.PlayerPosition(), target) > kArrived ? 0.5f : 0.0f);
        m_bot.Step(10);
        Watch();
        const float y = m_bot.PlayerPosition().y;
        if (std::fabs(y - lastY) < 0.05f) break;
        lastY = y;
    }
    m_bot.Stick(0, 0);
    m_attacked = false;  // shots taken in the air are not a fight to stop for
    return over && m_bot.WalkTo(target, kArrived, 20 * kFrames, [&] { return Watch(); });
}

bool FreeGamePlayer::Go(const Point& target) {
    const auto stop = [&] { return Watch(); };
    const std::optional<Point> end = m_bot.WalkEndShortOf(target);
    if (!end) return m_bot.WalkTo(target, kArrived, 90 * kFrames, stop);
    // Across the sea (or up where no path goes): to the end of the walk or the water's edge, then fly.
    if (!GetJetpack()) return m_bot.WalkTo(target, kArrived, 20 * kFrames, stop);
    const float edge = m_bot.WaterTop() + 1.0f;
    m_bot.WalkTo(*end, 1.5f, 90 * kFrames, [&] { return Watch() || m_bot.PlayerPosition().y < edge; });
    if (TimeUp() || m_dead || m_attacked) return false;
    return Cruise(target);
}

void FreeGamePlayer::Fight() {
    m_attacked = false;
    ++m_out->fights;
    const long until = m_bot.frame() + 20 * kFrames;
    while (!TimeUp() && m_bot.frame() < until && !m_dead) {
        if (!HostileWithin(kFightReach + 10.0f) || !m_bot.FightNearest()) break;
        Watch();
    }
    m_bot.Stick(0, 0);
    m_attacked = false;
}

void FreeGamePlayer::Respawn() {
    ++m_out->deaths;
    m_bot.LetGo();
    // The free game brings the castaway back at its checkpoint by itself.
    for (int f = 0; f < 30 * kFrames && Dead(); f += 10) m_bot.Step(10);
    m_bot.Step(30);
    m_dead = false, m_attacked = false;
    m_last = m_bot.PlayerPosition();
    m_lastHitPoints = HitPoints();
    m_jetpackTries = 0;
    m_bot.NewMission();
}

void FreeGamePlayer::Roam(FreeGameOutcome& out) {
    m_out = &out;
    m_deadline = m_bot.frame() + static_cast<long>(m_seconds * kFrames);
    m_last = m_bot.PlayerPosition();
    m_lastHitPoints = HitPoints();
    const std::vector<Place> places = Places();
    const std::vector<Place> tour = Tour(places);
    if (tour.empty()) {
        out.reason = "the free game has no mission markers to go to";
        while (!TimeUp()) m_bot.Step(60);
        return;
    }
    // From the place nearest the start round the ring.
    size_t next = 0;
    for (size_t i = 0; i < tour.size(); ++i)
        if (FlatDistance(tour[i].at, m_last) < FlatDistance(tour[next].at, m_last)) next = i;
    std::set<int> islands;
    int misses = 0;
    while (!TimeUp()) {
        if (m_dead) {
            Respawn();
            continue;
        }
        if (m_attacked) {
            Fight();
            continue;
        }
        m_bot.CloseAd(0);
        const Place& place = tour[next];
        const bool there = Go(place.at);
        if (there) {
            out.places.push_back(place.mission);
            islands.insert(place.island);
        } else if (TimeUp() || m_dead || m_attacked) {
            continue;
        } else if (++misses < 3) {
            continue;  // tried again from where the castaway now stands
        }
        misses = 0;
        next = (next + 1) % tour.size();
    }
    m_bot.LetGo();
    out.islands = static_cast<int>(islands.size());
    if (out.places.empty()) out.reason = "reached none of the places it went for";
}

json ToJson(const FreeGameOutcome& r) {
    return {{"result", r.completed ? "completed" : "failed"}, {"gameSeconds", r.gameSeconds}, {"wallSeconds", r.wallSeconds},
            {"deaths", r.deaths}, {"shots", r.shots}, {"fights", r.fights}, {"places", r.places},
            {"islands", r.islands}, {"distance", r.distance}, {"bought", r.bought}, {"reason", r.reason},
            {"recording", r.recording}};
}

FreeGameOutcome PlayFreeGame(const AutoplayOptions& o, const std::string& executable, const std::string& dataDir) {
    FreeGameOutcome out;
    out.recording = (fs::path(dataDir) / "autoplay-free-game.rec").string();
    const auto wallStart = std::chrono::steady_clock::now();
    long frameStart = 0;
    long frames = 0;
    int shots = 0;
    try {
        // Started the way a player starts the game: no mission named, so it comes up in its menu.
        GameConnection game(executable, {"--data-dir", dataDir, "--seed", std::to_string(o.seed), "--record", out.recording},
                            (fs::path(dataDir) / "autoplay-game.log").string());
        Bot bot(game, o.speed, o.seed);
        if (!o.samplesFile.empty()) bot.SampleEvery(600, [&] { WriteSample(o.samplesFile, game, bot, 0); });
        FreeGamePlayer player(bot, o.freeGameSeconds);
        std::string trouble;
        if (!player.Enter(trouble)) {
            out.reason = trouble;
        } else {
            frameStart = bot.frame();
            try {
                player.Roam(out);
            } catch (...) {
                frames = bot.frame() - frameStart, shots = bot.shots();
                throw;
            }
            frames = bot.frame() - frameStart, shots = bot.shots();
            out.completed = out.reason.empty();
        }
        game.Close();
    } catch (const std::exception& e) {
        out.completed = false;
        out.reason = std::string("the game stopped answering: ") + e.what();
    }
    out.gameSeconds = frames / static_cast<double>(kFrames);
    out.shots = shots;
    out.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::string places;
    for (int p : out.places) places += (places.empty() ? "" : " ") + std::to_string(p);
    // One line, the last of a free-game run (the soak run keeps it); a failure names its recording in it.
    std::printf("free game: %s  game %.1f s  wall %.1f s  deaths %d  islands visited %d  distance %.0f m  places %zu (%s)  fights %d  shots %d%s%s%s%s%s%s\n",
                out.completed ? "completed" : "failed", out.gameSeconds, out.wallSeconds, out.deaths, out.islands,
                out.distance, out.places.size(), places.c_str(), out.fights, out.shots,
                out.bought.empty() ? "" : "  bought ", out.bought.c_str(), out.reason.empty() ? "" : "  -- ", out.reason.c_str(),
                out.completed ? "" : "; replay it: saltmarrow --replay ", out.completed ? "" : out.recording.c_str());
    std::fflush(stdout);
    return out;
}

}  // namespace saltmarrow::autoplay
