#pragma once
// Mission steps ("Mission_NN" with "unique" the first time a step of a mission
// is logged on this install, and "step") up to maximum_level_to_analyze, and the
// mission funnel ("FunnelInMissionStep<i>_<step>") over its range of missions.
#include "game/analytics/GameEventsListener.h"

#include "engine/serialize/EnumNames.h"

#include <string>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

enum class MissionStep : int { select_in_menu = 0, loading = 1, enter_car = 2, complete = 3, failed = 4 };

}  // namespace saltmarrow

ENGINE_ENUM_NAMES(saltmarrow::MissionStep, {saltmarrow::MissionStep::select_in_menu, "select_in_menu"},
                  {saltmarrow::MissionStep::loading, "loading"}, {saltmarrow::MissionStep::enter_car, "enter_car"},
                  {saltmarrow::MissionStep::complete, "complete"}, {saltmarrow::MissionStep::failed, "failed"})

namespace saltmarrow {

/// The logging itself, shared by the listener and the class-wide calls.
class MissionDataAnalyticsHelper {
public:
    void LogStep(MissionStep step);
    void LogFunnelStep(MissionStep step);
    /// "Mission_05" for mission 5.
    static std::string EventName(int missionId);
    /// The per-install marker of a step of a mission ("mission005_step_complete").
    static std::string MarkerKey(int missionId, MissionStep step);
    /// True the first time; stores the marker.
    static bool IsFirstTime(int missionId, MissionStep step);
};

class MissionDataAnalytics : public GameEventsListener {
public:
    static MissionDataAnalyticsHelper& helper();
    static int MissionID();

    static void OnMissionSelectInMenu();
    static void CarStealMission(const std::string& data);

    void OnMissionLoading() override;
    void OnMissionCompleted() override;
    void OnMissionFailed() override;
    static void Reflect(engine::TypeBuilder<MissionDataAnalytics>& t);
};

}  // namespace saltmarrow
