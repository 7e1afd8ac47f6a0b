#pragma once
// The game's ad switches, a remote settings block (key "AdvertisingSettings"):
// the interstitials around missions, on pause and on boarding a boat in the
// free game, the in-game banner and the rewarded-equipment offer.
#include "sdk/services/RemoteSettingsBase.h"

#include <cstdint>
#include <memory>
#include <string>

namespace saltmarrow {

class AdvertisingSettings : public Ostrel::Fire::RemoteSettings<AdvertisingSettings> {
public:
    inline static std::shared_ptr<AdvertisingSettings> instance;

    int32_t interstitial_from_level = 1;
    int32_t interstitial_every_x_games = 1;
    bool interstitial_on_complete = true;
    bool interstitial_on_failed = true;
    bool interstitial_on_loading = false;
    bool banner_in_game = false;
    bool interstitial_on_pause = false;
    bool interstitial_on_vehicleenter_infreerun = false;
    bool interstitial_on_pickup_infreerun = false;
    int32_t free_run_interstitial_period = 120;
    int32_t rewarded_item_refresh_period = 30;
    bool rewarded_equipment_enabled = false;

    /// The block in use: the remote one once it arrived, else a block of defaults.
    static const AdvertisingSettings& Current();

    void Init() override;
    void Setup() override;
    std::string ClassName() const override { return "AdvertisingSettings"; }

    static void Reflect(engine::TypeBuilder<AdvertisingSettings>& t);

private:
    /// Out-of-range values (a negative level or period) go back to their defaults, logged.
    void KeepInRange();
};

}  // namespace saltmarrow
