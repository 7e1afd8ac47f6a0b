#pragma once
// A fighter on the player's side: guards its post, attacks the nearest hostile it
// can see, chases it and walks back to its post. Half a second after it is
// enabled it joins the player's allied holder, which makes it a candidate for
// every hostile's sight.
#include "npc/enemy/CharacterBehaviour.h"
#include "npc/scanning/AlliedTargetScanner.h"

#include "engine/core/Coroutine.h"

namespace saltmarrow {

class AlliedBehaviour : public CharacterBehaviour {
public:
    static constexpr float k_AttachDelay = 0.5f;

    AlliedTargetScanner enemyScanner;

    void RequestTargetPosition() override;
    void OnEnable() override;

    static void Reflect(engine::TypeBuilder<AlliedBehaviour>& t);

protected:
    engine::GameObject* Scan() override { return enemyScanner.Detect(transform(), false); }
    float scanRadius() const override { return enemyScanner.detectionRadius; }
    float NearBaseSquared() const override { return 0.09f; }

private:
    engine::Routine AttachToAllies();
};

}  // namespace saltmarrow
