#pragma once
// The game's component types, registered as the program's start-up does, so a
// benchmark that loads the shipped scenes and prefabs meets no unknown type.
#include "game/RegisterGameDataTypes.h"
#include "game/ads/RegisterAdTriggerTypes.h"
#include "game/menus/RegisterMenuTypes.h"
#include "game/missionflow/RegisterMissionTypes.h"
#include "kit/KitTypes.h"
#include "npc/RegisterNpcTypes.h"
#include "player/RegisterPlayerTypes.h"
#include "sdk/crosspromo/CrossPromoTypes.h"
#include "shop/RegisterShopTypes.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow::bench {

inline void RegisterGameTypes() {
    engine::TypeRegistry& registry = engine::TypeRegistry::Instance();
    kit::RegisterKitTypes(registry);
    Ostrel::Core::CrossPromotion::RegisterCrossPromoTypes(registry);
    RegisterGameDataTypes();
    RegisterPlayerTypes();
    RegisterNpcTypes();
    RegisterMissionTypes();
    RegisterMenuTypes();
    RegisterShopTypes();
    RegisterAdTriggerTypes();
}

}  // namespace saltmarrow::bench
