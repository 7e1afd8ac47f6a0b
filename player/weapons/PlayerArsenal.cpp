/*
 * Does its work once, in Awake: it reparents itself, copies its references into the
 * PlayerController above it, looks up HUD objects and then lets the player set up. The references
 * must be stored before SetUpWeapons runs. Without a player it logs an error and changes nothing.
 */
#include "player/weapons/PlayerArsenal.h"

#include "player/PlayerController.h"
#include "player/weapons/MeleeWeapon.h"
#include "player/weapons/RangeWeapon.h"

#include "kit/RandomAudioPlayer.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace saltmarrow {

void PlayerArsenal::Awake() {
    PlayerController* player = GetComponentInParent<PlayerController>();
    if (!player) {
        engine::Debug::LogError("PlayerArsenal '", gameObject()->name(), "': not below a player; the weapons stay unused");
        return;
    }
    // The local position and rotation are read before the change of parent and written back after
    // it, so the weapons keep the same offset, now measured from the bone.
    if (engine::Transform* bone = player->transform()->Find(handBone)) {
        const engine::Vector3 p = transform()->localPosition();
        const engine::Quaternion q = transform()->localRotation();
        transform()->SetParent(bone, false);
        transform()->SetLocalPosition(p);
        transform()->SetLocalRotation(q);
    } else {
        engine::Debug::LogWarning("PlayerArsenal: no bone '", handBone, "' below the player; the weapons stay where they are");
    }
    player->meleeWeapons = meleeWeapons;
    player->rangedWeapons = rangedWeapons;
    player->grenadeHolder = grenadeHolder;
    // The weapon lists above replace the player's own, but this one is copied only when set, so a
    // player's existing shootPlayer survives.
    if (shootPlayer) player->shootPlayer = shootPlayer;
    // An empty path gives null without a search, and the player's field then stays as it was.
    auto find = [](const std::string& where) { return where.empty() ? nullptr : engine::GameObject::Find(where); };
    if (engine::GameObject* o = find(ammunitionText)) player->ammunitonText = o->GetComponent<engine::ui::Text>();
    if (engine::GameObject* o = find(grenadeText)) player->grenadeAmmunition = o->GetComponent<engine::ui::Text>();
    if (engine::GameObject* o = find(attackButton)) player->attackButtonImage = o->GetComponent<engine::ui::Image>();
    // A player that is inactive or disabled only receives the references here; its weapons are not
    // set up by this call.
    if (player->isActiveAndEnabled()) player->SetUpWeapons();
}

void PlayerArsenal::Reflect(engine::TypeBuilder<PlayerArsenal>& t) {
    t.Field("meleeWeapons", &PlayerArsenal::meleeWeapons);
    t.Field("rangedWeapons", &PlayerArsenal::rangedWeapons);
    t.Field("grenadeHolder", &PlayerArsenal::grenadeHolder);
    t.Field("shootPlayer", &PlayerArsenal::shootPlayer);
    t.Field("handBone", &PlayerArsenal::handBone);
    t.Field("ammunitionText", &PlayerArsenal::ammunitionText);
    t.Field("grenadeText", &PlayerArsenal::grenadeText);
    t.Field("attackButton", &PlayerArsenal::attackButton);
}

}  // namespace saltmarrow
