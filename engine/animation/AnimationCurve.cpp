/*
 * Keeps keyframes sorted by time and turns them into a value at any moment. Keys enter through
 * AddKey, which upholds the order that Evaluate and SegmentFor rely on for their binary search.
 * CurveFromJson fills a curve key by key and has SmoothTangents work out slopes when the document
 * does not give them, while CurveToJson writes both tangents of every key so that a reload keeps
 * them. The interpolation mode is not part of the written keys, so a caller has to store it beside
 * them.
 */
#include "engine/animation/AnimationCurve.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

const char* ToString(CurveInterpolation mode) {
    switch (mode) {
        case CurveInterpolation::Constant: return "constant";
        case CurveInterpolation::Linear: return "linear";
        case CurveInterpolation::Cubic: return "cubic";
    }
    return "cubic";
}

// "step" and "smooth" are accepted on reading only: ToString gives "constant" and "cubic" for
// them.
bool ParseCurveInterpolation(const std::string& name, CurveInterpolation& out) {
    if (name == "constant" || name == "step") { out = CurveInterpolation::Constant; return true; }
    if (name == "linear") { out = CurveInterpolation::Linear; return true; }
    if (name == "cubic" || name == "smooth") { out = CurveInterpolation::Cubic; return true; }
    return false;
}

// The keys may arrive in any order, since AddKey places each one. For equal times the later key
// wins: {1, 5} followed by {1, 7} leaves one key with value 7.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation mode) : m_mode(mode) {
    for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}}, CurveInterpolation::Linear);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // The slope has no effect in linear mode, but after a switch to cubic it keeps the same
    // straight line: (0, 0) to (2, 4) gives 2 at both ends. With equal times the second key
    // replaces the first and the curve is constantly v1.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}}, CurveInterpolation::Linear);
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}}, CurveInterpolation::Cubic);
}

void AnimationCurve::AddKey(const Keyframe& key) {
    // Finds the first key that is not earlier than the new one, which is either the key to replace
    // or the place to insert before. Times are compared exactly, so keys a hair apart both stay.
    auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != m_keys.end() && it->time == key.time) *it = key;
    else m_keys.insert(it, key);
}

