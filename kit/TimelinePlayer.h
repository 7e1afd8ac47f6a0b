#pragma once
// Plays a timeline asset on the objects of the scene. Play starts it (or resumes
// a paused one), Pause holds it where it is, Resume goes on, Stop ends it and
// puts switched objects and components back as they were. The pause menu pauses
// every playing player and resumes them afterwards.
#include "kit/TimelineAsset.h"

#include "engine/core/Component.h"
#include "engine/core/Delegate.h"
#include "engine/serialize/EnumNames.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
class GameObject;
}  // namespace engine

namespace kit {

enum class PlayState { Stopped, Playing, Paused };
/// What happens at the end: stop, hold the last moment, or start over.
enum class TimelineWrapMode { None, Hold, Loop };

}  // namespace kit

ENGINE_ENUM_NAMES(kit::PlayState, {kit::PlayState::Stopped, "Stopped"}, {kit::PlayState::Playing, "Playing"},
                  {kit::PlayState::Paused, "Paused"})
ENGINE_ENUM_NAMES(kit::TimelineWrapMode, {kit::TimelineWrapMode::None, "None"}, {kit::TimelineWrapMode::Hold, "Hold"},
                  {kit::TimelineWrapMode::Loop, "Loop"})

namespace kit {

class TimelinePlayer : public engine::Component {
public:
    bool playOnAwake = true;
    TimelineWrapMode extrapolationMode = TimelineWrapMode::None;
    /// Play in real time (on through a time scale of 0).
    bool unscaledTime = false;

    const std::string& timelinePath() const { return m_path; }
    void SetTimelinePath(const std::string& assetPath);
    void SetTimeline(std::shared_ptr<const TimelineAsset> asset);
    const std::shared_ptr<const TimelineAsset>& timeline() const { return m_asset; }

    void Play();
    void Pause();
    void Resume();
    void Stop();
    PlayState state() const { return m_state; }
    float time() const { return m_time; }
    float duration() const { return m_asset ? m_asset->duration : 0.0f; }

    engine::Delegate<> stopped;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<TimelinePlayer>& t);

private:
    struct Binding {
        engine::Ref<engine::GameObject> target;
        engine::Ref<engine::Component> component;  // control tracks
        bool originalActive = true;
        bool originalEnabled = true;
        int applied = -1;  // -1 unknown, 0 off, 1 on
    };
    void Bind();
    void Evaluate(float from, float to, bool starting);
    void Revert();

    std::string m_path;
    std::shared_ptr<const TimelineAsset> m_asset;
    std::vector<Binding> m_bindings;
    PlayState m_state = PlayState::Stopped;
    float m_time = 0;
    bool m_started = false;
};

void RegisterTimelineLoader();

}  // namespace kit
