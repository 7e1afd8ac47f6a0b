/*
 * Runs a TimelineAsset against scene objects. Play looks up each track's target once and records
 * its state, then Update moves the play head and passes the span it covered to Evaluate, which
 * sets switched objects and components by where the head is now and fires animation and audio
 * clips whose start lies in that span. Bindings and tracks are matched by index, so the asset must
 * not be exchanged while bindings are in use. Stop, also reached from OnDisable and at the end in
 * mode None, restores the recorded states.
 */
#include "kit/TimelinePlayer.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/TypeRegistry.h"

namespace kit {

void RegisterTimelineLoader() {
    // The list of extensions ends with a null pointer, as no length is passed along.
    static const char* const kExtensions[] = {".timeline.json", ".json", nullptr};
    engine::AssetDatabase::RegisterLoader<TimelineAsset>([](const std::string& assetPath) {
        const std::string path = engine::AssetDatabase::Resolve(assetPath, kExtensions);
        return path.empty() ? nullptr : TimelineAsset::Load(path);
    });
}

// The path is kept even if loading fails, and the player then has no timeline. An empty path
// clears the timeline without a warning.
void TimelinePlayer::SetTimelinePath(const std::string& assetPath) {
    m_path = assetPath;
    std::shared_ptr<const TimelineAsset> asset;
    if (!assetPath.empty()) {
        asset = engine::AssetDatabase::Load<TimelineAsset>(assetPath);
        if (!asset) engine::Debug::LogWarning("TimelinePlayer on '", gameObject() ? gameObject()->name() : "?",
                                              "': timeline '", assetPath, "' not found");
    }
    SetTimeline(asset);
}

void TimelinePlayer::SetTimeline(std::shared_ptr<const TimelineAsset> asset) {
    // Must come before the exchange: Revert reads the track kinds from the old asset, to which the
    // bindings belong. Listeners of `stopped` are called here too.
    if (m_state != PlayState::Stopped) Stop();
    m_asset = std::move(asset);
    m_bindings.clear();
}

// Adds a binding for every track, even if its target is not found, because Evaluate and Revert
// pair them by index. Nothing is switched until all are made, so two tracks on one object record
// the same original state.
void TimelinePlayer::Bind() {
    m_bindings.clear();
    if (!m_asset) return;
    for (const TimelineTrack& track : m_asset->tracks) {
        Binding b;
        engine::GameObject* target = nullptr;
        // An empty target means the player's own object; otherwise a path below it is preferred to
        // a match elsewhere in the scene.
        if (track.target.empty()) target = gameObject();
        else if (engine::Transform* t = transform()->Find(track.target)) target = t->gameObject();
        else target = engine::GameObject::Find(track.target);
        if (!target)
            engine::Debug::LogWarning("TimelinePlayer on '", gameObject()->name(), "': track target '", track.target,
                                      "' not found");
        b.target = target;
        if (target) {
            b.originalActive = target->activeSelf();
            if (track.kind == TimelineTrack::Kind::Control) {
                for (const auto& c : target->components()) {
                    const engine::TypeInfo* info = engine::TypeRegistry::Instance().TypeOf(*c);
                    // Compares the registered type name exactly, and the first match wins if the
                    // object has several such components.
                    if (info && info->name == track.component) {
                        b.component = c.get();
                        b.originalEnabled = c->enabled();
                        break;
                    }
                }
                if (!b.component)
                    engine::Debug::LogWarning("TimelinePlayer on '", gameObject()->name(), "': '", track.target,
                                              "' has no component '", track.component, "'");
            }
        }
        m_bindings.push_back(std::move(b));
    }
}

// Goes on from a pause, does nothing while playing, and otherwise starts at 0 with fresh bindings.
// A player holding at its end still counts as playing, so it needs Stop before it can start over.
void TimelinePlayer::Play() {
    if (m_state == PlayState::Paused) {
        Resume();
        return;
    }
    if (m_state == PlayState::Playing) return;
    if (!m_asset) {
        engine::Debug::LogWarning("TimelinePlayer on '", gameObject()->name(), "': nothing to play");
        return;
    }
    Bind();
    m_time = 0;
    m_state = PlayState::Playing;
    // An empty span with `starting` set fires clips that start at exactly 0, which the first
    // Update would pass over since it looks only after 0.
    Evaluate(0, 0, true);
}

// Only keeps Update from moving the play head; sounds and animations already fired are not
// touched.
void TimelinePlayer::Pause() {
    if (m_state == PlayState::Playing) m_state = PlayState::Paused;
}

void TimelinePlayer::Resume() {
    if (m_state == PlayState::Paused) m_state = PlayState::Playing;
}

void TimelinePlayer::Stop() {
    if (m_state == PlayState::Stopped) return;
    // Set before Revert, because switching objects back may disable this player, and the Stop
    // called from OnDisable must then return at once. `stopped` comes last, so a listener that
    // calls Play finds the player fully reset.
    m_state = PlayState::Stopped;
    Revert();
    m_time = 0;
    stopped.Invoke();
}

// Undoes activation and control tracks only; animator states and added audio sources stay as they
// are.
void TimelinePlayer::Revert() {
    if (!m_asset) return;
    for (size_t i = 0; i < m_bindings.size() && i < m_asset->tracks.size(); ++i) {
        Binding& b = m_bindings[i];
        const TimelineTrack::Kind kind = m_asset->tracks[i].kind;
        if (kind == TimelineTrack::Kind::Activation) {
            if (engine::GameObject* g = b.target.get()) g->SetActive(b.originalActive);
        } else if (kind == TimelineTrack::Kind::Control) {
            if (engine::Component* c = b.component.get()) c->SetEnabled(b.originalEnabled);
        }
        // Back to unknown, so that the next evaluation switches the target whatever was applied
        // before.
        b.applied = -1;
    }
}

// Switching depends on `to` alone, while clips fire by the span from `from` to `to`. Since
// Contains leaves out a clip's end, a clip from 0 to 8 is already off at 8.
void TimelinePlayer::Evaluate(float from, float to, bool starting) {
    for (size_t i = 0; i < m_bindings.size() && i < m_asset->tracks.size(); ++i) {
        const TimelineTrack& track = m_asset->tracks[i];
        Binding& b = m_bindings[i];
        engine::GameObject* target = b.target.get();
        if (!target) continue;
        bool inside = false;
        for (const TimelineClip& c : track.clips) inside = inside || c.Contains(to);
        if (!track.activeDuringClips) inside = !inside;
        switch (track.kind) {
            case TimelineTrack::Kind::Activation:
                // Switches only on a change, so what other code does to the object in between
                // stands until the track's next change.
                if (b.applied != static_cast<int>(inside)) {
                    target->SetActive(inside);
                    b.applied = inside;
                }
                break;
            case TimelineTrack::Kind::Control:
                if (engine::Component* comp = b.component.get(); comp && b.applied != static_cast<int>(inside)) {
                    comp->SetEnabled(inside);
                    b.applied = inside;
                }
                break;
            case TimelineTrack::Kind::Animation:
            case TimelineTrack::Kind::Audio:
                // The span normally excludes `from` and includes `to`, so a start on a frame
                // boundary fires once: at 1.5, it fires for 1.4 to 1.5 but not for 1.5 to 1.6.
                // With `starting` the lower bound counts as well.
                for (const TimelineClip& c : track.clips) {
                    // Clips fire as the play head reaches their start.
                    const bool reached = starting ? c.start <= to && c.start >= from : c.start > from && c.start <= to;
                    if (!reached) continue;
                    if (track.kind == TimelineTrack::Kind::Animation) {
                        auto* animator = target->GetComponent<engine::Animator>();
                        if (!animator) continue;
                        if (c.crossFade > 0) animator->CrossFadeInFixedTime(c.state, c.crossFade, c.layer);
                        else animator->Play(c.state, c.layer, 0.0f);
                    } else {
                        auto* source = target->GetComponent<engine::AudioSource>();
                        if (!source) {
                            source = target->AddComponent<engine::AudioSource>();
                            source->playOnAwake = false;
                        }
                        auto sound = engine::AssetDatabase::Load<engine::AudioClip>(c.clip);
                        if (sound && !sound->isMissing()) source->PlayOneShot(sound, c.volume);
                    }
                }
                break;
        }
    }
}

void TimelinePlayer::Start() {
    m_started = true;
    // Checks the asset first, so a player without a timeline stays quiet instead of giving Play's
    // warning.
    if (playOnAwake && m_asset) Play();
}

void TimelinePlayer::Update() {
    if (m_state != PlayState::Playing || !m_asset) return;
    const float dt = unscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    const float from = m_time;
    float to = m_time + dt;
    const float end = m_asset->duration;
    if (to >= end) {
        switch (extrapolationMode) {
            case TimelineWrapMode::None:
                m_time = end;
                // Evaluated before Stop, so clips starting in the last stretch still fire.
                Evaluate(from, end, false);
                Stop();
                return;
            case TimelineWrapMode::Hold:
                // The state stays Playing and `stopped` is not invoked. Later frames evaluate the
                // empty span from end to end, which fires nothing.
                m_time = end;
                Evaluate(from, end, false);
                return;
            case TimelineWrapMode::Loop:
                // A timeline of no length cannot wrap: fmod by 0 gives NaN, which would stay in
                // the time.
                if (end <= 0) {
                    m_time = 0;
                    return;
                }
                // Finishes the old pass, then begins the new one with its start included. With a
                // duration of 12, going from 11.5 to 12.5 covers 11.5 to 12 and then 0 to 0.5.
                // Whole passes skipped by a very long frame are not played.
                Evaluate(from, end, false);
                to = std::fmod(to - end, end);
                m_time = to;
                Evaluate(0, to, true);
                return;
        }
    }
    m_time = to;
    Evaluate(from, to, false);
}

// Enabling the player again does not resume it; Update waits for a new Play.
void TimelinePlayer::OnDisable() { Stop(); }

void TimelinePlayer::Reflect(engine::TypeBuilder<TimelinePlayer>& t) {
    // A property rather than a field, so that setting the path also loads the timeline.
    t.Property<std::string>(
        "timeline", [](const TimelinePlayer& p) { return p.m_path; },
        [](TimelinePlayer& p, const std::string& path) { p.SetTimelinePath(path); });
    t.Field("playOnAwake", &TimelinePlayer::playOnAwake);
    t.Field("extrapolationMode", &TimelinePlayer::extrapolationMode);
    t.Field("unscaledTime", &TimelinePlayer::unscaledTime);
    t.Operation("Play", &TimelinePlayer::Play);
    t.Operation("Pause", &TimelinePlayer::Pause);
    t.Operation("Resume", &TimelinePlayer::Resume);
    t.Operation("Stop", &TimelinePlayer::Stop);
    // Read-only: the setter ignores what it is given.
    t.Property<PlayState>("state", [](const TimelinePlayer& p) { return p.state(); }, [](TimelinePlayer&, PlayState) {});
}

}  // namespace kit
