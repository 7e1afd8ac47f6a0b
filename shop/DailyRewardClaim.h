#pragma once
// The game's claim step for the daily login rewards beside it: pays the day's
// amount and, for the two weapon units, owns that weapon for good.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class DailyRewardClaim : public engine::Component {
public:
    /// Units that also give a weapon for good (the daily list spells the hand cannon so).
    static constexpr const char* kPistolUnit = "Pistol Musket";
    static constexpr const char* kHandCannonUnit = "Hand Cannon";
    /// The unit of a day that pays money alone.
    static constexpr const char* kMoneyUnit = "Money";

    /// Claims the reward available now; false (logged) when there is none.
    bool ClaimPrize();
    static void Reflect(engine::TypeBuilder<DailyRewardClaim>& t);
};

}  // namespace saltmarrow
