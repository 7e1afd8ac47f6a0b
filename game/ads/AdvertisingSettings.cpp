/*
 * Supplies the ad switches to the rest of the game and corrects out-of-range numbers in a received
 * block. Init and Setup both publish the block through the shared instance pointer, and Current
 * reads that pointer on each call, falling back to built-in defaults. Reflect lists the fields
 * that can be filled by name.
 */
#include "game/ads/AdvertisingSettings.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

const AdvertisingSettings& AdvertisingSettings::Current() {
    // Static, so the returned reference stays valid after the call.
    static const AdvertisingSettings defaults;
    return instance ? *instance : defaults;
}

void AdvertisingSettings::Init() { instance = Self<AdvertisingSettings>(); }

void AdvertisingSettings::Setup() {
    RemoteSettingsBase::Setup();
    // Corrects the numbers before the block is published below.
    KeepInRange();
    instance = Self<AdvertisingSettings>();
}

namespace {
// Falls back to the default rather than clamping to the minimum: a refresh period of 0 is below 1
// and becomes 30, not 1.
void AtLeast(int32_t& value, int32_t minimum, int32_t fallback, const char* name) {
    if (value >= minimum) return;
    engine::Debug::LogWarning("AdvertisingSettings: ", name, " = ", value, " is below ", minimum, "; using ", fallback);
    value = fallback;
}
}  // namespace

void AdvertisingSettings::KeepInRange() {
    // A fresh block supplies the fallbacks, so the default values are written only once, in the
    // class.
    const AdvertisingSettings defaults;
    AtLeast(interstitial_from_level, 0, defaults.interstitial_from_level, "interstitial_from_level");
    AtLeast(interstitial_every_x_games, 0, defaults.interstitial_every_x_games, "interstitial_every_x_games");
    // Zero is accepted here and removes the wait between boarding ads; -5 would become 120.
    AtLeast(free_run_interstitial_period, 0, defaults.free_run_interstitial_period, "free_run_interstitial_period");
    // The one number whose minimum is 1, so 0 is replaced too.
    AtLeast(rewarded_item_refresh_period, 1, defaults.rewarded_item_refresh_period, "rewarded_item_refresh_period");
}

void AdvertisingSettings::Reflect(engine::TypeBuilder<AdvertisingSettings>& t) {
    t.Field("interstitial_from_level", &AdvertisingSettings::interstitial_from_level);
    t.Field("interstitial_every_x_games", &AdvertisingSettings::interstitial_every_x_games);
    t.Field("interstitial_on_complete", &AdvertisingSettings::interstitial_on_complete);
    t.Field("interstitial_on_failed", &AdvertisingSettings::interstitial_on_failed);
    t.Field("interstitial_on_loading", &AdvertisingSettings::interstitial_on_loading);
    t.Field("banner_in_game", &AdvertisingSettings::banner_in_game);
    t.Field("interstitial_on_pause", &AdvertisingSettings::interstitial_on_pause);
    t.Field("interstitial_on_vehicleenter_infreerun", &AdvertisingSettings::interstitial_on_vehicleenter_infreerun);
    t.Field("interstitial_on_pickup_infreerun", &AdvertisingSettings::interstitial_on_pickup_infreerun);
    t.Field("free_run_interstitial_period", &AdvertisingSettings::free_run_interstitial_period);
    t.Field("rewarded_item_refresh_period", &AdvertisingSettings::rewarded_item_refresh_period);
    t.Field("rewarded_equipment_enabled", &AdvertisingSettings::rewarded_equipment_enabled);
}

}  // namespace saltmarrow
