#pragma once
// The weapons the player carries, as one prefab placed under the player: on
// waking it moves itself into the hand bone, hands its melee weapons, firearms,
// grenade launcher and shot sound player to the player controller above it,
// finds the HUD pieces that show ammunition, and has the player pick its weapons.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}
namespace kit {
class RandomAudioPlayer;
}

namespace saltmarrow {

class MeleeWeapon;
class RangeWeapon;

class PlayerArsenal : public engine::Component {
public:
    std::vector<engine::Ref<MeleeWeapon>> meleeWeapons;
    std::vector<engine::Ref<RangeWeapon>> rangedWeapons;
    engine::Ref<RangeWeapon> grenadeHolder;
    engine::Ref<kit::RandomAudioPlayer> shootPlayer;
    /// Path of the bone that holds the weapons, below the player's object.
    std::string handBone = "Hips/Spine/RightUpperArm/RightForearm/RightHand/RightHandSocket";
    /// Scene objects (by path or name) that show the ammunition and the fire button's icon.
    std::string ammunitionText = "AmmunitionText";
    std::string grenadeText = "GrenadeAmmunition";
    std::string attackButton = "/HUD/TouchControls/Attack";

    void Awake() override;

    static void Reflect(engine::TypeBuilder<PlayerArsenal>& t);
};

}  // namespace saltmarrow
