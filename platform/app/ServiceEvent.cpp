/*
 * Draws the ids for all ServiceEvent types from one atomic counter.
 */
#include "platform/app/ServiceEvent.h"

#include <atomic>

namespace platform::detail {

SubscriptionId NextSubscriptionId() {
    static std::atomic<SubscriptionId> next{1};
    return next.fetch_add(1);
}

}  // namespace platform::detail
