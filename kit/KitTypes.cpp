/*
 * Registers the kit's components and records with the type registry under fixed names, then sets
 * up the timeline loader.
 */
#include "kit/KitTypes.h"

#include "kit/CameraRig.h"
#include "kit/CameraShake.h"
#include "kit/DailyRewards.h"
#include "kit/OnScreenJoystick.h"
#include "kit/Projectile.h"
#include "kit/RandomAudioPlayer.h"
#include "kit/ScreenFader.h"
#include "kit/SpawnEffect.h"
#include "kit/NavigationMotor.h"
#include "kit/TargetDistributor.h"
#include "kit/TimelinePlayer.h"

#include "engine/serialize/TypeRegistry.h"

namespace kit {

// A kit type reaches `r` here only through its own line, and the template argument needs the
// type's header included above.
void RegisterKitTypes(engine::TypeRegistry& r) {
    r.RegisterComponent<Projectile>("Projectile");
    r.RegisterComponent<TargetDistributor>("TargetDistributor");
    r.RegisterComponent<NavigationMotor>("NavigationMotor");
    r.RegisterComponent<CameraShake>("CameraShake");
    r.RegisterComponent<RigCamera>("RigCamera");
    r.RegisterComponent<RandomAudioPlayer>("RandomAudioPlayer");
    r.RegisterComponent<SpawnEffect>("SpawnEffect");
    r.RegisterComponent<DailyRewards>("DailyRewards");
    r.RegisterComponent<TimelinePlayer>("TimelinePlayer");
    r.RegisterComponent<ScreenFader>("ScreenFader");
    r.RegisterComponent<OnScreenJoystick>("OnScreenJoystick");
    r.RegisterRecord<SoundBank>("SoundBank");
    r.RegisterRecord<MaterialAudioOverride>("MaterialAudioOverride");
    // DailyReward is a plain struct held by value in DailyRewards::rewards, not a component, so it
    // is registered as a record.
    r.RegisterRecord<DailyReward>("DailyReward");
    RegisterTimelineLoader();
}

}  // namespace kit
