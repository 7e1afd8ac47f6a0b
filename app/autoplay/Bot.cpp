#include "app/autoplay/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace saltmarrow::autoplay {

using nlohmann::json;

namespace {
constexpr float kPi = 3.14159265f;
// The desktop look turns the view 0.2 degrees per mouse pixel at the default sensitivity.
constexpr float kDegreesPerPixel = 0.2f;
// Pitch turns half as fast (the vertical sensitivity is half the horizontal one).
constexpr float kPitchDegreesPerPixel = 0.1f;
constexpr const char* kCameraPath = "/CameraPivot/PlayerCamera";

Point PointOf(const json& v) {
    if (v.is_array() && v.size() >= 3) return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    if (v.is_object()) return {v.value("x", 0.0f), v.value("y", 0.0f), v.value("z", 0.0f)};
    return {};
}
float WrapDegrees(float d) {
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
}
}  // namespace

float FlatDistance(const Point& a, const Point& b) { return std::hypot(a.x - b.x, a.z - b.z); }

Bot::Bot(GameConnection& game, double speed, unsigned seed)
    : m_game(game), m_speed(speed), m_random(seed), m_wallStart(std::chrono::steady_clock::now()) {}

json Bot::Ask(const json& request) {
    json answer = m_game.Ask(request);
    if (!answer.value("ok", false))
        throw std::runtime_error("the game refused " + request.dump() + ": " + answer.value("error", "?"));
    return answer;
}

void Bot::Step(int frames) {
    const json answer = Ask({{"cmd", "step"}, {"frames", frames}});
    m_frame += frames;
    if (std::getenv("SALTMARROW_AUTOPLAY_TRACE") && m_frame / 30 != (m_frame - frames) / 30) {
        const json me = m_game.Ask({{"cmd", "get"}, {"object", "Player"}});
        const json hp = m_game.Ask({{"cmd", "get"}, {"object", "Player"}, {"component", "Damageable"}, {"field", "currentHitPoints"}});
        std::fprintf(stderr, "trace %ld pos %s hp %s\n", m_frame, me.value("object", json::object()).value("position", json()).dump().c_str(),
                     hp.value("value", json()).dump().c_str());
    }
    if (m_sample && m_frame >= m_nextSample) {
        m_nextSample = m_frame + m_sampleEvery;
        m_sample();
    }
    if (m_speed > 0) {
        // Keep game time at `speed` times the wall time since the first step.
        const auto due = m_wallStart + std::chrono::duration<double>((m_frame - m_pacedFrom) / 60.0 / m_speed);
        std::this_thread::sleep_until(due);
    }
}

json Bot::Field(const std::string& object, const std::string& component, const std::string& field) {
    return Ask({{"cmd", "get"}, {"object", object}, {"component", component}, {"field", field}})["value"];
}

std::optional<Point> Bot::PositionOf(const std::string& object) {
    const json answer = m_game.Ask({{"cmd", "get"}, {"object", object}});
    if (!answer.value("ok", false)) return std::nullopt;
    return PointOf(answer["object"]["position"]);
}

Point Bot::PlayerPosition() {
    auto p = PositionOf("Player");
    if (!p) throw std::runtime_error("there is no Player in the scene");
    return *p;
}

float Bot::CameraYawDegrees() {
    const json angles = Field("CameraPivot", "Transform", "eulerAngles");
    return PointOf(angles).y;
}

bool Bot::Active(const std::string& object) {
    if (!object.empty() && object.front() == '/') {
        // A path names one object.
        const json answer = m_game.Ask({{"cmd", "get"}, {"object", object}});
        return answer.value("ok", false) && answer["object"].value("active", false);
    }
    const json found = m_game.Ask({{"cmd", "find"}, {"name", object}});
    if (!found.value("ok", false)) return false;
    for (const json& o : found["objects"])
        if (o.value("active", false)) return true;
    return false;
}

std::string Bot::TextOf(const std::string& object) {
    const json answer = m_game.Ask({{"cmd", "get"}, {"object", object}, {"component", "Text"}, {"field", "text"}});
    return answer.value("ok", false) && answer["value"].is_string() ? answer["value"].get<std::string>() : "";
}

std::vector<json> Bot::FindWithComponent(const std::string& component) {
    std::vector<json> out;
    const json found = m_game.Ask({{"cmd", "find"}, {"component", component}});
    if (!found.value("ok", false)) return out;
    for (const json& o : found["objects"])
        if (o.value("active", false)) out.push_back(o);
    return out;
}

