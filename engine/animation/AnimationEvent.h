#pragma once
// A named call placed at a time of a clip. The animator hands it to the
// components of its object; the handler receives one of the arguments.
#include <string>

namespace engine {

class Object;

enum class AnimationEventArgument { None, Int, Float, String, Object };

struct AnimationEvent {
    float time = 0;               // seconds into the clip
    std::string functionName;
    AnimationEventArgument argument = AnimationEventArgument::None;
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
    /// Path of the object argument (under the animator's object, or a scene object by name).
    std::string objectReferenceParameter;
};

/// An event being delivered: the event plus where it came from.
struct AnimationEventCall {
    const AnimationEvent* event = nullptr;
    int layerIndex = 0;
    int stateFullPathHash = 0;
    std::string clipName;
    float clipWeight = 1;
};

}  // namespace engine
