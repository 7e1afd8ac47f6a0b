/*
 * Reads animation clips from JSON, writes them back as JSON, and evaluates their rotation curves.
 * Load parses a file and hands the document to FromJson, which takes the loop flag and default
 * interpolation first, then the bone, parameter and root motion curves, then the length, and last
 * the events. The order matters: the curves need the loop flag and the default, a missing length
 * comes from the curves, and events are clamped to the length. Malformed tracks, curves and events
 * are dropped with a warning that names the source, and the rest of the clip is kept.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/core/Debug.h"
#include "engine/core/JsonText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

namespace engine {

using nlohmann::json;

float Vector3Curve::endTime() const { return std::max({x.endTime(), y.endTime(), z.endTime()}); }

// The four quaternion components are interpolated separately, so the result is in general not of
// unit length and is normalised here. A length near zero has no usable direction, and dividing by
// it would give huge or invalid values, so identity is returned instead. The constructor takes w
// first, unlike the key arrays, where w comes last.
Quaternion RotationCurve::Evaluate(float t) const {
    if (euler) return Quat::Euler(angles.Evaluate(t));
    Quaternion q(qw.Evaluate(t), qx.Evaluate(t), qy.Evaluate(t), qz.Evaluate(t));
    const float len = glm::length(q);
    return len > 1e-6f ? q / len : Quat::identity();
}

// Only the curves of the representation in use count; keys left in the other one do not lengthen
// the result.
float RotationCurve::endTime() const {
    return euler ? angles.endTime() : std::max({qx.endTime(), qy.endTime(), qz.endTime(), qw.endTime()});
}

// Linear search for an exact path match; null if no bone has it. The pointer refers into bones, so
// it must not be kept across a change to that vector.
const BoneTrack* AnimationClip::FindBone(const std::string& path) const {
    for (const BoneTrack& b : bones)
        if (b.path == path) return &b;
    return nullptr;
}

namespace {

struct ClipReader {
    std::string source;
    void Warn(const std::string& what) const { Debug::LogWarning("Animation clip '", source, "': ", what); }
};

// Keys of an N-component channel: [t, c0, .., cN-1] or {"t", "v": [..], "in": [..], "out": [..]}.
bool ReadVectorKeys(const json& keys, size_t n, CurveInterpolation mode, bool wrap, std::vector<AnimationCurve*> out,
                    std::string& error, bool quaternion = false) {
    // The output curves are written only after every key has passed, so a bad key leaves them
    // untouched. An empty array is accepted and gives curves without keys.
    if (!keys.is_array()) {
        error = "keys must be an array";
        return false;
    }
    // Indexed by component, then by key. Every component gets a key at each time, which VectorKeys
    // relies on when it writes them out again.
    std::vector<std::vector<Keyframe>> comps(n);
    // Stays true only while each key brings its own tangents. A single key without them sends the
    // whole channel through SmoothTangents below.
    bool allTangents = true;
    for (size_t i = 0; i < keys.size(); ++i) {
        const json& k = keys[i];
        float t = 0;
        std::vector<float> v(n), in(n, 0.0f), outT(n, 0.0f);
        bool tangents = false;
        auto numbers = [](const json& a, size_t count) {
            return a.is_array() && a.size() == count &&
                   std::all_of(a.begin(), a.end(), [](const json& e) { return e.is_number(); });
        };
        // Short form: with n = 3, [0.5, 1, 2, 3] has the required four numbers and gives t = 0.5
        // and v = (1, 2, 3).
        if (k.is_array() && k.size() == n + 1 &&
            std::all_of(k.begin(), k.end(), [](const json& e) { return e.is_number(); })) {
            t = k[0].get<float>();
            for (size_t c = 0; c < n; ++c) v[c] = k[c + 1].get<float>();
        } else if (k.is_object() && k.contains("t") && k["t"].is_number() && k.contains("v") && numbers(k["v"], n)) {
            t = k["t"].get<float>();
            for (size_t c = 0; c < n; ++c) v[c] = k["v"][c].get<float>();
            // Tangents count only when both sides are there with n numbers each. Otherwise the key
            // is still accepted, but as one without tangents.
            if (k.contains("in") && k.contains("out") && numbers(k["in"], n) && numbers(k["out"], n)) {
                for (size_t c = 0; c < n; ++c) {
                    in[c] = k["in"][c].get<float>();
                    outT[c] = k["out"][c].get<float>();
                }
                tangents = true;
            }
        } else {
            error = "key " + std::to_string(i) + " is not [time, " + std::to_string(n) + " values]";
            return false;
        }
        // Being a JSON number is not enough: 1e300 passes that test but does not fit a float.
        // Infinite times or values would spoil the interpolation and the clip length taken from
        // the last key.
        if (!std::isfinite(t) || !std::all_of(v.begin(), v.end(), [](float f) { return std::isfinite(f); })) {
            error = "key " + std::to_string(i) + " is not finite";
            return false;
        }
        allTangents &= tangents;
        for (size_t c = 0; c < n; ++c) comps[c].push_back({t, v[c], in[c], outT[c]});
    }
    if (quaternion) {
        // Keep consecutive keys in one hemisphere so interpolation takes the short way round.
        for (size_t i = 1; i < keys.size(); ++i) {
            float dot = 0;
            // q and -q are the same rotation, and a negative dot product shows that two neighbours
            // have opposite signs. For (0, 0, 0, 1) followed by (0, 0, 0, -1) it is -1, so the
            // second key becomes (0, 0, 0, 1). The pass runs forward and in place, so each key is
            // compared with its already corrected predecessor.
            for (size_t c = 0; c < n; ++c) dot += comps[c][i].value * comps[c][i - 1].value;
            if (dot < 0)
                for (size_t c = 0; c < n; ++c) {
                    Keyframe& k = comps[c][i];
                    // The tangents are slopes of the values, so they must change sign together
                    // with them.
                    k.value = -k.value;
                    k.inTangent = -k.inTangent;
                    k.outTangent = -k.outTangent;
                }
        }
    }
    // Runs after the sign correction, so that smoothing works on the corrected values.
    for (size_t c = 0; c < n; ++c) {
        *out[c] = AnimationCurve(comps[c], mode);
        if (!allTangents) out[c]->SmoothTangents(wrap);
    }
    return true;
}

// Always leaves a usable mode and returns true: a missing member gives the fallback silently, an
// unknown one gives it with a warning.
bool ReadInterpolation(const json& node, CurveInterpolation fallback, CurveInterpolation& mode, const ClipReader& r,
                       const std::string& where) {
    mode = fallback;
    if (!node.contains("interpolation")) return true;
    if (!node["interpolation"].is_string() || !ParseCurveInterpolation(node["interpolation"].get<std::string>(), mode)) {
        r.Warn(where + ": unknown interpolation " + node["interpolation"].dump() + ", using " + ToString(fallback));
        mode = fallback;
    }
    return true;
}

// Quaternion keys are stored as x, y, z, w, and RotationKeys writes them in the same order. Only
// they need the sign correction; Euler angles are read as three plain numbers.
bool ReadRotation(const json& keys, bool euler, CurveInterpolation mode, bool wrap, RotationCurve& rot,
                  std::string& error) {
    rot.euler = euler;
    if (euler) return ReadVectorKeys(keys, 3, mode, wrap, {&rot.angles.x, &rot.angles.y, &rot.angles.z}, error);
    return ReadVectorKeys(keys, 4, mode, wrap, {&rot.qx, &rot.qy, &rot.qz, &rot.qw}, error, true);
}

// Needs clip.length to be final and not negative, because event times are clamped to it.
void ReadEvents(const json& doc, AnimationClip& clip, const ClipReader& r) {
    if (!doc.contains("events")) return;
    if (!doc["events"].is_array()) {
        r.Warn("events must be an array; ignored");
        return;
    }
    for (size_t i = 0; i < doc["events"].size(); ++i) {
        const json& e = doc["events"][i];
        const std::string where = "event " + std::to_string(i);
        if (!e.is_object() || !e.contains("function") || !e["function"].is_string() ||
            e["function"].get<std::string>().empty()) {
            r.Warn(where + " has no function name; dropped");
            continue;
        }
        AnimationEvent ev;
        ev.functionName = e["function"].get<std::string>();
        if (e.contains("time") && e["time"].is_number()) ev.time = e["time"].get<float>();
        // In a clip of length 2, an event at 2.5 moves to 2 and one at -1 moves to 0. A time that
        // is not finite cannot be clamped sensibly and becomes 0.
        if (!std::isfinite(ev.time) || ev.time < 0 || ev.time > clip.length) {
            r.Warn(where + " ('" + ev.functionName + "') lies outside the clip; clamped");
            ev.time = std::isfinite(ev.time) ? std::clamp(ev.time, 0.0f, clip.length) : 0.0f;
        }
        // Counts the argument kinds found. The checks run in the order int, float, string, object
        // and each overwrites ev.argument, so with both "int" and "string" the string is passed.
        int kinds = 0;
        // Accepts whole numbers only: 5.0 is a floating-point number in JSON terms and is not
        // taken, whereas the "float" member also accepts 5.
        if (e.contains("int") && e["int"].is_number_integer()) {
            ev.argument = AnimationEventArgument::Int;
            ev.intParameter = e["int"].get<int>();
            ++kinds;
        }
        if (e.contains("float") && e["float"].is_number()) {
            ev.argument = AnimationEventArgument::Float;
            ev.floatParameter = e["float"].get<float>();
            ++kinds;
        }
        if (e.contains("string") && e["string"].is_string()) {
            ev.argument = AnimationEventArgument::String;
            ev.stringParameter = e["string"].get<std::string>();
            ++kinds;
        }
        if (e.contains("object") && e["object"].is_string()) {
            ev.argument = AnimationEventArgument::Object;
            ev.objectReferenceParameter = e["object"].get<std::string>();
            ++kinds;
        }
        if (kinds > 1) r.Warn(where + " ('" + ev.functionName + "') has several arguments; the last one is passed");
        for (const auto& [key, value] : e.items()) {
            // An unknown member, such as a misspelt one, only causes a warning; the event is kept.
            static const std::set<std::string> known{"time", "function", "int", "float", "string", "object"};
            if (!known.count(key)) r.Warn(where + ": unknown member '" + key + "'");
        }
        clip.events.push_back(std::move(ev));
    }
    // Sorted by time, as the file may list events in any order. The stable sort keeps events with
    // equal times in file order.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

}  // namespace

// Returns a clip, not null, even for a document that is not an object: that one gives an empty
// clip named after its source.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(const json& doc, const std::string& source) {
    auto clip = std::make_shared<AnimationClip>();
    ClipReader r{source};
    if (!doc.is_object()) {
        r.Warn("document is not an object; empty clip");
        clip->name = source;
        return clip;
    }
    clip->name = doc.value("name", source);
    // Must be read before the tracks, because it tells the tangent smoothing whether the curve's
    // end joins its start.
    if (doc.contains("loop") && doc["loop"].is_boolean()) clip->loop = doc["loop"].get<bool>();
    // Zero and negative rates are ignored, so the clip keeps its default rate.
    if (doc.contains("frameRate") && doc["frameRate"].is_number() && doc["frameRate"].get<float>() > 0)
        clip->frameRate = doc["frameRate"].get<float>();
    CurveInterpolation mode = CurveInterpolation::Cubic;
    // This becomes the default for the tracks, parameter curves and root motion below, each of
    // which may name its own.
    ReadInterpolation(doc, CurveInterpolation::Cubic, mode, r, "clip");
    // Latest key time among the curves that were accepted; dropped ones do not count. It serves as
    // the length if the document gives no valid one.
    float lastKey = 0;

    if (doc.contains("tracks")) {
        if (!doc["tracks"].is_array()) r.Warn("tracks must be an array; ignored");
        else
            for (size_t i = 0; i < doc["tracks"].size(); ++i) {
                const json& t = doc["tracks"][i];
                std::string where = "track " + std::to_string(i);
                if (!t.is_object() || !t.contains("path") || !t["path"].is_string() || !t.contains("property") ||
                    !t["property"].is_string() || !t.contains("keys")) {
                    r.Warn(where + " needs path, property and keys; dropped");
                    continue;
                }
                const std::string path = t["path"].get<std::string>();
                const std::string property = t["property"].get<std::string>();
                where += " (" + path + "." + property + ")";
                CurveInterpolation m;
                ReadInterpolation(t, mode, m, r, where);
                BoneTrack* bone = nullptr;
                // Position, rotation and scale come as separate tracks, so tracks with the same
                // path are gathered in one BoneTrack.
                for (BoneTrack& b : clip->bones)
                    if (b.path == path) bone = &b;
                // A new bone is filled outside the list and added only once its track has been
                // read, so a dropped track leaves no empty bone behind. Adding it last also means
                // that no pointer into the list is in use when the vector grows.
                BoneTrack fresh;
                fresh.path = path;
                BoneTrack& target = bone ? *bone : fresh;
                std::string error;
                bool ok = false;
                if (property == "position") {
                    ok = ReadVectorKeys(t["keys"], 3, m, clip->loop,
                                        {&target.position.x, &target.position.y, &target.position.z}, error);
                    if (ok) { target.hasPosition = true; lastKey = std::max(lastKey, target.position.endTime()); }
                } else if (property == "euler" || property == "rotation") {
                    // The "euler" and "rotation" properties fill the same RotationCurve, so a bone
                    // cannot hold both.
                    if (target.hasRotation) r.Warn(where + ": bone already has a rotation track; replaced");
                    ok = ReadRotation(t["keys"], property == "euler", m, clip->loop, target.rotation, error);
                    if (ok) { target.hasRotation = true; lastKey = std::max(lastKey, target.rotation.endTime()); }
                } else if (property == "scale") {
                    ok = ReadVectorKeys(t["keys"], 3, m, clip->loop, {&target.scale.x, &target.scale.y, &target.scale.z},
                                        error);
                    if (ok) { target.hasScale = true; lastKey = std::max(lastKey, target.scale.endTime()); }
                } else {
                    error = "unknown property (position, euler, rotation or scale)";
                }
                if (!ok) {
                    r.Warn(where + ": " + error + "; dropped");
                    continue;
                }
                if (!bone) clip->bones.push_back(std::move(fresh));
            }
    }

    if (doc.contains("parameters")) {
        if (!doc["parameters"].is_array()) r.Warn("parameters must be an array; ignored");
        else
            for (size_t i = 0; i < doc["parameters"].size(); ++i) {
                const json& p = doc["parameters"][i];
                std::string where = "parameter curve " + std::to_string(i);
                if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("keys")) {
                    r.Warn(where + " needs name and keys; dropped");
                    continue;
                }
                where += " (" + p["name"].get<std::string>() + ")";
                CurveInterpolation m;
                ReadInterpolation(p, mode, m, r, where);
                // Unlike bone tracks, parameter curves are not merged: two with the same name both
                // stay in the list, in file order.
                ParameterTrack track;
                track.parameter = p["name"].get<std::string>();
                std::string error;
                if (!CurveFromJson(p["keys"], m, clip->loop, track.curve, &error)) {
                    r.Warn(where + ": " + error + "; dropped");
                    continue;
                }
                lastKey = std::max(lastKey, track.curve.endTime());
                clip->parameters.push_back(std::move(track));
            }
    }

    if (doc.contains("rootMotion")) {
        const json& rm = doc["rootMotion"];
        CurveInterpolation m;
        // Harmless before the object check below: contains is false for anything but an object, so
        // m simply takes the clip's default.
        ReadInterpolation(rm, mode, m, r, "root motion");
        std::string error;
        if (!rm.is_object()) r.Warn("rootMotion must be an object; ignored");
        else {
            if (rm.contains("position")) {
                auto& p = clip->rootMotion.position;
                // The wrap argument is false even for a looping clip, unlike for the bones: root
                // motion may end away from where it began, so its ends are not treated as joined.
                if (ReadVectorKeys(rm["position"], 3, m, false, {&p.x, &p.y, &p.z}, error)) {
                    clip->rootMotion.hasPosition = true;
                    lastKey = std::max(lastKey, p.endTime());
                } else r.Warn("root motion position: " + error + "; dropped");
            }
            // If both forms are present, "euler" is used and "rotation" is not read.
            const bool euler = rm.contains("euler");
            if (euler || rm.contains("rotation")) {
                if (ReadRotation(rm[euler ? "euler" : "rotation"], euler, m, false, clip->rootMotion.rotation, error)) {
                    clip->rootMotion.hasRotation = true;
                    lastKey = std::max(lastKey, clip->rootMotion.rotation.endTime());
                } else r.Warn("root motion rotation: " + error + "; dropped");
            }
        }
    }

    // A valid length wins over the keys, even a shorter one: 1.5 stays 1.5 with a last key at 2.
    // Without it, bone curves ending at 1.2 and root motion ending at 2 give a length of 2.
    if (doc.contains("length") && doc["length"].is_number() && std::isfinite(doc["length"].get<float>()) &&
        doc["length"].get<float>() >= 0)
        clip->length = doc["length"].get<float>();
    else {
        if (doc.contains("length")) r.Warn("length is not a non-negative number; taken from the keys");
        clip->length = lastKey;
    }
    // Only now is the length settled, which the clamping of event times depends on.
    ReadEvents(doc, *clip, r);

    static const std::set<std::string> known{"name", "length", "loop", "frameRate", "interpolation", "tracks",
                                             "parameters", "rootMotion", "events"};
    for (const auto& [key, value] : doc.items())
        if (!known.count(key)) r.Warn("unknown member '" + key + "'");
    return clip;
}

// Returns null, with an error logged, if the file cannot be opened or is not valid JSON. The
// stream serves only to tell these two cases apart; ParseJsonFile gets the path, not the stream.
std::shared_ptr<AnimationClip> AnimationClip::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        Debug::LogError("Animation clip '", path, "' cannot be opened");
        return nullptr;
    }
    std::string error;
    auto doc = ParseJsonFile(path, &error);
    if (!doc) {
        Debug::LogError("Animation clip '", path, "' is not valid JSON: ", error);
        return nullptr;
    }
    return FromJson(*doc, path);
}

namespace {
// Writes several component curves as one key list. Times and key count come from the first curve,
// so the curves must share their key times, as those made by ReadVectorKeys do.
json VectorKeys(const std::vector<const AnimationCurve*>& comps) {
    json keys = json::array();
    if (comps.empty()) return keys;
    const auto& base = comps[0]->keys();
    for (size_t i = 0; i < base.size(); ++i) {
        json v = json::array(), in = json::array(), out = json::array();
        for (const AnimationCurve* c : comps) {
            // A component with fewer keys than the first is filled up with default keyframes
            // instead of being read past its end.
            const Keyframe& k = i < c->keys().size() ? c->keys()[i] : Keyframe{};
            v.push_back(k.value);
            in.push_back(k.inTangent);
            out.push_back(k.outTangent);
        }
        // Both tangents go into every key, so ReadVectorKeys takes them as they are and does not
        // smooth the curve again.
        keys.push_back({{"t", base[i].time}, {"v", v}, {"in", in}, {"out", out}});
    }
    return keys;
}
json RotationKeys(const RotationCurve& r) {
    return r.euler ? VectorKeys({&r.angles.x, &r.angles.y, &r.angles.z}) : VectorKeys({&r.qx, &r.qy, &r.qz, &r.qw});
}
}  // namespace

// Sections without content are left out, which FromJson accepts. Each bone track and parameter
// curve names its own interpolation, so no clip-wide default is written.
json AnimationClip::ToJson() const {
    json doc{{"name", name}, {"length", length}, {"loop", loop}, {"frameRate", frameRate}};
    json tracks = json::array();
    for (const BoneTrack& b : bones) {
        // Asking one component is enough, since ReadVectorKeys gives all components of a channel
        // the same mode.
        auto mode = [](const AnimationCurve& c) { return ToString(c.interpolation()); };
        if (b.hasPosition)
            tracks.push_back({{"path", b.path}, {"property", "position"}, {"interpolation", mode(b.position.x)},
                              {"keys", VectorKeys({&b.position.x, &b.position.y, &b.position.z})}});
        if (b.hasRotation)
            tracks.push_back({{"path", b.path}, {"property", b.rotation.euler ? "euler" : "rotation"},
                              {"interpolation", mode(b.rotation.euler ? b.rotation.angles.x : b.rotation.qx)},
                              {"keys", RotationKeys(b.rotation)}});
        if (b.hasScale)
            tracks.push_back({{"path", b.path}, {"property", "scale"}, {"interpolation", mode(b.scale.x)},
                              {"keys", VectorKeys({&b.scale.x, &b.scale.y, &b.scale.z})}});
    }
    if (!tracks.empty()) doc["tracks"] = tracks;
    json params = json::array();
    for (const ParameterTrack& p : parameters)
        params.push_back({{"name", p.parameter}, {"interpolation", ToString(p.curve.interpolation())},
                          {"keys", CurveToJson(p.curve)}});
    if (!params.empty()) doc["parameters"] = params;
    if (hasRootMotion()) {
        json rm = json::object();
        if (rootMotion.hasPosition)
            rm["position"] = VectorKeys({&rootMotion.position.x, &rootMotion.position.y, &rootMotion.position.z});
        if (rootMotion.hasRotation) rm[rootMotion.rotation.euler ? "euler" : "rotation"] = RotationKeys(rootMotion.rotation);
        doc["rootMotion"] = rm;
    }
    json events_ = json::array();
    for (const AnimationEvent& e : events) {
        json j{{"time", e.time}, {"function", e.functionName}};
        // Writes only the argument that is in use. An event read with several kinds may still hold
        // the others, but they are not written, so reading it back gives a single kind and no
        // warning.
        switch (e.argument) {
            case AnimationEventArgument::Int: j["int"] = e.intParameter; break;
            case AnimationEventArgument::Float: j["float"] = e.floatParameter; break;
            case AnimationEventArgument::String: j["string"] = e.stringParameter; break;
            case AnimationEventArgument::Object: j["object"] = e.objectReferenceParameter; break;
            case AnimationEventArgument::None: break;
        }
        events_.push_back(j);
    }
    if (!events_.empty()) doc["events"] = events_;
    return doc;
}

}  // namespace engine
