#pragma once
// The ad triggers of gameplay: the touch controls consult one while the
// enter-vehicle button is enabled, the pause menu another when it opens. The
// advertising glue installs its functions; without them nothing happens.
#include <functional>

namespace saltmarrow {

class AdvertisingHelperLink {
public:
    static void SetShowInterstitialOnEnterVehicle(std::function<void()> call) { s_onEnterVehicle = std::move(call); }
    static void ShowInterstitialOnEnterVehicle() {
        if (s_onEnterVehicle) s_onEnterVehicle();
    }

    static void SetShowInterstitialOnPause(std::function<void()> call) { s_onPause = std::move(call); }
    static void ShowInterstitialOnPause() {
        if (s_onPause) s_onPause();
    }

private:
    static inline std::function<void()> s_onEnterVehicle;
    static inline std::function<void()> s_onPause;
};

}  // namespace saltmarrow