long Bot::Money() {
    const std::string shown = TextOf("/MissionFlow/MissionHud/Cash/Amount");  // "$1400"
    long money = 0;
    for (char c : shown)
        if (c >= '0' && c <= '9') money = money * 10 + (c - '0');
    return money;
}

bool Bot::Carried() {
    const json held = m_game.Ask({{"cmd", "get"}, {"object", "Player"}, {"component", "PlayerController"}, {"field", "controlsEnabled"}});
    return held.value("ok", false) && held["value"] == false;
}

std::vector<Hostile> Bot::Hostiles() {
    std::vector<Hostile> out;
    for (const json& o : FindWithComponent("Damageable")) {
        const json& layer = o["layer"];
        // Layers are answered by number; 9 is the project's "Enemy" layer.
        const bool enemy = layer.is_string() ? layer.get<std::string>() == "Enemy" : layer == 9;
        if (!enemy) continue;
        const json hp = m_game.Ask({{"cmd", "get"},
                                    {"object", o["path"]},
                                    {"component", "Damageable"},
                                    {"field", "currentHitPoints"}});
        if (!hp.value("ok", false) || !hp["value"].is_number() || hp["value"].get<double>() <= 0) continue;
        out.push_back({o["path"].get<std::string>(), PointOf(o["position"]), hp["value"].get<double>()});
    }
    return out;
}

std::vector<Point> Bot::PathTo(const Point& target, bool* complete) {
    const Point from = PlayerPosition();
    const json answer = m_game.Ask({{"cmd", "navpath"}, {"from", {from.x, from.y, from.z}}, {"to", {target.x, target.y, target.z}}});
    std::vector<Point> corners;
    if (answer.value("ok", false))
        for (const json& c : answer["corners"]) corners.push_back(PointOf(c));
    if (complete) *complete = answer.value("status", "") == "complete";
    // The path's last corner is the mesh's nearest point; the goal itself is where to end.
    if (!corners.empty()) corners.erase(corners.begin());
    corners.push_back(target);
    return corners;
}

void Bot::Stick(float horizontal, float vertical) {
    Ask({{"cmd", "axis"}, {"name", "Horizontal"}, {"value", horizontal}});
    Ask({{"cmd", "axis"}, {"name", "Vertical"}, {"value", vertical}});
}

void Bot::TurnToward(const Point& target) {
    const Point me = PlayerPosition();
    const float wanted = std::atan2(target.x - me.x, target.z - me.z) * 180.0f / kPi;
    const float delta = WrapDegrees(wanted - CameraYawDegrees());
    if (std::fabs(delta) < 1.0f) return;
    Ask({{"cmd", "mouse"}, {"dx", delta / kDegreesPerPixel}, {"dy", 0}});
}

void Bot::AimAt(const Point& target) {
    if (!m_lookSettled) {
        // The first relative motion only tells where the pointer is: spend it on nothing.
        Ask({{"cmd", "mouse"}, {"dx", 0}, {"dy", 1}});
        Step(1);
        m_lookSettled = true;
    }
    TurnToward(target);
    const json camera = m_game.Ask({{"cmd", "get"}, {"object", kCameraPath}, {"component", "Transform"}});
    if (!camera.value("ok", false)) return;
    const Point at = PointOf(camera["fields"]["position"]);
    const Point angles = PointOf(camera["fields"]["eulerAngles"]);
    const float pitch = WrapDegrees(angles.x);  // positive looks down
    const float p = pitch * kPi / 180.0f, y = angles.y * kPi / 180.0f;
    // How far below the view's axis the hostile's feet are, in the camera's frame: auto-aim takes
    // a hostile from just below the axis to 5 m below it.
    const Point up = {std::sin(y) * std::sin(p), std::cos(p), std::cos(y) * std::sin(p)};
    const float below = (target.x - at.x) * up.x + (target.y - at.y) * up.y + (target.z - at.z) * up.z;
    if (below >= -4.0f && below <= -0.6f) return;
    // Pitch the view so a point 2 m above the feet is on the axis (the feet then 2 m below it).
    const float across = std::max(FlatDistance(at, target), 0.5f);
    const float wanted = std::clamp(-std::atan2(target.y + 2.0f - at.y, across) * 180.0f / kPi, -40.0f, 45.0f);
    const float turn = std::clamp(wanted - pitch, -20.0f, 20.0f);
    // Mouse motion up (positive) lifts the view, 0.1 degrees a pixel at the default sensitivity.
    if (std::fabs(turn) >= 0.5f) Ask({{"cmd", "mouse"}, {"dx", 0}, {"dy", -turn / kPitchDegreesPerPixel}});
}

