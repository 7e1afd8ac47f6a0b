#pragma once
// The mission texts last received from remote configuration, one JSON mission
// per id, and the event that tells the data store to apply them.
#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "engine/serialize/TypeRegistry.h"

#include <string>
#include <vector>

namespace saltmarrow {

class RemoteMissionSettings : public engine::Component {
public:
    class MissionEntity {
    public:
        int Id = 0;
        std::string Json;

        MissionEntity() = default;
        MissionEntity(int id, std::string json) : Id(id), Json(std::move(json)) {}
        bool operator==(const MissionEntity&) const = default;

        static void Reflect(engine::TypeBuilder<MissionEntity>& t) {
            t.Field("Id", &MissionEntity::Id);
            t.Field("Json", &MissionEntity::Json);
        }
    };

    using OnDataReadyDelegate = engine::Delegate<>;

    /// The first one created; later ones remove themselves while it lives.
    static inline engine::InstanceSlot<RemoteMissionSettings> instance;
    /// Raised after Missions has been refilled.
    static OnDataReadyDelegate OnDataReady;

    std::vector<MissionEntity> Missions;

    /// The live instance, or else the first one in the loaded scenes; null when none.
    static RemoteMissionSettings* Current();

    void Awake() override;

    static void Reflect(engine::TypeBuilder<RemoteMissionSettings>& t) {
        t.Field("Missions", &RemoteMissionSettings::Missions);
    }
};

}  // namespace saltmarrow
