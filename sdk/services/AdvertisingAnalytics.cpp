/*
 * Turns impression events from the SDK's event system into ad_impression analytics events. Enable
 * only registers the listener; OnImpression then checks the record and passes its fields to
 * Analytics::LogEvent, which drops them while analytics is not ready or not enabled.
 */
#include "sdk/services/AdvertisingAnalytics.h"

#include "sdk/core/EventArgs.h"
#include "sdk/core/EventSystem.h"
#include "sdk/services/Analytics.h"

#include <exception>
#include <typeinfo>

namespace Ostrel::Fire {

void AdvertisingAnalytics::Enable() {
    Core::EventSystem::RegisterEventListener(Core::OstrelEvent::OnAdvertisingImpressionSuccess,
                                             &AdvertisingAnalytics::OnImpression);
}

void AdvertisingAnalytics::OnImpression(const Core::EventArgs* args) {
    // Only the impression record itself, not records derived from it.
    if (!args || typeid(*args) != typeid(Core::OnImpressionSuccessEventArgs)) return;
    // The exact type match above is what makes this static_cast valid.
    const auto& impression = static_cast<const Core::OnImpressionSuccessEventArgs&>(*args);
    try {
        // Absent revenue is sent as 0.0, so the event carries a value parameter either way.
        Analytics::LogEvent("ad_impression", {{"ad_platform", "ironSource"},
                                              {"ad_source", impression.ad_network},
                                              {"ad_unit_name", impression.ad_unit_name},
                                              {"ad_format", impression.ad_format},
                                              {"currency", impression.currency},
                                              {"value", impression.revenue.value_or(0.0)}});
    } catch (const std::exception&) {
        // A broken impression record is not worth disturbing the ad flow for.
    }
}

}  // namespace Ostrel::Fire
