/*
 * Turns a JSON document into a TimelineAsset for TimelinePlayer to run. Load parses the file and
 * hands the document to FromJson, which takes the tracks in order, leaves out those it cannot use
 * and brings the clips' times and volumes into range. A file that cannot be opened or parsed gives
 * null, while a document that is not an object gives an empty timeline of length 0.
 */
#include "kit/TimelineAsset.h"

#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>

namespace kit {

using nlohmann::json;

namespace {
// A value that is missing, not a number or not finite becomes `fallback`, so no NaN or infinity
// gets into the clamps and time comparisons.
float Number(const json& j, const char* key, float fallback) {
    if (!j.contains(key) || !j[key].is_number()) return fallback;
    const float v = j[key].get<float>();
    return std::isfinite(v) ? v : fallback;
}
}  // namespace

std::shared_ptr<TimelineAsset> TimelineAsset::FromJson(const json& doc, const std::string& source) {
    auto asset = std::make_shared<TimelineAsset>();
    asset->name = source;
    auto warn = [&](const std::string& what) { engine::Debug::LogWarning("Timeline '", source, "': ", what); };
    if (!doc.is_object()) {
        warn("document is not an object; empty timeline");
        return asset;
    }
    float lastEnd = 0;
    if (doc.contains("tracks") && doc["tracks"].is_array()) {
        for (size_t i = 0; i < doc["tracks"].size(); ++i) {
            const json& t = doc["tracks"][i];
            const std::string where = "track " + std::to_string(i);
            if (!t.is_object() || !t.contains("type") || !t["type"].is_string()) {
                warn(where + " has no type; dropped");
                continue;
            }
            TimelineTrack track;
            const std::string type = t["type"].get<std::string>();
            if (type == "activation") track.kind = TimelineTrack::Kind::Activation;
            else if (type == "animation") track.kind = TimelineTrack::Kind::Animation;
            else if (type == "audio") track.kind = TimelineTrack::Kind::Audio;
            else if (type == "control") track.kind = TimelineTrack::Kind::Control;
            else {
                warn(where + " has unknown type '" + type + "'; dropped");
                continue;
            }
            track.target = t.value("target", std::string());
            track.component = t.value("component", std::string());
            if (t.contains("activeDuringClips") && t["activeDuringClips"].is_boolean())
                track.activeDuringClips = t["activeDuringClips"].get<bool>();
            // The track goes as a whole, clips included, since Bind would have no name to look
            // for. The index in the warning counts the document's entries, not `tracks`, which
            // closes up over dropped ones.
            if (track.kind == TimelineTrack::Kind::Control && track.component.empty()) {
                warn(where + " (control) names no component; dropped");
                continue;
            }
            if (t.contains("clips") && t["clips"].is_array())
                for (const json& c : t["clips"]) {
                    if (!c.is_object()) continue;
                    TimelineClip clip;
                    // Keeps 0 <= start <= end: a clip from 3 to 1 becomes 3 to 3, as does one
                    // starting at 3 with no end. Contains is never true for such a clip, but
                    // animation and audio need only its start.
                    clip.start = std::max(0.0f, Number(c, "start", 0));
                    clip.end = std::max(clip.start, Number(c, "end", clip.start));
                    clip.state = c.value("state", std::string());
                    clip.layer = c.contains("layer") && c["layer"].is_number_integer() ? c["layer"].get<int>() : -1;
                    clip.crossFade = std::max(0.0f, Number(c, "crossFade", 0));
                    clip.clip = c.value("clip", std::string());
                    clip.volume = std::clamp(Number(c, "volume", 1), 0.0f, 1.0f);
                    if (track.kind == TimelineTrack::Kind::Animation && clip.state.empty()) {
                        warn(where + ": an animation clip without a state; dropped");
                        continue;
                    }
                    if (track.kind == TimelineTrack::Kind::Audio && clip.clip.empty()) {
                        warn(where + ": an audio clip without a sound; dropped");
                        continue;
                    }
                    // Reached only by clips that are kept, so a dropped one does not lengthen the
                    // timeline.
                    lastEnd = std::max(lastEnd, clip.end);
                    track.clips.push_back(std::move(clip));
                }
            // Lets Evaluate fire clips in time order when one long frame reaches several. Clips
            // with equal starts may change places.
            std::sort(track.clips.begin(), track.clips.end(),
                      [](const TimelineClip& a, const TimelineClip& b) { return a.start < b.start; });
            asset->tracks.push_back(std::move(track));
        }
    }
    // With clips ending at 8 and 12 the default is 12; a stated 10 wins and cuts the last clip
    // short.
    asset->duration = doc.contains("duration") ? std::max(0.0f, Number(doc, "duration", lastEnd)) : lastEnd;
    return asset;
}

std::shared_ptr<TimelineAsset> TimelineAsset::Load(const std::string& filePath) {
    // Opened just to tell an unopenable file from invalid JSON; ParseJsonFile gets the path, not
    // this stream.
    std::ifstream in(filePath);
    if (!in) {
        engine::Debug::LogError("Timeline '", filePath, "' cannot be opened");
        return nullptr;
    }
    std::string error;
    auto doc = engine::ParseJsonFile(filePath, &error);
    if (!doc) {
        engine::Debug::LogError("Timeline '", filePath, "' is not valid JSON: ", error);
        return nullptr;
    }
    return FromJson(*doc, filePath);
}

}  // namespace kit
