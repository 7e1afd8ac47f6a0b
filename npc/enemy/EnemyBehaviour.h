#pragma once
// A hostile foot soldier (skeletons, pirates, soldiers): sees the player and his
// allies, chases the nearest into a place of its ring, swings (the swing fires
// its weapon's short shot), flinches, dies, and walks back to base.
#include "npc/enemy/CharacterBehaviour.h"
#include "npc/scanning/TargetScanner.h"

namespace saltmarrow {

class EnemyBehaviour : public CharacterBehaviour {
public:
    TargetScanner playerScanner;

    static void Reflect(engine::TypeBuilder<EnemyBehaviour>& t);

protected:
    engine::GameObject* Scan() override { return playerScanner.Detect(transform(), !m_Target); }
    float scanRadius() const override { return playerScanner.detectionRadius; }
};

}  // namespace saltmarrow
