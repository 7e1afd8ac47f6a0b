// The real executable, headless, in the "Skirmish" scene, read only through the
// automation interface: with the player standing still (hit points raised so the
// fight goes on), the skeletons run up over the navmesh and hit him, the allies
// kill at least one, the cannon tower fires only when lined up; then the bot,
// by input only, shoots the rest, and every corpse goes 2 s after its death.
#include "tests/support/GameProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <unistd.h>

namespace {

using nlohmann::json;

class Skirmish {
public:
    explicit Skirmish(GameProcess& g) : game(g) {}
    json Ask(const json& r) {
        json a = game.Request(r);
        EXPECT_EQ(a["ok"], true) << r.dump() << " -> " << a.dump();
        return a;
    }
    void Step(int frames) {
        Ask({{"cmd", "step"}, {"frames", frames}});
        now += frames / 60.0;
    }
    json Get(const std::string& object, const std::string& component, const std::string& field) {
        return Ask({{"cmd", "get"}, {"object", object}, {"component", component}, {"field", field}})["value"];
    }
    void Set(const std::string& object, const std::string& component, const std::string& field, const json& v) {
        Ask({{"cmd", "set"}, {"object", object}, {"component", component}, {"field", field}, {"value", v}});
    }
    /// Hostile characters still present: path -> position.
    std::map<std::string, json> Hostiles() {
        std::map<std::string, json> out;
        for (const char* kind : {"EnemyBehaviour", "RangedBehaviour"}) {
            const json found = Ask({{"cmd", "find"}, {"component", kind}});
            for (const json& o : found["objects"]) out[o["path"]] = o["position"];
        }
        return out;
    }
    /// Follows deaths and removals: the time each hostile was first seen dead and when it went.
    void Watch() {
        auto present = Hostiles();
        for (const auto& [path, pos] : present) {
            const char* kind = path.find("Archer") != std::string::npos ? "RangedBehaviour" : "EnemyBehaviour";
            if (!diedAt.count(path) && Get(path, kind, "dead") == true) diedAt[path] = now;
        }
        for (const auto& [path, t] : diedAt)
            if (!present.count(path) && !goneAt.count(path)) goneAt[path] = now;
    }
    GameProcess& game;
    double now = 0;
    std::map<std::string, double> diedAt, goneAt;
};

double Distance(const json& a, const json& b) {
    const double dx = double(a[0]) - double(b[0]), dz = double(a[2]) - double(b[2]);
    return std::sqrt(dx * dx + dz * dz);
}

TEST(SkirmishEndToEnd, SkeletonsHitAlliesKillTheTowerAimsAndTheBotFinishes) {
    auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-e2e-skirmish-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    GameProcess game({"--scene", "Skirmish", "--data-dir", dir.string()});
    Skirmish s(game);
    s.Step(5);
    const int plenty = 1000000;
    s.Set("/Player", "Damageable", "currentHitPoints", plenty);
    const json home = s.Ask({{"cmd", "get"}, {"object", "/Player"}})["object"]["position"];
    const size_t start = s.Hostiles().size();
    ASSERT_EQ(start, 8u);

    double closest = 1e9;
    int towerShots = 0, shotsOffLine = 0;
    auto done = [&] {
        return closest < 2.6 && !s.diedAt.empty() && towerShots >= 1 &&
               int(s.Get("/Player", "Damageable", "currentHitPoints")) < plenty;
    };
    for (int i = 0; i < 250 && !done(); ++i) {
        s.Step(6);
        s.Watch();
        for (const auto& [path, pos] : s.Hostiles())
            if (path.find("Skeleton") != std::string::npos && !s.diedAt.count(path)) closest = std::min(closest, Distance(pos, home));
        const int shots = s.Get("/CannonTower", "StationaryTank", "shotsFired");
        if (shots > towerShots && std::abs(double(s.Get("/CannonTower", "StationaryTank", "angleToTarget"))) > 4.0)
            ++shotsOffLine;
        towerShots = shots;
    }
    EXPECT_LT(closest, 2.6) << "a skeleton reached swinging range";
    EXPECT_LT(int(s.Get("/Player", "Damageable", "currentHitPoints")), plenty) << "the player was hit";
    EXPECT_GE(s.diedAt.size(), 1u) << "the allies killed a hostile while the player stood still";
    EXPECT_GE(towerShots, 1) << "the cannon tower fired";
    EXPECT_EQ(shotsOffLine, 0) << "the tower fires only when lined up";

    // The bot: turn to the nearest hostile left and fire the pistol until none is left.
    const std::string pistol =
        "/Player/Hips/Spine/RightUpperArm/RightForearm/RightHand/RightHandSocket/PlayerArsenal/FlintlockPistol";
    for (int round = 0; round < 300 && !s.Hostiles().empty(); ++round) {
        const json me = s.Ask({{"cmd", "get"}, {"object", "/Player"}})["object"]["position"];
        auto left = s.Hostiles();
        std::string aim;
        double best = 1e9;
        for (const auto& [path, pos] : left)
            if (!s.diedAt.count(path) && Distance(pos, me) < best) best = Distance(pos, me), aim = path;
        if (aim.empty()) {
            s.Step(30), s.Watch();
            continue;
        }
        const json& p = left[aim];
        const double yaw = std::atan2(double(p[0]) - double(me[0]), double(p[2]) - double(me[2])) * 180 / M_PI;
        s.Set("CameraPivot", "Transform", "eulerAngles", {3.0, yaw, 0.0});
        // A fresh pouch of shot whenever it runs dry: the test is about the hostiles, not the ammunition.
        if (int(s.Get(pistol, "RangeWeapon", "ammunitionLeft")) == 0) s.Set(pistol, "RangeWeapon", "ammunitionLeft", 5);
        s.Step(4);
        if (best > 8) {  // walk up to it first
            s.Ask({{"cmd", "axis"}, {"name", "Vertical"}, {"value", 1.0}});
            for (int f = 0; f < 4; ++f) s.Step(5), s.Watch();
            s.Ask({{"cmd", "axis"}, {"name", "Vertical"}, {"value", nullptr}});
            continue;
        }
        s.Ask({{"cmd", "button"}, {"name", "Fire1"}, {"down", true}});
        for (int f = 0; f < 6; ++f) s.Step(5), s.Watch();
        s.Ask({{"cmd", "button"}, {"name", "Fire1"}, {"down", false}});
        s.Step(5);
        s.Watch();
    }
    for (int i = 0; i < 40 && !s.Hostiles().empty(); ++i) s.Step(6), s.Watch();
    for (const auto& [path, pos] : s.Hostiles()) ADD_FAILURE() << path << " is left at " << pos.dump();
    for (const auto& [path, died] : s.diedAt) {
        ASSERT_TRUE(s.goneAt.count(path)) << path;
        EXPECT_NEAR(s.goneAt[path] - died, 2.0, 0.2) << path << " went 2 s after its death";
    }
    EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
