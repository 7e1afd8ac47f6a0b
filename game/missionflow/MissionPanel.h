#pragma once
// The mission start panel: the objects whose texts show the mission's title
// and description while it begins.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

class MissionPanel : public engine::Component {
public:
    engine::Ref<engine::GameObject> header;
    engine::Ref<engine::GameObject> description;

    static void Reflect(engine::TypeBuilder<MissionPanel>& t) {
        t.Field("header", &MissionPanel::header);
        t.Field("description", &MissionPanel::description);
    }
};

}  // namespace saltmarrow
