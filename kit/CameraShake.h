#pragma once
// Shakes the camera it sits on. Shake(amount, duration) from anywhere reaches
// every enabled camera shake (in practice the one on the player's camera); the
// offset fades out over the duration and Stop ends it at once. The offset is
// added just before rendering and taken off after the frame, so it never moves
// the camera as far as game code (camera rigs, ray casts) is concerned.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace kit {

class CameraShake : public engine::Component {
public:
    /// Shakes every enabled camera shake by up to `amount` units for `duration` seconds of game time.
    static void Shake(float amount, float duration);
    /// Ends every shake at once.
    static void Stop();
    /// True while any camera shakes.
    static bool IsShaking();

    void StartShake(float amount, float duration);
    void StopShake();
    bool shaking() const { return m_remaining > 0; }
    engine::Vector3 currentOffset() const { return m_applied; }

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<CameraShake>& t);

    // Frame-loop hooks.
    static void ApplyAll();
    static void RestoreAll();

private:
    void Apply();
    void Restore();

    float m_amount = 0;
    float m_duration = 0;
    float m_remaining = 0;
    engine::Vector3 m_applied{0, 0, 0};
    engine::Vector3 m_shakenPosition{0, 0, 0};
    bool m_isApplied = false;
};

}  // namespace kit
