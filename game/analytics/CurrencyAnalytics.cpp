/*
 * Turns a gain or loss of money into an analytics event. Both public calls pass their event name
 * to LogCurrency, which queues the amount and source for the main thread.
 */
#include "game/analytics/CurrencyAnalytics.h"

#include "sdk/core/MainThreadQueue.h"
#include "sdk/services/Analytics.h"

#include <cstdint>

namespace saltmarrow {

namespace {
void LogCurrency(const char* event, int amount, const std::string& source) {
    if (amount <= 0) return;
    // source is copied because the caller's string may be gone when the queue runs; event stays a
    // bare pointer, so it must outlive the queue.
    Ostrel::Core::MainThreadQueue::Enqueue([event, amount, source] {
        namespace names = platform::AnalyticsNames;
        Ostrel::Fire::Analytics::LogEvent(event, {{names::ParameterVirtualCurrencyName, std::string(CurrencyAnalytics::kCurrencyName)},
                                                  {names::ParameterCurrency, static_cast<int64_t>(amount)},
                                                  {"source", source}});
    });
}
}  // namespace

void CurrencyAnalytics::Earn(int amount, const std::string& source) {
    LogCurrency(platform::AnalyticsNames::EventEarnVirtualCurrency, amount, source);
}

void CurrencyAnalytics::Spend(int amount, const std::string& source) {
    LogCurrency(platform::AnalyticsNames::EventSpendVirtualCurrency, amount, source);
}

}  // namespace saltmarrow
