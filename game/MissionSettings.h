#pragma once
// The remote settings block for mission overrides: on each activation of fetched
// values it copies the texts under the keys Mission0 to Mission30 into the scene's
// RemoteMissionSettings and announces them. It has no fields of its own, so the
// block's own JSON overwrite never runs.
#include "sdk/services/RemoteSettingsBase.h"

#include <memory>
#include <string>

namespace saltmarrow {

class MissionSettings : public Ostrel::Fire::RemoteSettings<MissionSettings> {
public:
    static constexpr int kFirstRemoteMission = 0;
    static constexpr int kLastRemoteMission = 30;

    inline static std::shared_ptr<MissionSettings> Instance;

    /// Called once when remote configuration starts.
    void Init() override;
    /// Called after each activation: refills RemoteMissionSettings and raises OnDataReady.
    void Setup() override;
    std::string ClassName() const override { return "MissionSettings"; }

    static void Reflect(engine::TypeBuilder<MissionSettings>&) {}
};

}  // namespace saltmarrow
