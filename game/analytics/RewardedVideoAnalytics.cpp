/*
 * Names the two events of the rewarded-equipment offer and hands each, with its item, to the
 * main-thread analytics queue.
 */
#include "game/analytics/RewardedVideoAnalytics.h"

#include "game/analytics/QueuedEvent.h"

namespace saltmarrow {

void RewardedVideoAnalytics::BonusEquipmentLogImpression(const std::string& item) {
    LogQueuedEvent("rw_impression", "item", item);
}

void RewardedVideoAnalytics::BonusEquipmentLogWatched(const std::string& item) {
    LogQueuedEvent("rw_watched", "item", item);
}

}  // namespace saltmarrow
