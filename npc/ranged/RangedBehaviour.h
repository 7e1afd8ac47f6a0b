#pragma once
// A hostile marksman (archers, riflemen, rocket troops): the foot soldier's flow,
// but it shoots from where it stands once its target is within reach and in
// sight, with whatever projectile its weapon carries.
#include "npc/enemy/CharacterBehaviour.h"
#include "npc/scanning/TargetScanner.h"

namespace saltmarrow {

class RangedBehaviour : public CharacterBehaviour {
public:
    /// How far below an inactive player (in a vehicle, a cut-scene) the shots go.
    static constexpr float k_InactiveAimDrop = 0.5f;

    TargetScanner playerScanner;

    void Shoot() override;
    /// Where a shot fired now would go (the target's position, lowered while the player is inactive).
    engine::Vector3 AimPoint() const;

    static void Reflect(engine::TypeBuilder<RangedBehaviour>& t);

protected:
    engine::GameObject* Scan() override { return playerScanner.Detect(transform(), false); }
    float scanRadius() const override { return playerScanner.detectionRadius; }
};

}  // namespace saltmarrow