std::string Bot::FirearmInHand() {
    for (const json& o : FindWithComponent("RangeWeapon")) {
        const std::string path = o.value("path", "");
        // The bomb bag is carried beside the firearm, always.
        if (path.rfind("/Player/", 0) == 0 && o.value("name", "") != "BombBag") return o.value("name", "");
    }
    return "";
}

bool Bot::TakeFirearm(const std::string& name) {
    if (m_unavailableFirearms.count(name)) return false;
    const std::string first = FirearmInHand();
    if (first == name) return true;
    if (first.empty()) return false;  // in a swing: the firearm shows again after it
    for (int press = 0; press < 8; ++press) {
        Press("ChangeWeapon", 2);
        Step(2);
        const std::string now = FirearmInHand();
        if (now == name) return true;
        if (now == first) break;  // round the whole set: not carried
    }
    m_unavailableFirearms.insert(name);
    return false;
}

void Bot::NewMission() {
    m_target.clear();
    m_shotsWithoutHarm = 0;
    m_passedOver.clear();
    m_unavailableFirearms.clear();
}

bool Bot::WalkStep(const Point& target, float within, std::vector<Point>& path, size_t& corner) {
    const Point me = PlayerPosition();
    if (FlatDistance(me, target) <= within) return true;
    while (corner + 1 < path.size() && FlatDistance(me, path[corner]) < 0.8f) ++corner;
    SteerToward(path.empty() ? target : path[corner]);
    Step(4);
    // Stuck against something: jump over it; stuck for long, hold the jump to fly over.
    if (FlatDistance(PlayerPosition(), m_lastProgress) > 0.5f) {
        m_lastProgress = PlayerPosition();
        m_stuckFrames = 0;
    } else if ((m_stuckFrames += 4) >= 60) {
        Press("Jump", m_stuckFrames >= 240 ? 60 : 8);
        if (m_stuckFrames >= 480) {
            // Sidestep a random way and plan afresh.
            std::uniform_real_distribution<float> side(-1.0f, 1.0f);
            Stick(side(m_random) > 0 ? 1.0f : -1.0f, 0);
            Step(30);
            path = PathTo(target), corner = 0;
            m_stuckFrames = 0;
        }
    }
    return false;
}

void Bot::SteerToward(const Point& goal) {
    const Point me = PlayerPosition();
    const float dx = goal.x - me.x, dz = goal.z - me.z;
    const float distance = std::max(std::hypot(dx, dz), 0.001f);
    // The stick is held in the camera's frame, as a player holding it toward the goal would.
    const float yaw = CameraYawDegrees() * kPi / 180.0f;
    const float fx = std::sin(yaw), fz = std::cos(yaw);
    const float rx = fz, rz = -fx;
    const float ux = dx / distance, uz = dz / distance;
    Stick(ux * rx + uz * rz, ux * fx + uz * fz);
}

std::optional<Point> Bot::WalkEndShortOf(const Point& target) {
    const Point from = PlayerPosition();
    const json answer = m_game.Ask({{"cmd", "navpath"}, {"from", {from.x, from.y, from.z}}, {"to", {target.x, target.y, target.z}}});
    if (!answer.value("ok", false) || answer["corners"].empty()) return std::nullopt;
    const Point end = PointOf(answer["corners"].back());
    // The mesh runs on under the water too (the sea floor): a path that goes down there does not arrive.
    bool dry = true;
    for (const json& c : answer["corners"]) dry = dry && PointOf(c).y > WaterTop() + 0.3f;
    const bool arrives = dry && answer.value("status", "") == "complete" && FlatDistance(end, target) <= 2.0f &&
                         std::fabs(end.y - target.y) <= 3.0f;
    if (arrives) return std::nullopt;
    return end;
}

float Bot::WaterTop() {
    if (!m_waterTop) {
        m_waterTop = -1e9f;
        const json sea = m_game.Ask({{"cmd", "get"}, {"object", "SeaVolume"}, {"component", "BoxCollider"}});
        if (auto at = PositionOf("SeaVolume"); at && sea.value("ok", false)) {
            const json& f = sea["fields"];
            m_waterTop = at->y + PointOf(f["center"]).y + PointOf(f["size"]).y / 2;
        }
    }
    return *m_waterTop;
}

void Bot::Hold(const std::string& button, bool down) { Ask({{"cmd", "button"}, {"name", button}, {"down", down}}); }

void Bot::Press(const std::string& button, int frames) {
    Ask({{"cmd", "button"}, {"name", button}, {"down", true}});
    Step(frames);
    Ask({{"cmd", "button"}, {"name", button}, {"down", false}});
}

void Bot::Fire(int frames) {
    ++m_shots;
    Press("Fire1", frames);
}

