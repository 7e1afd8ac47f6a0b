/*
 * Gives each animator name a small function returning its integer hash, so callers pass numbers to
 * the animator and keep the strings in one place. Each hash is computed on the function's first
 * call and then kept. Two functions can share a value: Hurt() and HurtState() both hash "Hurt",
 * one used as a trigger and the other compared with a state's short name.
 */
#pragma once
// The player animator's parameter, state and tag names, hashed once.
#include "engine/animation/AnimatorHash.h"

namespace saltmarrow::player_animator {

// The static sits inside the function, so hashing waits for the first call instead of running at
// program start. Being inline, the function shares one static across all sources that include it.
#define SALTMARROW_ANIMATOR_ID(Fn, Name)                  \
    inline int Fn() {                                     \
        static const int id = engine::AnimatorNameHash(Name); \
        return id;                                        \
    }

// The function name need not match the string: DeathState() hashes "ZuvelDeath".
SALTMARROW_ANIMATOR_ID(ForwardSpeed, "ForwardSpeed")
SALTMARROW_ANIMATOR_ID(HorizontalSpeed, "HorizontalSpeed")
SALTMARROW_ANIMATOR_ID(AirborneVerticalSpeed, "AirborneVerticalSpeed")
SALTMARROW_ANIMATOR_ID(Grounded, "Grounded")
SALTMARROW_ANIMATOR_ID(HaveJetpack, "HaveJetpack")
SALTMARROW_ANIMATOR_ID(AngleDeltaRad, "AngleDeltaRad")
SALTMARROW_ANIMATOR_ID(StateTime, "StateTime")
SALTMARROW_ANIMATOR_ID(InputDetected, "InputDetected")
SALTMARROW_ANIMATOR_ID(TimeoutToIdle, "TimeoutToIdle")
SALTMARROW_ANIMATOR_ID(FootFall, "FootFall")
SALTMARROW_ANIMATOR_ID(Hurt, "Hurt")
SALTMARROW_ANIMATOR_ID(HurtFromX, "HurtFromX")
SALTMARROW_ANIMATOR_ID(HurtFromY, "HurtFromY")
SALTMARROW_ANIMATOR_ID(Death, "Death")
SALTMARROW_ANIMATOR_ID(Respawn, "Respawn")
SALTMARROW_ANIMATOR_ID(MeleeAttack, "MeleeAttack")
SALTMARROW_ANIMATOR_ID(RifleAttack, "RifleAttack")
SALTMARROW_ANIMATOR_ID(Grenade, "Grenade")
SALTMARROW_ANIMATOR_ID(FireRate, "FireRate")
SALTMARROW_ANIMATOR_ID(CanFire, "CanFire")

SALTMARROW_ANIMATOR_ID(HurtState, "Hurt")
SALTMARROW_ANIMATOR_ID(DeathState, "ZuvelDeath")
SALTMARROW_ANIMATOR_ID(Combo1State, "ZuvelCombo1")
SALTMARROW_ANIMATOR_ID(Combo2State, "ZuvelCombo2")
SALTMARROW_ANIMATOR_ID(Combo3State, "ZuvelCombo3")
SALTMARROW_ANIMATOR_ID(Combo4State, "ZuvelCombo4")
SALTMARROW_ANIMATOR_ID(Combo1Path, "Base Layer.MeleeCombatSM.ZuvelCombo1")
SALTMARROW_ANIMATOR_ID(Combo2Path, "Base Layer.MeleeCombatSM.ZuvelCombo2")
SALTMARROW_ANIMATOR_ID(Combo3Path, "Base Layer.MeleeCombatSM.ZuvelCombo3")
SALTMARROW_ANIMATOR_ID(RangedIdlePath, "RangedWeapon.Idle")
SALTMARROW_ANIMATOR_ID(RangedAirborneIdlePath, "RangedWeaponAirborne.Idle")
SALTMARROW_ANIMATOR_ID(TossGrenadePath, "Base Layer.TossGrenade")

#undef SALTMARROW_ANIMATOR_ID

}  // namespace saltmarrow::player_animator
