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

#include "engine/core/Debug.h"
#include "engine/runtime/Runtime.h"
#include "engine/serialize/TypeRegistry.h"

#include <filesystem>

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

/// Starts the runtime headless on a fresh data folder, errors only on the console,
/// with the game's types registered. `options` may ask for more (offscreen drawing,
/// a window size). Call it once per program.
inline bool StartGameRuntime(engine::RuntimeOptions options, const std::filesystem::path& dataDir) {
    options.headless = true;
    std::filesystem::remove_all(dataDir);
    options.dataDir = dataDir.string();
    if (!engine::Runtime::Start(options)) return false;
    engine::Debug::SetConsoleLevel(engine::LogLevel::Error);
    RegisterGameTypes();
    return true;
}

}  // namespace saltmarrow::bench