bool Bot::ClickObject(const std::string& path) {
    const json answer = m_game.Ask({{"cmd", "click"}, {"object", path}});
    return answer.value("ok", false) && answer.value("clicked", false);
}

bool Bot::CloseAd(int frames) {
    // An ad shows its close button only after a while: once one is drawn, wait for that (up to 20 s).
    constexpr int kCloseButtonWait = 1200;
    bool showing = false;
    for (int f = 0;; f += 10) {
        const json drawn = m_game.Ask({{"cmd", "widgets"}});
        showing = false;
        for (const json& w : drawn.value("widgets", json::array())) {
            const std::string path = w.value("object", "");
            // An interstitial and its close button ("/FakeInterstitial(Clone)/Close"), as a player sees them.
            if (path.find("Interstitial") == std::string::npos) continue;
            showing = true;
            if (path.size() > 6 && path.compare(path.size() - 6, 6, "/Close") == 0 && ClickObject(path)) {
                Step(5);
                return true;
            }
        }
        if (f >= (showing ? kCloseButtonWait : frames)) return false;
        Step(10);
    }
}

bool Bot::FightNearest(const std::function<bool(const Hostile&)>& reposition) {
    const std::vector<Hostile> hostiles = Hostiles();
    if (hostiles.empty()) return false;
    const Point me = PlayerPosition();
    // The characters first (they are what the objective counts; guns on walls and towers stay put),
    // and among them those the shots reached lately; a passed-over one when nothing else is left.
    auto rank = [&](const Hostile& h) {
        const bool character = h.path.rfind("/Characters/", 0) == 0;
        auto passed = m_passedOver.find(h.path);
        const bool passedOver = passed != m_passedOver.end() && passed->second > m_frame;
        return (character ? 0.0f : 2000.0f) + (passedOver ? 1000.0f : 0.0f) + FlatDistance(h.position, me) +
               std::fabs(h.position.y - me.y);
    };
    const Hostile* nearest = &hostiles.front();
    for (const Hostile& h : hostiles)
        if (rank(h) < rank(*nearest)) nearest = &h;
    const Hostile target = *nearest;
    const float distance = FlatDistance(target.position, me);
    if (std::getenv("SALTMARROW_AUTOPLAY_TRACE"))
        std::fprintf(stderr, "fight %s at %.1f (%.1f above) hp %.0f of %zu, %d shots without harm, %s\n", target.path.c_str(),
                     distance, target.position.y - me.y, target.hitPoints, hostiles.size(), m_shotsWithoutHarm,
                     FirearmInHand().c_str());
    if (target.path != m_target || target.hitPoints < m_targetHitPoints - 0.01) m_shotsWithoutHarm = 0;
    m_target = target.path;
    m_targetHitPoints = target.hitPoints;
    if (m_shotsWithoutHarm >= 8) {
        // The shots do not reach it from here (cover between, a wall's edge, out of the aim's reach):
        // go to it, up the wall with the jetpack if need be, and fight the others meanwhile.
        m_shotsWithoutHarm = 0;
        m_passedOver[target.path] = m_frame + 600;
        if (!reposition || !reposition(target)) WalkTo(target.position, 3.0f, 240, [] { return false; });
        return true;
    }
    if (distance > 18.0f) {
        // Close in; the walk gives up after a while so the target is looked at again.
        WalkTo(target.position, 12.0f, 120, [] { return false; });
        return true;
    }
    // The weapon for the range: the shotgun's spread up close, a single heavy ball farther off.
    const std::string inHand = FirearmInHand();
    if (distance < 7.0f || (distance < 11.0f && inHand == "Blunderbuss")) {
        if (inHand != "Blunderbuss") TakeFirearm("Blunderbuss");
    } else if (inHand == "Blunderbuss" || inHand == "FlintlockPistol" || inHand == "PistolMusket") {
        for (const char* gun : {"HandCannon", "Musket", "PistolMusket"})
            if (inHand == gun || TakeFirearm(gun)) break;
    }
    AimAt(target.position);
    ++m_shotsWithoutHarm;
    if (distance < 5.0f) {
        // Too close: back away with the stick pulled back, the view kept on it, firing as it comes.
        Stick(0, -1);
        Fire(8);
        TurnToward(target.position);
        Step(8);
        Stick(0, 0);
    } else {
        Stick(0, 0);
        Step(2);
        AimAt(target.position);
        Fire(6);  // auto-aim snaps the shot onto a hostile near the crosshair
        Step(12);
    }
    return true;
}

void Bot::LetGo() { Ask({{"cmd", "release"}}); }

}  // namespace saltmarrow::autoplay
