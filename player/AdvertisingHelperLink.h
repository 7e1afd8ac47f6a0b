#pragma once
// The ad trigger the touch controls consult while the enter-vehicle button is
// enabled. The advertising glue installs its function; without one nothing happens.
#include <functional>

namespace saltmarrow {

class AdvertisingHelperLink {
public:
    static void SetShowInterstitialOnEnterVehicle(std::function<void()> call) { s_onEnterVehicle = std::move(call); }
    static void ShowInterstitialOnEnterVehicle() {
        if (s_onEnterVehicle) s_onEnterVehicle();
    }

private:
    static inline std::function<void()> s_onEnterVehicle;
};

}  // namespace saltmarrow
