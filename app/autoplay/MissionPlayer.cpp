#include "app/autoplay/MissionPlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace saltmarrow::autoplay {

using nlohmann::json;

/// The kind of mission as its objective HUD and its objects tell it.
std::string MissionPlayer::TypeShown() {
    const std::string objective = m_bot.TextOf("/MissionFlow/MissionHud/Objective/TargetText");
    if (objective == "Steal:") return "steal";
    if (objective == "Deliver:") return "deliver";
    if (!m_bot.FindWithComponent("DetonateTarget").empty() || !m_bot.FindWithComponent("TransformDetonateTarget").empty())
        return "detonate";
    return "enemies";
}

template <class Stop>
bool MissionPlayer::Reach(const Point& target, float within, int maxFrames, Stop stop) {
    const std::optional<Point> end = m_bot.WalkEndShortOf(target);
    if (!end) return m_bot.WalkTo(target, within, maxFrames, stop);
    if (!m_jetpack) m_jetpack = Buy("Jetpack", 1000);
    // Along the path to its end, but never into the water: from the water's edge it is the jetpack.
    const float edge = m_bot.WaterTop() + 1.0f;
    const bool atEdge = !m_bot.WalkTo(*end, 1.5f, maxFrames, [&] { return stop() || m_bot.PlayerPosition().y < edge; }) &&
                        !stop() && m_bot.PlayerPosition().y < edge;
    if (!atEdge && stop()) return false;
    return m_jetpack ? m_bot.FlyTo(target, within, 900, stop) : m_bot.WalkTo(target, within, 240, stop);
}

std::optional<MissionEnd> MissionPlayer::PanelShown() {
    if (m_bot.Active("MissionCompletePanel")) return MissionEnd::completed;
    if (m_bot.Active("FinishGamePanel")) return MissionEnd::finished;
    if (m_bot.Active("MissionFailedPanel")) return MissionEnd::failed;
    return std::nullopt;
}

bool MissionPlayer::Over() { return PanelShown().has_value() || m_bot.frame() >= m_deadline; }

MissionOutcome MissionPlayer::Play(bool afterDeath) {
    m_deadline = m_bot.frame() + static_cast<long>(m_timeLimit * 60);
    m_stuckReason.clear();
    m_bought.clear();
    m_jetpack = false;
    m_bot.NewMission();
    // The start panel goes by itself.
    for (int f = 0; f < 900 && m_bot.Active("MissionStartPanel"); f += 15) {
        m_bot.CloseAd(0);  // an ad before the mission stops the clock until it is closed
        m_bot.Step(15);
    }
    m_bot.Step(10);
    m_bot.CloseAd(0);
    const std::string missionType = TypeShown();
    Arm(missionType == "enemies", afterDeath);
    while (!Over()) {
        if (m_bot.Carried()) {
            // A boat ride: hands off until the boat lets the castaway go ashore.
            m_bot.Stick(0, 0);
            m_bot.Step(30);
            continue;
        }
        if (missionType == "deliver") Deliver("DeliveryObject");
        else if (missionType == "steal") Deliver("StealTarget");
        else if (missionType == "detonate") Detonate();
        else Fight();
    }
    m_bot.LetGo();
    // Panels come up after a short delay (a detonation's blast, a death's fall).
    const int wait = m_bot.frame() >= m_deadline ? 30 : 600;
    for (int f = 0; f < wait && !PanelShown(); f += 10) m_bot.Step(10);
    if (auto panel = PanelShown()) {
        if (*panel == MissionEnd::failed) return {MissionEnd::failed, "the mission failed (the castaway died)", missionType, m_bought};
        return {*panel, "", missionType, m_bought};
    }
    return {MissionEnd::timedOut, m_stuckReason.empty() ? "the game-time limit ran out" : m_stuckReason, missionType, m_bought};
}

void MissionPlayer::Deliver(const std::string& carriedComponent) {
    // The package: fetched first unless the castaway carries it already.
    for (const json& o : m_bot.FindWithComponent(carriedComponent)) {
        const std::string path = o["path"].get<std::string>();
        if (path.find("/Player/") != std::string::npos) continue;
        // A package in hand rides above the castaway's head, always a step ahead: no use chasing it.
        if (carriedComponent == "DeliveryObject" && m_bot.Field(path, "DeliveryObject", "havePackage") == true) continue;
        auto at = m_bot.PositionOf(path);
        if (!at || FlatDistance(*at, m_bot.PlayerPosition()) < 1.2f) continue;
        if (!Reach(*at, 1.0f, 1800, [&] { return Over(); }) && !Over())
            m_stuckReason = "could not reach the package at " + path;
        return;
    }
    const std::vector<json> targets = m_bot.FindWithComponent("DeliveryTarget");
    if (targets.empty()) {
        // Nothing to bring it to (yet): fend off whoever comes.
        if (!m_bot.FightNearest()) m_bot.Step(30);
        return;
    }
    const std::string path = targets.front()["path"].get<std::string>();
    auto at = m_bot.PositionOf(path);
    if (!at) return m_bot.Step(10);
    if (!Reach(*at, 1.0f, 1800, [&] { return Over(); }) && !Over())
        m_stuckReason = "could not reach the destination " + path;
    m_bot.Step(10);
}

