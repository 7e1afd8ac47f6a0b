#pragma once
// The rewarded-equipment offer's events: "rw_impression" when an item is
// offered, "rw_watched" when its video paid out. Callable from any thread.
#include <string>

namespace saltmarrow {

class RewardedVideoAnalytics {
public:
    static void BonusEquipmentLogImpression(const std::string& item);
    static void BonusEquipmentLogWatched(const std::string& item);
};

}  // namespace saltmarrow
