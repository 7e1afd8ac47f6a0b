#pragma once
// The bot's body: what it reads through the automation interface (positions,
// fields, panels) and what it does with input alone (stick, mouse, buttons,
// clicks). Mission plans are built from these.
#include "app/autoplay/GameConnection.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace saltmarrow::autoplay {

struct Point {
    float x = 0, y = 0, z = 0;
};
float FlatDistance(const Point& a, const Point& b);

struct Hostile {
    std::string path;
    Point position;
    double hitPoints = 0;
};

class Bot {
public:
    Bot(GameConnection& game, double speed, unsigned seed);

    nlohmann::json Ask(const nlohmann::json& request);
    /// Runs frames, keeping to the wall-clock speed asked for.
    void Step(int frames);
    long frame() const { return m_frame; }
    int shots() const { return m_shots; }

    // What the bot sees.
    std::optional<Point> PositionOf(const std::string& object);
    Point PlayerPosition();
    float CameraYawDegrees();
    /// The object (a path from a scene root, or else the first of that name) is active in the scene.
    bool Active(const std::string& object);
    /// The words of a Text (empty when there is none).
    std::string TextOf(const std::string& object);
    nlohmann::json Field(const std::string& object, const std::string& component, const std::string& field);
    /// Active objects carrying `component`.
    std::vector<nlohmann::json> FindWithComponent(const std::string& component);
    /// The money the HUD shows.
    long Money();
    /// The castaway is carried (aboard a landing boat): the stick does nothing until it lets go.
    bool Carried();
    /// Living hostile characters (the "Enemy" layer, hit points above zero).
    std::vector<Hostile> Hostiles();
    /// The corners of a navmesh path from the player to `target` (just the target when there is none).
    std::vector<Point> PathTo(const Point& target, bool* complete = nullptr);

    /// Where the walk toward `target` ends on the navmesh when walking does not get there (a ship's
    /// deck, a wall top): the place to fly from. Nothing when the path arrives.
    std::optional<Point> WalkEndShortOf(const Point& target);
    /// The top of the sea's volume (touching it kills the castaway); very low when there is none.
    float WaterTop();

    // What the bot does.
    void Stick(float horizontal, float vertical);
    void TurnToward(const Point& target);
    /// Turns and pitches the view (mouse motion) so that `target` stands just below the crosshair,
    /// where auto-aim takes it: a hostile up a slope or on a wall top as well as one on level ground.
    void AimAt(const Point& target);
    /// The firearm in the castaway's hand (its object's name under the player, e.g. "Blunderbuss").
    std::string FirearmInHand();
    /// Cycles the firearms with the weapon button until `name` is in hand; false when it is not carried.
    bool TakeFirearm(const std::string& name);
    /// Walks a planned path toward `target`, a few frames at a time, jumping (and flying) when stuck.
    /// Returns true when within `within`; false after `maxFrames` or when `stop` says so.
    template <class Stop>
    bool WalkTo(const Point& target, float within, int maxFrames, Stop stop);
    /// Flies with the jetpack (the jump held) toward `target`, steering with the stick; true when
    /// down within `within` of it.
    template <class Stop>
    bool FlyTo(const Point& target, float within, int maxFrames, Stop stop);
    void Press(const std::string& button, int frames);
    void Fire(int frames);
    bool ClickObject(const std::string& path);
    /// Closes a full-screen ad drawn over the game by its close button, waiting up to `frames` for one
    /// to show; true when one was closed.
    bool CloseAd(int frames);
    /// Fights the nearest hostile for a moment; false when none is left. `reposition` is how the
    /// fight gets to a hostile its shots do not reach (behind cover, up a wall): true when it moved.
    bool FightNearest(const std::function<bool(const Hostile&)>& reposition = {});
    void LetGo();
    /// Forgets the last mission's fight (its hostiles, the firearms it ran out of).
    void NewMission();
    /// Calls `sample` every `frames` frames of play (the soak run's measurements).
    void SampleEvery(int frames, std::function<void()> sample) { m_sampleEvery = frames, m_sample = std::move(sample); }

private:
    bool WalkStep(const Point& target, float within, std::vector<Point>& path, size_t& corner);
    /// Holds the stick toward `goal` in the camera's frame.
    void SteerToward(const Point& goal);
    void Hold(const std::string& button, bool down);

    GameConnection& m_game;
    double m_speed;
    std::mt19937 m_random;
    long m_frame = 0;
    int m_shots = 0;
    std::chrono::steady_clock::time_point m_wallStart;
    long m_pacedFrom = 0;
    Point m_lastProgress;
    int m_stuckFrames = 0;
    std::optional<float> m_waterTop;
    int m_sampleEvery = 0;
    long m_nextSample = 0;
    std::function<void()> m_sample;
    // The fight's memory: the hostile shot at, its hit points then, and the shots since they last fell.
    std::string m_target;
    double m_targetHitPoints = 0;
    int m_shotsWithoutHarm = 0;
    /// Hostiles the shots did not reach from where the castaway stood, and until which frame they are passed over.
    std::map<std::string, long> m_passedOver;
    bool m_lookSettled = false;
    std::set<std::string> m_unavailableFirearms;
};

template <class Stop>
bool Bot::WalkTo(const Point& target, float within, int maxFrames, Stop stop) {
    std::vector<Point> path = PathTo(target);
    size_t corner = 0;
    m_stuckFrames = 0;
    m_lastProgress = PlayerPosition();
    for (int f = 0; f < maxFrames; f += 4) {
        if (stop()) {
            Stick(0, 0);
            return false;
        }
        if (WalkStep(target, within, path, corner)) {
            Stick(0, 0);
            return true;
        }
        // Replan now and then: the player is pushed, knocked back and follows no rail.
        if (f % 240 == 236) path = PathTo(target), corner = 0;
    }
    Stick(0, 0);
    return false;
}

template <class Stop>
bool Bot::FlyTo(const Point& target, float within, int maxFrames, Stop stop) {
    Hold("Jump", true);
    bool arrived = false;
    for (int f = 0; f < maxFrames && !stop(); f += 4) {
        const Point me = PlayerPosition();
        const float across = FlatDistance(me, target);
        // Climb until above the goal, then let go over it and drop onto it.
        if (across <= within && me.y >= target.y - 0.5f) {
            Hold("Jump", false);
            Stick(0, 0);
            Step(60);
            arrived = FlatDistance(PlayerPosition(), target) <= within + 1.0f;
            break;
        }
        Hold("Jump", me.y < target.y + 4.0f || across > 6.0f);
        SteerToward(target);
        Step(4);
    }
    Hold("Jump", false);
    Stick(0, 0);
    return arrived;
}

}  // namespace saltmarrow::autoplay