void MissionPlayer::Detonate() {
    const Point start = m_bot.PlayerPosition();
    const std::vector<json> targets = m_bot.FindWithComponent("DeliveryTarget");
    if (targets.empty()) {
        if (!m_bot.FightNearest()) m_bot.Step(30);
        return;
    }
    const std::string path = targets.front()["path"].get<std::string>();
    auto at = m_bot.PositionOf(path);
    if (!at) return m_bot.Step(10);
    // Plant the charge: the countdown shows once it is down.
    if (!Reach(*at, 1.0f, 2400, [&] { return Over() || m_bot.Active("BombTimer"); }) && !Over() &&
        !m_bot.Active("BombTimer")) {
        m_stuckReason = "could not reach the place to plant the charge, " + path;
        return;
    }
    for (int f = 0; f < 120 && !m_bot.Active("BombTimer") && !Over(); f += 10) m_bot.Step(10);
    if (!m_bot.Active("BombTimer")) return;
    // Then run: back the way it came, far from the blast.
    Point away = start;
    if (FlatDistance(away, *at) < 25.0f) {
        const float dx = start.x - at->x, dz = start.z - at->z;
        const float d = std::max(std::hypot(dx, dz), 0.1f);
        away = {at->x + dx / d * 30.0f, start.y, at->z + dz / d * 30.0f};
    }
    m_bot.WalkTo(away, 2.0f, 1500, [&] { return Over(); });
    while (!Over()) m_bot.Step(30);
}

bool MissionPlayer::Buy(const std::string& item, long price) {
    if (m_ownedForGood && m_ownedForGood->count(item)) return true;
    const long money = m_bot.Money();
    if (money < price) return false;
    const std::string panel = "/ShopWindowInGame/ShopPanel/";
    if (!m_bot.ClickObject("/ShopHud/ShopButton")) return false;
    m_bot.Step(20);
    if (m_bot.ClickObject(panel + "ShopItems/" + item)) {
        m_bot.Step(5);
        if (m_bot.ClickObject(panel + "Information/BuyButton")) m_bot.Step(5);
    }
    m_bot.ClickObject(panel + "ShopBackButton");
    m_bot.Step(20);
    if (m_bot.Money() >= money) return false;
    m_bought += (m_bought.empty() ? "" : " + ") + item;
    return true;
}

void MissionPlayer::Arm(bool fight, bool afterDeath) {
    // With the rewards of many missions in hand, every mission gets Godmode, and a fight the whole kit:
    // the shotgun for close quarters and the hand cannon and the musket for range (picked by distance).
    if (m_bot.Money() >= kWellOff) {
        Buy("Godmode", 2000);
        if (!fight) return;
        for (const auto& [item, price] : {std::pair{"Shotgun", 1400L}, {"Hand Canon", 2300L}, {"Musket", 2550L}}) Buy(item, price);
        return;
    }
    // The shotgun for the crowds that close in, the pistol musket when the money is short; lent for
    // this mission, so the weapon button goes on to it from the pistol. Owned for good, it is in hand
    // from the start.
    const bool shotgunOwned = m_ownedForGood && m_ownedForGood->count("Shotgun");
    if ((fight || afterDeath) && !shotgunOwned && (Buy("Shotgun", 1400) || Buy("Pistol Musket", 1100)))
        m_bot.Press("ChangeWeapon", 2);
    // Killed here before: this time with the mission's Godmode, as a player short of patience would,
    // paid with a rewarded video where the money does not run to it.
    if (afterDeath && !Buy("Godmode", 2000)) WatchForItem("Godmode");
}

bool MissionPlayer::WatchForItem(const std::string& item) {
    const std::string panel = "/ShopWindowInGame/ShopPanel/";
    const std::string watch = panel + "Information/WatchVideoButton";
    if (!m_bot.ClickObject("/ShopHud/ShopButton")) return false;
    m_bot.Step(20);
    bool earned = false;
    if (m_bot.ClickObject(panel + "ShopItems/" + item)) {
        m_bot.Step(5);
        // The button shows once a video is ready to play.
        for (int f = 0; f < 1800 && !m_bot.Active(watch); f += 30) m_bot.Step(30);
        if (m_bot.ClickObject(watch)) {
            std::string video;
            for (int f = 0; f < 300 && video.empty(); f += 10) {
                for (const json& o : m_bot.FindWithComponent("FakeRewardedVideoAd")) video = o["path"].get<std::string>();
                if (video.empty()) m_bot.Step(10);
            }
            if (video.empty()) video = "FakeRewardedVideo(Clone)";
            // Watched to the end (its bar full), then closed by its close button.
            for (int f = 0; f < 2400 && m_bot.Active(video) && m_bot.Field(video, "FakeRewardedVideoAd", "reward") != true; f += 30)
                m_bot.Step(30);
            earned = m_bot.Active(video) && m_bot.Field(video, "FakeRewardedVideoAd", "reward") == true;
            m_bot.ClickObject(video + "/Close");
            m_bot.Step(10);
        }
    }
    m_bot.ClickObject(panel + "ShopBackButton");
    m_bot.Step(20);
    if (std::getenv("SALTMARROW_AUTOPLAY_TRACE"))
        std::fprintf(stderr, "video for %s: %s\n", item.c_str(), earned ? "earned" : "not offered or not earned");
    if (earned) m_bought += (m_bought.empty() ? "" : " + ") + item + " (video)";
    return earned;
}

void MissionPlayer::Fight() {
    // A hostile the shots do not reach from where the castaway stands is gone to, with the jetpack
    // where the walk does not arrive (a wall top, a tower's platform).
    const auto reposition = [&](const Hostile& h) {
        Reach(h.position, 3.0f, 600, [&] { return Over(); });
        return true;
    };
    if (m_bot.FightNearest(reposition)) return;
    // None in sight: they may still be on their way.
    m_bot.Step(30);
}

}  // namespace saltmarrow::autoplay
