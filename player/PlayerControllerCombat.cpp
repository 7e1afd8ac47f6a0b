// The fighting side of the player controller, as far as movement, input and the
// camera depend on it: which attack the inputs request, the weapon cycling, the
// combo and fire-readiness flags, and the attack handlers' effect on movement.
#include "player/PlayerController.h"

#include "player/CameraPlayerFollow.h"
#include "player/PlayerAnimatorIds.h"
#include "player/PlayerInput.h"
#include "player/PlayerWeapon.h"

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

#include <algorithm>

namespace saltmarrow {

namespace ids = player_animator;

namespace {
PlayerWeapon* AsWeapon(const engine::Ref<engine::Component>& c) { return dynamic_cast<PlayerWeapon*>(c.get()); }
}  // namespace

bool PlayerController::IsWeaponEquiped() const {
    auto combo = [](const engine::AnimatorStateInfo& s) {
        const int h = s.shortNameHash;
        return h != 0 && (h == ids::Combo1State() || h == ids::Combo2State() || h == ids::Combo3State() ||
                          h == ids::Combo4State());
    };
    return combo(m_CurrentStateInfo) || combo(m_NextStateInfo);
}

void PlayerController::EquipMeleeAndRangeWeapon(bool equip) {
    const int melee = activeMeleeWeaponIdex, ranged = activeRangedWeaponIndex;
    for (int i = 0; i < int(meleeWeapons.size()); ++i)
        if (meleeWeapons[i]) meleeWeapons[i]->gameObject()->SetActive(i == melee && equip);
    m_InCombo = equip;
    for (int i = 0; i < int(rangedWeapons.size()); ++i)
        if (rangedWeapons[i] && i != ranged) rangedWeapons[i]->gameObject()->SetActive(false);
    const bool hasRanged = ranged >= 0 && ranged < int(rangedWeapons.size()) && rangedWeapons[ranged];
    if (equip) {
        if (hasRanged) rangedWeapons[ranged]->gameObject()->SetActive(false);
        return;
    }
    if (m_Animator) m_Animator->ResetTrigger(ids::MeleeAttack());
    if (hasRanged) rangedWeapons[ranged]->gameObject()->SetActive(true);
}

void PlayerController::ChooseAttack() {
    if (!m_Input || !m_Animator) return;
    const bool melee = m_Input->Attack2();
    const bool fire = m_Input->Attack();
    if ((fire || m_InAttack || melee) && canAttack) {
        if (melee && canMelee) m_Animator->SetTrigger(ids::MeleeAttack());
        else if (fire) m_Animator->SetBool(ids::RifleAttack(), true);
        return;
    }
    PlayerWeapon* launcher = AsWeapon(grenadeHolder);
    if (m_Input->Grenade() && canAttack && launcher && launcher->ammunitionLeft() >= 1) {
        m_Animator->SetBool(ids::Grenade(), true);
        return;
    }
    m_Animator->SetBool(ids::RifleAttack(), false);
}

void PlayerController::AutoAim() {
    // Auto-aim stays off while the player turns the view sideways. Targets are
    // the hostile characters' navigation motors under characterHolder; with none
    // to pick from, there is nothing to turn onto.
    enemy = nullptr;
    autoAimAngle = 0;
    if (CameraPlayerFollow::horizontalInputDetected) return;
    if (playerCamera) cameraObject = playerCamera->gameObject();
}

void PlayerController::UpdateFireReadiness() {
    if (!m_Animator || !m_Animator->isInitialized()) return;
    const bool rangedIdle = stateInfo1.fullPathHash == ids::RangedIdlePath() &&
                            stateInfo2.fullPathHash == ids::RangedAirborneIdlePath();
    if (rangedIdle) {
        const int base = m_CurrentStateInfo.fullPathHash;
        if (base == ids::Combo1Path() || base == ids::Combo2Path() || base == ids::Combo3Path()) {
            m_Animator->SetBool(ids::CanFire(), false);
            return;
        }
        canMelee = true;
        m_Animator->SetBool(ids::CanFire(), true);
        m_InAttack2 = false;
        return;
    }
    canMelee = false;
    m_Animator->SetBool(ids::CanFire(), false);
    m_InAttack2 = false;
}

bool PlayerController::IsAvailable(const engine::Ref<engine::Component>& weapon) const {
    PlayerWeapon* w = AsWeapon(weapon);
    if (!w) return false;
    const ItemType type = w->weaponType();
    const std::vector<ItemType>& owned = boughtItems();
    return std::find(owned.begin(), owned.end(), type) != owned.end() ||
           std::find(m_missionItems.begin(), m_missionItems.end(), type) != m_missionItems.end();
}

void PlayerController::SelectNext(const std::vector<engine::Ref<engine::Component>>& weapons, int& index) {
    const int count = int(weapons.size());
    if (count == 0) return;  // nothing carried, nothing to select
    index = (index + 1) % count;
    int advances = 0;
    while (!IsAvailable(weapons[size_t(index)])) {
        index = (index + 1) % count;
        if (++advances > count) {
            engine::Debug::LogError("Didn't find any avaible weapon!");
            return;
        }
    }
}

void PlayerController::NextWeapon() {
    if (activeRangedWeaponIndex < 0) activeRangedWeaponIndex = 0;
    SelectNext(rangedWeapons, activeRangedWeaponIndex);
}

void PlayerController::NextMeleeWeapon() {
    if (activeMeleeWeaponIdex < 0) activeMeleeWeaponIdex = 0;
    SelectNext(meleeWeapons, activeMeleeWeaponIdex);
}

void PlayerController::SetUpWeapons() {
    EquipMeleeAndRangeWeapon(false);
    justFired = false;
    NextMeleeWeapon();
    NextWeapon();
}

void PlayerController::MeleeAttackStart(int) { m_InAttack2 = true; }

void PlayerController::MeleeAttackEnd() { m_InAttack2 = false; }

void PlayerController::ResetMeleeHits() {
    if (activeMeleeWeaponIdex >= 0 && activeMeleeWeaponIdex < int(meleeWeapons.size()))
        if (PlayerWeapon* w = AsWeapon(meleeWeapons[size_t(activeMeleeWeaponIdex)])) w->ResetHits();
}

void PlayerController::RifleAttackStart() {
    m_InAttack = true;
    justFired = true;
    StartCoroutine(ClearJustFired());
}

engine::Routine PlayerController::ClearJustFired() {
    co_await engine::WaitForSeconds{0.02f};
    justFired = false;
}

void PlayerController::RifleAttackEnd() { m_InAttack = false; }

}  // namespace saltmarrow
