#pragma once
// An animation clip: keyframe curves for the local position, rotation and scale
// of named bones (paths below the animated object, "Hips/Torso/Head"), float
// curves that drive animator parameters ("FootFall"), root-motion curves and
// events at clip times. Clips are shared, read-only assets loaded from JSON.
#include "engine/animation/AnimationCurve.h"
#include "engine/animation/AnimationEvent.h"
#include "engine/core/Math.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Vector3Curve {
    AnimationCurve x, y, z;
    Vector3 Evaluate(float t) const { return {x.Evaluate(t), y.Evaluate(t), z.Evaluate(t)}; }
    float endTime() const;
};

/// Rotation keys, either as Euler angles in degrees (easy to author) or as quaternions.
struct RotationCurve {
    bool euler = true;
    Vector3Curve angles;            // euler
    AnimationCurve qx, qy, qz, qw;  // quaternion
    Quaternion Evaluate(float t) const;
    float endTime() const;
};

struct BoneTrack {
    std::string path;
    bool hasPosition = false, hasRotation = false, hasScale = false;
    Vector3Curve position;
    RotationCurve rotation;
    Vector3Curve scale;
};

struct ParameterTrack {
    std::string parameter;
    AnimationCurve curve;
};

/// Motion of the character root; the animator turns it into per-update deltas.
struct RootMotionTrack {
    bool hasPosition = false, hasRotation = false;
    Vector3Curve position;
    RotationCurve rotation;
};

class AnimationClip {
public:
    std::string name;
    float length = 0;      // seconds
    float frameRate = 30;  // authoring rate; sampling is continuous
    bool loop = false;
    std::vector<BoneTrack> bones;
    std::vector<ParameterTrack> parameters;
    RootMotionTrack rootMotion;
    std::vector<AnimationEvent> events;  // sorted by time

    bool hasRootMotion() const { return rootMotion.hasPosition || rootMotion.hasRotation; }
    const BoneTrack* FindBone(const std::string& path) const;

    /// Builds a clip from JSON. Problems (unknown members, bad keys, events
    /// without a name) are logged as warnings naming `source` and the item; the
    /// rest of the clip loads. Never fails: a hopeless document gives an empty clip.
    static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& doc, const std::string& source);
    /// Reads a clip file; nullptr (with an error logged) when it cannot be read or parsed.
    static std::shared_ptr<AnimationClip> Load(const std::string& path);
    nlohmann::json ToJson() const;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace engine
