#pragma once
// One scene change at a time, through the screen fader: fade out with a look,
// then load the scene (in the background, with the loading screen up, or at
// once). A second change asked for while one runs is refused with a log line,
// so very fast repeated clicks never load a scene twice; so is a scene the
// build does not have, and the current scene keeps working.
#include "kit/ScreenFader.h"

#include "engine/core/Coroutine.h"

#include <string>

namespace engine {
class Component;
}

namespace saltmarrow {

class SceneTransition {
public:
    /// Starts the fade-and-load routine on `owner`. False when refused.
    static bool FadeAndLoad(engine::Component* owner, const std::string& scene, kit::FadeType look, bool background);
    /// The same routine, for callers that wait for it themselves (a mission end).
    /// Runs nothing and returns at once when refused.
    static engine::Routine FadeAndLoadRoutine(std::string scene, kit::FadeType look, bool background);
    /// Loads at once without a fade (the pause menu's quit). False when refused.
    static bool LoadNow(const std::string& scene);
    /// Whether a change is under way (fading out or loading).
    static bool IsRunning();
    /// Checks the name against the build; logs and answers false for an unknown one.
    static bool SceneExists(const std::string& scene, const char* who);
    /// Forgets a change in flight (tests, after a runtime reset).
    static void Reset();
};

}  // namespace saltmarrow
