/*
 * Publishes the block as instance and copies three remote integers into static limits, which can
 * be read without a block at hand.
 */
#include "sdk/services/GameAnalyticsSettings.h"

void AnalyticsSettings::Init() { instance = Self<AnalyticsSettings>(); }

void AnalyticsSettings::Setup() {
    RemoteSettingsBase::Setup();
    instance = Self<AnalyticsSettings>();
    maximum_level_to_analyze = static_cast<int32_t>(GetLong("maximum_level_to_analyze"));
    mission_funnel_step_from = static_cast<int32_t>(GetLong("mission_funnel_step_from"));
    mission_funnel_step_to = static_cast<int32_t>(GetLong("mission_funnel_step_to"));
}

// The limits are static, so creating a new block does not bring back 3.
void AnalyticsSettings::ResetLimits() {
    maximum_level_to_analyze = 3;
    mission_funnel_step_from = 3;
    mission_funnel_step_to = 3;
}
