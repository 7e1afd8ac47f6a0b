#pragma once
// A sequencer asset: timed tracks that switch objects on and off, start animator
// states, play sounds and switch components on and off (a control track) over a
// span of time. Read from JSON:
//   {"duration": 12,
//    "tracks": [
//      {"type": "activation", "target": "Cutscene/Ship", "clips": [{"start": 0, "end": 8}]},
//      {"type": "animation", "target": "Captain", "clips": [{"start": 1, "state": "Wave", "layer": 0, "crossFade": 0.2}]},
//      {"type": "audio", "target": "Captain", "clips": [{"start": 1.5, "clip": "Audio/Cannon", "volume": 0.8}]},
//      {"type": "control", "target": "Player", "component": "PlayerInput", "activeDuringClips": false,
//       "clips": [{"start": 0, "end": 12}]}]}
// Targets are object paths below the player's object, or scene object names/paths.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace kit {

struct TimelineClip {
    float start = 0;
    float end = 0;
    std::string state;  // animation
    int layer = -1;
    float crossFade = 0;
    std::string clip;  // audio
    float volume = 1;
    bool Contains(float t) const { return t >= start && t < end; }
};

struct TimelineTrack {
    enum class Kind { Activation, Animation, Audio, Control };
    Kind kind = Kind::Activation;
    std::string target;
    std::string component;  // control
    /// Activation and control tracks: on during the clips and off between them, or the other way round.
    bool activeDuringClips = true;
    std::vector<TimelineClip> clips;
};

class TimelineAsset {
public:
    std::string name;
    float duration = 0;
    std::vector<TimelineTrack> tracks;

    /// Unknown track types and malformed clips are dropped with a warning naming them.
    static std::shared_ptr<TimelineAsset> FromJson(const nlohmann::json& doc, const std::string& source);
    static std::shared_ptr<TimelineAsset> Load(const std::string& filePath);
};

}  // namespace kit
