/*
 * Enters the non-player characters' types in the engine's type registry under fixed names, then
 * registers the animator state behaviours for three kinds of character.
 */
#include "npc/RegisterNpcTypes.h"

#include "npc/allied/AlliedBehaviour.h"
#include "npc/emplacements/ShipCannons.h"
#include "npc/emplacements/StationaryTank.h"
#include "npc/emplacements/TurretController.h"
#include "npc/enemy/CharacterStates.h"
#include "npc/enemy/EnemyBehaviour.h"
#include "npc/police/MafiaMan.h"
#include "npc/police/PoliceMan.h"
#include "npc/police/WantedStarsController.h"
#include "npc/ranged/RangedBehaviour.h"
#include "npc/scanning/AlliedTargetScanner.h"
#include "npc/scanning/TargetScanner.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void RegisterNpcTypes() {
    auto& r = engine::TypeRegistry::Instance();
    // Scanners are registered as records, not components: AlliedBehaviour, for one, holds its
    // scanner by value as a field.
    r.RegisterRecord<TargetScanner>("TargetScanner");
    r.RegisterRecord<AlliedTargetScanner>("AlliedTargetScanner");
    // The strings are separate from the class names, so renaming a class in code leaves its
    // registered name as it was.
    r.RegisterComponent<EnemyBehaviour>("EnemyBehaviour");
    r.RegisterComponent<RangedBehaviour>("RangedBehaviour");
    r.RegisterComponent<AlliedBehaviour>("AlliedBehaviour");
    r.RegisterComponent<StationaryTank>("StationaryTank");
    r.RegisterComponent<TurretController>("TurretController");
    r.RegisterComponent<ShipCannons>("ShipCannons");
    r.RegisterComponent<PoliceMan>("PoliceMan");
    r.RegisterComponent<MafiaMan>("MafiaMan");
    r.RegisterComponent<WantedStarsController>("WantedStarsController");
    // Called once for each kind of character, and a further kind would need a call of its own.
    RegisterCharacterStates("Enemy");
    RegisterCharacterStates("Ranged");
    RegisterCharacterStates("Allied");
}

}  // namespace saltmarrow
