#pragma once
// Shows the banner while enabled, as soon as the ads manager has an ad loaded:
// asks once at once and then every second until it has.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class AdvertisingBanner : public engine::Component {
public:
    static constexpr float kPollSeconds = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
    /// The banner has been asked for.
    bool shown() const { return m_shown; }
    static void Reflect(engine::TypeBuilder<AdvertisingBanner>& t);

private:
    engine::Routine WaitForAd();
    static bool ShowIfReady();
    bool m_shown = false;
};

}  // namespace saltmarrow
