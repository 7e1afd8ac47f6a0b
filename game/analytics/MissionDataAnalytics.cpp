/*
 * Reports how far players get in each mission. Mission events heard by the listener and the two
 * static calls registered as operations end in one shared helper, which logs a step event and, for
 * loading and completion, a funnel event as well. The mission number comes from
 * MissionCurrentData, and the markers for first-time steps are kept in PlayerPrefs.
 */
#include "game/analytics/MissionDataAnalytics.h"

#include "game/missionflow/MissionCurrentData.h"

#include "sdk/core/MainThreadQueue.h"
#include "sdk/services/Analytics.h"
#include "sdk/services/GameAnalyticsSettings.h"

#include "engine/serialize/TypeRegistry.h"
#include "engine/storage/PlayerPrefs.h"

#include <cstdio>

namespace saltmarrow {

using Ostrel::Fire::Analytics;

namespace {
std::string StepName(MissionStep step) { return std::string(engine::EnumToString(step)); }
}  // namespace

std::string MissionDataAnalyticsHelper::EventName(int missionId) {
    char buf[32];
    // The padding is a minimum and cuts nothing off: mission 123 gives Mission_123.
    std::snprintf(buf, sizeof buf, "Mission_%02d", missionId);
    return buf;
}

// Pads to three digits where EventName pads to two. Markers are stored under this text, so a
// changed format would make steps already logged count as first again.
std::string MissionDataAnalyticsHelper::MarkerKey(int missionId, MissionStep step) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "mission%03d_step_", missionId);
    return buf + StepName(step);
}

// Only the presence of the key counts, not the 0 stored in it. Asking uses up the first time, so
// call it once for each logged step.
bool MissionDataAnalyticsHelper::IsFirstTime(int missionId, MissionStep step) {
    const std::string key = MarkerKey(missionId, step);
    if (engine::PlayerPrefs::HasKey(key)) return false;
    engine::PlayerPrefs::SetInt(key, 0);
    return true;
}

void MissionDataAnalyticsHelper::LogStep(MissionStep step) {
    const int id = MissionDataAnalytics::MissionID();
    // Has to come before IsFirstTime: a step dropped here leaves no marker and can still be logged
    // as unique later.
    if (id < 0 || !Analytics::AnalyticsReady || id > ::AnalyticsSettings::maximum_level_to_analyze) return;
    std::vector<Analytics::Parameter> parameters;
    if (IsFirstTime(id, step)) parameters.emplace_back("unique", StepName(step));
    parameters.emplace_back("step", StepName(step));
    // The name is made now: by the time the queue runs, a completion may already
    // have moved the current mission on to the next one.
    Ostrel::Core::MainThreadQueue::Enqueue([name = EventName(id), parameters = std::move(parameters)] {
        Analytics::LogEvent(name, parameters);
    });
}

void MissionDataAnalyticsHelper::LogFunnelStep(MissionStep step) {
    Ostrel::Core::MainThreadQueue::Enqueue([step] {
        const int id = MissionDataAnalytics::MissionID();
        const int from = ::AnalyticsSettings::mission_funnel_step_from;
        if (!Analytics::AnalyticsReady || id < from || id > ::AnalyticsSettings::mission_funnel_step_to) return;
        // Counted from the start of the range: with from = 3, completing mission 5 logs
        // FunnelInMissionStep2_complete.
        Analytics::LogEvent("FunnelInMissionStep" + std::to_string(id - from) + "_" + StepName(step));
    });
}

MissionDataAnalyticsHelper& MissionDataAnalytics::helper() {
    static MissionDataAnalyticsHelper instance;
    return instance;
}

int MissionDataAnalytics::MissionID() { return MissionCurrentData::GetOrCreate()->current; }

void MissionDataAnalytics::OnMissionSelectInMenu() { helper().LogStep(MissionStep::select_in_menu); }
void MissionDataAnalytics::CarStealMission(const std::string&) { helper().LogStep(MissionStep::enter_car); }

void MissionDataAnalytics::OnMissionLoading() {
    helper().LogStep(MissionStep::loading);
    helper().LogFunnelStep(MissionStep::loading);
}

void MissionDataAnalytics::OnMissionCompleted() {
    helper().LogStep(MissionStep::complete);
    helper().LogFunnelStep(MissionStep::complete);
}

void MissionDataAnalytics::OnMissionFailed() { helper().LogStep(MissionStep::failed); }

void MissionDataAnalytics::Reflect(engine::TypeBuilder<MissionDataAnalytics>& t) {
    t.Operation("OnMissionSelectInMenu", &MissionDataAnalytics::OnMissionSelectInMenu);
    t.Operation("CarStealMission", &MissionDataAnalytics::CarStealMission);
}

}  // namespace saltmarrow