size_t AnimationCurve::SegmentFor(float time) const {
    // Index i such that keys[i].time <= time < keys[i+1].time.
    auto it = std::upper_bound(m_keys.begin(), m_keys.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    // Needs front().time <= time < back().time, which Evaluate ensures; outside that range the
    // index would wrap below zero or leave no key after it. With keys at 0, 1 and 2, time 1 gives
    // segment 1.
    return static_cast<size_t>(it - m_keys.begin()) - 1;
}

float AnimationCurve::Evaluate(float time) const {
    const size_t n = m_keys.size();
    if (n == 0) return 0.0f;
    if (n == 1 || time <= m_keys.front().time) return m_keys.front().value;
    if (time >= m_keys.back().time) return m_keys.back().value;
    // NaN fails both comparisons above. Without this line the search would end at the last key and
    // i + 1 would read past the vector.
    if (std::isnan(time)) return m_keys.front().value;

    const size_t i = SegmentFor(time);
    const Keyframe& a = m_keys[i];
    const Keyframe& b = m_keys[i + 1];
    const float span = b.time - a.time;
    const float s = span > 0.0f ? (time - a.time) / span : 0.0f;
    switch (m_mode) {
        case CurveInterpolation::Constant: return a.value;
        case CurveInterpolation::Linear: return a.value + (b.value - a.value) * s;
        case CurveInterpolation::Cubic: break;
    }
    // Cubic Hermite with the tangents scaled to the segment's length.
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    // Tangents are slopes per unit of time while s runs from 0 to 1, hence the factor span. Keys
    // at times 0 and 2, both of value 0, with an outgoing slope of 1 and an incoming one of 0,
    // give 0.125 * 2 * 1 = 0.25 at time 1.
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

void AnimationCurve::SmoothTangents(bool wrap) {
    const size_t n = m_keys.size();
    if (n < 2) {
        for (Keyframe& k : m_keys) k.inTangent = k.outTangent = 0;
        return;
    }
    auto slope = [](const Keyframe& a, const Keyframe& b) {
        const float dt = b.time - a.time;
        return dt > 0.0f ? (b.value - a.value) / dt : 0.0f;
    };
    std::vector<float> tangents(n);
    for (size_t i = 1; i + 1 < n; ++i) {
        const float dt = m_keys[i + 1].time - m_keys[i - 1].time;
        // The slope between the two neighbours; the key's own value plays no part. For (0, 0), (1,
        // 5), (2, 2) the middle tangent is (2 - 0) / 2 = 1.
        tangents[i] = dt > 0.0f ? (m_keys[i + 1].value - m_keys[i - 1].value) / dt : 0.0f;
    }
    const bool seamless = wrap && n > 2 && std::fabs(m_keys.front().value - m_keys.back().value) < 1e-5f;
    if (seamless) {
        // First and last key are the same moment of the cycle, so its neighbours are the second
        // key and the last but one. Keys (0, 0), (1, 2), (3, -1), (4, 0) give dt = 1 + 1 and a
        // slope of (2 + 1) / 2 = 1.5 at both ends.
        const float dt = (m_keys[1].time - m_keys[0].time) + (m_keys[n - 1].time - m_keys[n - 2].time);
        const float t = dt > 0.0f ? (m_keys[1].value - m_keys[n - 2].value) / dt : 0.0f;
        tangents.front() = tangents.back() = t;
    } else {
        tangents.front() = slope(m_keys[0], m_keys[1]);
        tangents.back() = slope(m_keys[n - 2], m_keys[n - 1]);
    }
    for (size_t i = 0; i < n; ++i) m_keys[i].inTangent = m_keys[i].outTangent = tangents[i];
}

bool CurveFromJson(const nlohmann::json& keys, CurveInterpolation mode, bool wrapTangents, AnimationCurve& out,
                   std::string* error) {
    out = AnimationCurve({}, mode);
    if (!keys.is_array()) {
        if (error) *error = "keys must be an array";
        return false;
    }
    bool anyTangent = false;
    bool allTangents = true;
    for (size_t i = 0; i < keys.size(); ++i) {
        const nlohmann::json& k = keys[i];
        Keyframe key;
        bool tangents = false;
        if (k.is_array() && (k.size() == 2 || k.size() == 4) &&
            std::all_of(k.begin(), k.end(), [](const nlohmann::json& v) { return v.is_number(); })) {
            key.time = k[0].get<float>();
            key.value = k[1].get<float>();
            if (k.size() == 4) {
                key.inTangent = k[2].get<float>();
                key.outTangent = k[3].get<float>();
                tangents = true;
            }
        } else if (k.is_object() && k.contains("t") && k["t"].is_number() && k.contains("v") && k["v"].is_number()) {
            key.time = k["t"].get<float>();
            key.value = k["v"].get<float>();
            // An object with only one of the two slopes counts as having none.
            if (k.contains("in") && k["in"].is_number() && k.contains("out") && k["out"].is_number()) {
                key.inTangent = k["in"].get<float>();
                key.outTangent = k["out"].get<float>();
                tangents = true;
            }
        } else {
            if (error) *error = "key " + std::to_string(i) + " is not [time, value] or {\"t\", \"v\"}";
            return false;
        }
        if (!std::isfinite(key.time) || !std::isfinite(key.value)) {
            if (error) *error = "key " + std::to_string(i) + " is not a finite number";
            return false;
        }
        anyTangent |= tangents;
        allTangents &= tangents;
        out.AddKey(key);
    }
    // A single key without tangents has all of them recomputed, including those given, because
    // SmoothTangents overwrites every key.
    if (!anyTangent || !allTangents) out.SmoothTangents(wrapTangents);
    return true;
}

nlohmann::json CurveToJson(const AnimationCurve& curve) {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : curve.keys()) keys.push_back({k.time, k.value, k.inTangent, k.outTangent});
    return keys;
}

}  // namespace engine
