/*
 * Enters the player module's component and record types in the engine's type registry, each under
 * a string name. It runs as one straight list with no conditions, grouped into player, input and
 * camera types, then weapons and projectiles, then boats and the sea. What a type exposes is not
 * decided here: the classes describe their fields, properties and operations in their own static
 * Reflect functions. A new field therefore belongs in Reflect, while a new type needs its header
 * above and a line in the list.
 */
#include "player/RegisterPlayerTypes.h"

#include "player/CameraOccluderFade.h"
#include "player/CameraOffset.h"
#include "player/CameraPlane.h"
#include "player/CameraPlayerFollow.h"
#include "player/CameraRigTouchInputMapper.h"
#include "player/Checkpoint.h"
#include "player/IslandTerrain.h"
#include "player/JoyButton.h"
#include "player/MinimapCamera.h"
#include "player/MobileControlsSettings.h"
#include "player/MovePlane.h"
#include "player/PlayerController.h"
#include "player/PlayerInput.h"
#include "player/SensitivitySlider.h"
#include "player/SheetSprite.h"
#include "player/TouchControlsVisibility.h"
#include "player/damage/Damageable.h"
#include "player/damage/HealthBar.h"
#include "player/boats/AddTorque.h"
#include "player/boats/BoatTransform.h"
#include "player/boats/ChangeParent.h"
#include "player/boats/Sea.h"
#include "player/projectiles/Arrow.h"
#include "player/projectiles/ColorChanger.h"
#include "player/projectiles/DestroyOnImpact.h"
#include "player/projectiles/EnemyBullet.h"
#include "player/projectiles/EnemyRocket.h"
#include "player/projectiles/ExplosionIncoming.h"
#include "player/projectiles/Grenade.h"
#include "player/projectiles/HitData.h"
#include "player/projectiles/TrailController.h"
#include "player/weapons/MeleeWeapon.h"
#include "player/weapons/MuzzleFlash.h"
#include "player/weapons/AmmunitionReadout.h"
#include "player/weapons/PlayerArsenal.h"
#include "player/weapons/RangeWeapon.h"
#include "player/boats/WorldBoundary.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void RegisterPlayerTypes() {
    // Bound by reference, so the registrations go into the shared registry instance and not into a
    // local copy.
    auto& r = engine::TypeRegistry::Instance();
    // The string is a separate literal that happens to equal the class name. Renaming the class in
    // C++ does not change it, so whatever looks the type up by the old string keeps working until
    // the literal is edited too.
    r.RegisterComponent<PlayerController>("PlayerController");
    r.RegisterComponent<PlayerInput>("PlayerInput");
    r.RegisterComponent<JoyButton>("JoyButton");
    r.RegisterComponent<MobileControlsSettings>("MobileControlsSettings");
    r.RegisterComponent<SensitivitySlider>("SensitivitySlider");
    r.RegisterComponent<CameraRigTouchInputMapper>("CameraRigTouchInputMapper");
    r.RegisterComponent<CameraPlayerFollow>("CameraPlayerFollow");
    r.RegisterComponent<CameraOccluderFade>("CameraOccluderFade");
    r.RegisterComponent<CameraOffset>("CameraOffset");
    r.RegisterComponent<CameraPlane>("CameraPlane");
    r.RegisterComponent<MovePlane>("MovePlane");
    r.RegisterComponent<MinimapCamera>("MinimapCamera");
    r.RegisterComponent<Checkpoint>("Checkpoint");
    r.RegisterComponent<IslandTerrain>("IslandTerrain");
    // Its Reflect adds no fields, and the same is true of Sea and AddTorque below. The line is
    // still needed, since it is what ties the name to the type.
    r.RegisterComponent<TouchControlsVisibility>("TouchControlsVisibility");
    r.RegisterComponent<SheetSprite>("SheetSprite");
    // Registered as a record and not as a component: a DamageMessage is a value that a sender such
    // as Sea fills in and Damageable::ApplyDamage takes by copy. ApplyDamage is itself exposed as
    // an operation.
    r.RegisterRecord<DamageMessage>("DamageMessage");
    r.RegisterComponent<Damageable>("Damageable");
    r.RegisterComponent<HealthBar>("HealthBar");
    // Weapons, projectiles and their effects.
    r.RegisterComponent<RangeWeapon>("RangeWeapon");
    r.RegisterComponent<MeleeWeapon>("MeleeWeapon");
    // Another record, kept apart from the components around it by the registration call used.
    r.RegisterRecord<AttackPoint>("AttackPoint");
    r.RegisterComponent<MuzzleFlash>("MuzzleFlash");
    r.RegisterComponent<PlayerArsenal>("PlayerArsenal");
    r.RegisterComponent<AmmunitionReadout>("AmmunitionReadout");
    r.RegisterComponent<EnemyBullet>("EnemyBullet");
    r.RegisterComponent<Arrow>("Arrow");
    r.RegisterComponent<Grenade>("Grenade");
    r.RegisterComponent<EnemyRocket>("EnemyRocket");
    r.RegisterRecord<HitData>("HitData");
    r.RegisterComponent<ExplosionIncoming>("ExplosionIncoming");
    r.RegisterComponent<DestroyOnImpact>("DestroyOnImpact");
    r.RegisterComponent<TrailController>("TrailController");
    r.RegisterComponent<ColorChanger>("ColorChanger");
    // Boats and the sea.
    r.RegisterComponent<BoatTransform>("BoatTransform");
    r.RegisterComponent<Sea>("Sea");
    r.RegisterComponent<ChangeParent>("ChangeParent");
    r.RegisterComponent<AddTorque>("AddTorque");
    r.RegisterComponent<WorldBoundary>("WorldBoundary");
}

}  // namespace saltmarrow
