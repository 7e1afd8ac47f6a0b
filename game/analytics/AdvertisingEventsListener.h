#pragma once
// Interstitials around missions: while loading (if switched on), and after a
// completed or failed mission as the pacing settings allow. The count of
// missions played survives runs under "ads_missions_played".
#include "game/analytics/GameEventsListener.h"

#include "engine/serialize/EnumNames.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class AdvertisingEventsListener : public GameEventsListener {
public:
    static constexpr const char* kMissionsPlayedKey = "ads_missions_played";
    enum class MissionStatus : int { Complete = 0, Failed = 1 };

    int MissionsPlayed = 0;

    /// The pacing decision for the count so far (after counting this mission).
    static bool AllowsInterstitial(int missionsPlayed, int fromLevel, int everyXGames);

    void OnEnable() override;
    void OnDisable() override;
    void OnMissionLoading() override;
    void OnMissionCompleted() override;
    void OnMissionFailed() override;
    static void Reflect(engine::TypeBuilder<AdvertisingEventsListener>& t);

private:
    bool CanShowBasedOnMissionsPlayed(MissionStatus status);
};

}  // namespace saltmarrow
