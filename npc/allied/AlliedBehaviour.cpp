/*
 * Adds to CharacterBehaviour a delayed move under the allied holder and a scanner for hostiles.
 */
#include "npc/allied/AlliedBehaviour.h"

#include "player/PlayerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace saltmarrow {

void AlliedBehaviour::OnEnable() {
    CharacterBehaviour::OnEnable();
    // Started on every enable, so a fighter switched on again joins anew.
    StartCoroutine(AttachToAllies());
}

engine::Routine AlliedBehaviour::AttachToAllies() {
    co_await engine::WaitForSeconds{k_AttachDelay};
    engine::GameObject* holder = nullptr;
    // The tag is searched only when there is no player; a player without a holder leads to the
    // warning.
    if (PlayerController* player = PlayerController::instance()) holder = player->alliedCharacterHolder.get();
    else holder = engine::GameObject::FindWithTag("AlliedCharacters");
    if (holder) transform()->SetParent(holder->transform(), true);
    else WarnOnce(4, "found neither a player nor an object tagged \"AlliedCharacters\" to join");
}

void AlliedBehaviour::RequestTargetPosition() {
    // Without a target the base class is not asked for a position.
    if (!m_Target) return;
    CharacterBehaviour::RequestTargetPosition();
}

void AlliedBehaviour::Reflect(engine::TypeBuilder<AlliedBehaviour>& t) {
    ReflectCommon(t);
    t.Field("enemyScanner", &AlliedBehaviour::enemyScanner);
    ReflectRest(t);
}

}  // namespace saltmarrow
