#pragma once
// The game's analytics limits (key "AnalyticsSettings", read key by key): how
// far mission steps are logged and which missions form the funnel.
#include "sdk/services/RemoteSettingsBase.h"

#include <cstdint>
#include <memory>

class AnalyticsSettings : public Ostrel::Fire::RemoteSettings<AnalyticsSettings> {
public:
    inline static std::shared_ptr<AnalyticsSettings> instance;

    inline static int32_t maximum_level_to_analyze = 3;
    inline static int32_t mission_funnel_step_from = 3;
    inline static int32_t mission_funnel_step_to = 3;

    void Init() override;
    /// Base Setup, then the three limits from their keys in order; a key without an
    /// integer value throws there, leaving the later limits as they were.
    void Setup() override;
    std::string ClassName() const override { return "AnalyticsSettings"; }

    /// The built-in limits (tests; a new run of the app).
    static void ResetLimits();
    static void Reflect(engine::TypeBuilder<AnalyticsSettings>&) {}
};
