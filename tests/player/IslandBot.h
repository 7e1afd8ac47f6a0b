#pragma once
// Plays the island through the automation interface only: it holds axes and
// buttons, turns the view and reads positions, as an outside bot would. Used by
// the in-process scene test and by the end-to-end test of the real executable.
#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <string>

namespace playertest {

class IslandBot {
public:
    using Request = std::function<nlohmann::json(const nlohmann::json&)>;
    explicit IslandBot(Request request) : m_request(std::move(request)) {}

    nlohmann::json Ask(const nlohmann::json& r) {
        nlohmann::json answer = m_request(r);
        if (answer.value("ok", false) != true) m_errors += answer.dump() + "\n";
        return answer;
    }
    const std::string& errors() const { return m_errors; }

    void Step(int frames) { Ask({{"cmd", "step"}, {"frames", frames}}); }
    void Axis(const char* name, float value) { Ask({{"cmd", "axis"}, {"name", name}, {"value", value}}); }
    void Button(const char* name, bool down) { Ask({{"cmd", "button"}, {"name", name}, {"down", down}}); }
    void Call(const char* operation) {
        Ask({{"cmd", "call"}, {"object", "Player"}, {"component", "PlayerController"}, {"operation", operation}});
    }
    nlohmann::json Field(const char* object, const char* component, const char* field) {
        return Ask({{"cmd", "get"}, {"object", object}, {"component", component}, {"field", field}})["value"];
    }
    static engine::Vector3 Vec(const nlohmann::json& v) {
        if (v.is_array()) return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
        return {v.value("x", 0.0f), v.value("y", 0.0f), v.value("z", 0.0f)};
    }
    engine::Vector3 PlayerPosition() { return Vec(Field("Player", "Transform", "position")); }
    bool Grounded() { return Field("Player", "PlayerController", "isGrounded") == true; }

    /// Turns the view (and so the player) toward a point on the ground plane.
    void Face(const engine::Vector3& target) {
        engine::Vector3 p = PlayerPosition();
        float yaw = std::atan2(target.x - p.x, target.z - p.z) * engine::Mathf::Rad2Deg;
        Ask({{"cmd", "set"}, {"object", "CameraPivot"}, {"component", "Transform"}, {"field", "eulerAngles"},
             {"value", {10.0f, yaw, 0.0f}}});
    }
    static float Flat(const engine::Vector3& a, const engine::Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    /// Walks (or flies) toward `target` until within `within` metres; false when it takes too long.
    bool GoTo(const engine::Vector3& target, float within, float stick = 1.0f, int maxFrames = 3000) {
        for (int f = 0; f < maxFrames; f += 5) {
            if (Flat(PlayerPosition(), target) <= within) {
                Axis("Vertical", 0);
                return true;
            }
            Face(target);
            Axis("Vertical", stick);
            Step(5);
        }
        Axis("Vertical", 0);
        return false;
    }

    /// Lands on top of a low rock: stands close, jumps, drifts forward onto it.
    bool JumpOnto(const engine::Vector3& rockCentre, float edge) {
        if (!GoTo(rockCentre, edge + 1.0f, 0.5f)) return false;
        Step(20);
        Face(rockCentre);
        Button("Jump", true);
        Step(8);
        // Ground speed is the stick squared: 0.55 drifts at about 2.4 m/s.
        Axis("Vertical", 0.55f);
        for (int i = 0; i < 60 && Flat(PlayerPosition(), rockCentre) > 0.3f; ++i) Step(1);
        Axis("Vertical", 0);
        for (int i = 0; i < 120 && !Grounded(); ++i) Step(1);
        Button("Jump", false);
        Step(20);
        return Grounded();
    }

    /// Flies with the jetpack: climbs above `target`, hovers across and drops onto it.
    bool FlyTo(const engine::Vector3& target, float cruiseAbove = 8.0f) {
        Call("activateJetpack");
        bool climbing = true;
        Button("Jump", true);
        for (int f = 0; f < 6000; f += 5) {
            engine::Vector3 p = PlayerPosition();
            const float want = target.y + cruiseAbove;
            if (climbing && p.y > want + 2) {
                climbing = false;
                Button("Jump", false);
                Button("Fire1", true);  // hover while firing
            } else if (!climbing && p.y < want - 2) {
                climbing = true;
                Button("Fire1", false);
                Button("Jump", true);
            }
            if (Flat(p, target) < 1.5f) break;
            Face(target);
            Axis("Vertical", p.y > target.y + 2 || Flat(p, target) > 40 ? 1.0f : 0.0f);
            Step(5);
        }
        Axis("Vertical", 0);
        Button("Jump", false);
        Button("Fire1", false);
        for (int i = 0; i < 600 && !Grounded(); ++i) Step(5);
        Step(10);
        return Grounded();
    }

private:
    Request m_request;
    std::string m_errors;
};

}  // namespace playertest
