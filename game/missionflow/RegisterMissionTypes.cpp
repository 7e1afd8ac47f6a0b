/*
 * Ties component classes of the mission flow, the objectives and the HUD to text names in the
 * engine's one shared type registry. Each name is spelled exactly like its class, but the two are
 * written separately, so renaming a class leaves its string unchanged.
 */
#include "game/missionflow/RegisterMissionTypes.h"

#include "game/menus/CanvasController.h"
#include "game/missionflow/AddCashSpawner.h"
#include "game/missionflow/CashAddFloat.h"
#include "game/missionflow/GameManager.h"
#include "game/missionflow/MissionCurrentData.h"
#include "game/missionflow/MissionPanel.h"
#include "game/objectives/Boss.h"
#include "game/objectives/DeliveryObject.h"
#include "game/objectives/DeliveryTarget.h"
#include "game/objectives/DetonateTarget.h"
#include "game/objectives/EnemySpawnPoint.h"
#include "game/objectives/FreeGameSpawnPoint.h"
#include "game/objectives/MissionEntryPoint.h"
#include "game/objectives/MissionTarget.h"
#include "game/objectives/PlayerSpawnPoint.h"
#include "game/objectives/StealTarget.h"
#include "game/objectives/TransformDetonateTarget.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

// Keeps no record of having run, so a second call submits every name again.
void RegisterMissionTypes() {
    // Held by reference so that the entries land in the shared registry, not in a local copy.
    engine::TypeRegistry& r = engine::TypeRegistry::Instance();
    // A scene may carry this component besides the one GetOrCreate makes; Awake destroys the
    // object of any instance that fails to claim the slot.
    r.RegisterComponent<MissionCurrentData>("MissionCurrentData");
    r.RegisterComponent<GameManager>("GameManager");
    r.RegisterComponent<MissionPanel>("MissionPanel");
    r.RegisterComponent<AddCashSpawner>("AddCashSpawner");
    r.RegisterComponent<CashAddFloat>("CashAddFloat");
    r.RegisterComponent<CanvasController>("CanvasController");
    r.RegisterComponent<MissionEntryPoint>("MissionEntryPoint");
    r.RegisterComponent<MissionTarget>("MissionTarget");
    r.RegisterComponent<DeliveryObject>("DeliveryObject");
    r.RegisterComponent<StealTarget>("StealTarget");
    r.RegisterComponent<DeliveryTarget>("DeliveryTarget");
    r.RegisterComponent<DetonateTarget>("DetonateTarget");
    r.RegisterComponent<TransformDetonateTarget>("TransformDetonateTarget");
    r.RegisterComponent<PlayerSpawnPoint>("PlayerSpawnPoint");
    r.RegisterComponent<EnemySpawnPoint>("EnemySpawnPoint");
    r.RegisterComponent<FreeGameSpawnPoint>("FreeGameSpawnPoint");
    // Boss reflects no fields; its presence on an object is what counts, since its OnDestroy can
    // complete the mission.
    r.RegisterComponent<Boss>("Boss");
}

}  // namespace saltmarrow
