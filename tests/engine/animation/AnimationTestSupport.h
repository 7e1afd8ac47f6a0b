#pragma once
// Small helpers shared by the animation tests: controllers from JSON text and a
// listener that writes down every callback as "Kind:Behaviour@State".
#include "engine/animation/AnimatorHash.h"
#include "engine/animation/AnimatorPlayback.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace animtest {

inline engine::AnimatorControllerPtr Controller(const std::string& text) {
    return engine::AnimatorController::FromJson(nlohmann::json::parse(text), "test", nullptr);
}

inline int H(const char* name) { return engine::AnimatorNameHash(name); }

/// A looping or one-shot clip of the given length with no curves, as inline JSON.
inline nlohmann::json Clip(const std::string& name, float length, bool loop) {
    return {{"name", name}, {"length", length}, {"loop", loop}};
}

inline std::string StateName(const engine::AnimatorController& c, int layer, int fullPathHash) {
    for (const auto& s : c.layers()[layer].states)
        if (s.fullPathHash == fullPathHash) return s.name;
    return "?";
}

class Recorder : public engine::AnimatorPlaybackListener {
public:
    explicit Recorder(const engine::AnimatorController& c) : m_c(c) {}
    std::vector<std::string> log;
    std::vector<std::string> events;
    bool recordUpdates = true;
    bool recordMoves = false;

    void OnStateCallback(const engine::StateCallbackArgs& a) override {
        if (a.kind == engine::StateCallback::Update && !recordUpdates) return;
        if ((a.kind == engine::StateCallback::Move || a.kind == engine::StateCallback::IK) && !recordMoves) return;
        log.push_back(std::string(engine::ToString(a.kind)) + ":" + m_c.behaviours()[a.behaviour].typeName + "@" +
                      StateName(m_c, a.layer, a.state.fullPathHash));
    }
    void OnAnimationEvent(const engine::AnimationEventCall& call) override {
        std::string e = call.event->functionName;
        if (call.event->argument == engine::AnimationEventArgument::Int) e += "(" + std::to_string(call.event->intParameter) + ")";
        events.push_back(e);
    }

private:
    const engine::AnimatorController& m_c;
};

}  // namespace animtest
