#pragma once
// A float curve over time: sorted keyframes with constant, linear or cubic
// (Hermite, with per-key tangents) interpolation. Outside its keys the curve
// holds the first or last value. Used by clips for every animated channel and by
// game settings as a response curve.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at the key
    float outTangent = 0;  // slope leaving the key
};

enum class CurveInterpolation { Constant, Linear, Cubic };

const char* ToString(CurveInterpolation mode);
/// False for an unknown name (out is left unchanged).
bool ParseCurveInterpolation(const std::string& name, CurveInterpolation& out);

class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys, CurveInterpolation mode = CurveInterpolation::Cubic);

    static AnimationCurve Constant(float t0, float t1, float value);
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// Flat tangents at both ends: slow out of the first key, slow into the last.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

    float Evaluate(float time) const;

    /// Adds a key keeping the keys sorted; a key at an existing time replaces it.
    void AddKey(const Keyframe& key);
    const std::vector<Keyframe>& keys() const { return m_keys; }
    size_t length() const { return m_keys.size(); }
    bool empty() const { return m_keys.empty(); }
    float startTime() const { return m_keys.empty() ? 0.0f : m_keys.front().time; }
    float endTime() const { return m_keys.empty() ? 0.0f : m_keys.back().time; }

    CurveInterpolation interpolation() const { return m_mode; }
    void SetInterpolation(CurveInterpolation mode) { m_mode = mode; }

    /// Sets every tangent from its neighbours (a smooth curve through the keys).
    /// With `wrap` the ends take their slope across the wrap-around, so a looping
    /// cycle whose first and last keys match has no kink at the seam.
    void SmoothTangents(bool wrap = false);

private:
    size_t SegmentFor(float time) const;

    std::vector<Keyframe> m_keys;
    CurveInterpolation m_mode = CurveInterpolation::Cubic;
};

/// Reads keys from JSON: an array of [t, v], [t, v, in, out] or {"t", "v", "in", "out"}.
/// Keys without tangents get smooth ones. Returns false (and an error) on a wrong shape;
/// `out` then holds the keys read so far.
bool CurveFromJson(const nlohmann::json& keys, CurveInterpolation mode, bool wrapTangents, AnimationCurve& out,
                   std::string* error);
nlohmann::json CurveToJson(const AnimationCurve& curve);

}  // namespace engine
