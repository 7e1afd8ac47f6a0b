// The fighting side of the player controller: which weapons are available and
// selected, which attack the inputs request, the moments of a swing, a shot or
// a throw, the shotgun spread and the fire-rate latch, the ammunition display
// and empty-weapon handling, and the auto-aim that snaps the view onto an enemy.
#include "player/PlayerController.h"

#include "player/CameraPlayerFollow.h"
#include "player/PlayerAnimatorIds.h"
#include "player/PlayerInput.h"
#include "player/damage/Damageable.h"
#include "player/projectiles/DamageDelivery.h"
#include "player/weapons/MeleeWeapon.h"
#include "player/weapons/RangeWeapon.h"

#include "kit/RandomAudioPlayer.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <string>

namespace saltmarrow {

using engine::Vector3;
namespace ids = player_animator;

namespace {
// Returns null for an index outside the list as well as for an empty slot, so callers need one
// null check and a negative index simply means nothing is selected.
template <typename W> W* At(const std::vector<engine::Ref<W>>& list, int index) {
    return index >= 0 && index < int(list.size()) ? list[size_t(index)].get() : nullptr;
}

Vector3 Flat(Vector3 v) {
    v.y = 0;
    return engine::Vec3::Normalized(v);
}
}  // namespace

RangeWeapon* PlayerController::activeRangedWeapon() const { return At(rangedWeapons, activeRangedWeaponIndex); }
MeleeWeapon* PlayerController::activeMeleeWeapon() const { return At(meleeWeapons, activeMeleeWeaponIdex); }

// ---------------------------------------------------------------- showing weapons

bool PlayerController::IsWeaponEquiped() const {
    // Current and next state are both tested, so the answer is already true while the animator
    // blends into a combo and stays true between two chained swings. A zero hash never counts as a
    // combo.
    auto combo = [](const engine::AnimatorStateInfo& s) {
        const int h = s.shortNameHash;
        return h != 0 && (h == ids::Combo1State() || h == ids::Combo2State() || h == ids::Combo3State() ||
                          h == ids::Combo4State());
    };
    return combo(m_CurrentStateInfo) || combo(m_NextStateInfo);
}

// Swaps the two hands: true shows the selected melee weapon and hides the selected firearm, false
// does the reverse. The unselected entries of both lists are hidden either way, so after a change
// of index the next call also puts away the weapon selected before.
void PlayerController::EquipMeleeAndRangeWeapon(bool equip) {
    const int melee = activeMeleeWeaponIdex, ranged = activeRangedWeaponIndex;
    if (MeleeWeapon* m = At(meleeWeapons, melee)) m->gameObject()->SetActive(equip);
    m_InCombo = equip;
    for (int i = 0; i < int(rangedWeapons.size()); ++i)
        if (rangedWeapons[size_t(i)] && i != ranged) rangedWeapons[size_t(i)]->gameObject()->SetActive(false);
    for (int i = 0; i < int(meleeWeapons.size()); ++i)
        if (meleeWeapons[size_t(i)] && i != melee) meleeWeapons[size_t(i)]->gameObject()->SetActive(false);
    RangeWeapon* firearm = At(rangedWeapons, ranged);
    if (equip) {
        if (firearm) firearm->gameObject()->SetActive(false);
        return;
    }
    // A trigger stays set until a transition consumes it. Clearing it here keeps a swing requested
    // earlier from starting once the firearm is back in hand.
    if (m_Animator) m_Animator->ResetTrigger(ids::MeleeAttack());
    if (!firearm) return;
    firearm->gameObject()->SetActive(true);
    // Fire rate and button picture belong to the weapon, so both are sent again whenever a firearm
    // is shown.
    if (m_Animator) m_Animator->SetFloat(ids::FireRate(), firearm->fireRate);
    if (firearm->weaponImage && attackButtonImage) attackButtonImage->sprite = firearm->weaponImage;
}

// ---------------------------------------------------------------- choosing the attack

void PlayerController::ChooseAttack() {
    if (!m_Input || !m_Animator) return;
    const bool melee = m_Input->Attack2();
    const bool fire = m_Input->Attack();
    // m_InAttack alone is enough to enter, and then neither branch below runs: if fire is let go
    // between RifleAttackStart and RifleAttackEnd, RifleAttack keeps its value until the shot has
    // ended. Melee wins over fire when both are held, but with canMelee false a held fire button
    // still shoots.
    if ((fire || m_InAttack || melee) && canAttack) {
        if (melee && canMelee) m_Animator->SetTrigger(ids::MeleeAttack());
        else if (fire) m_Animator->SetBool(ids::RifleAttack(), true);
        return;
    }
    // Reached only without a fire or melee request and outside a shot, or with canAttack false,
    // which this test rejects too. The Grenade flag set here is lowered again by ThrowGrenade.
    if (m_Input->Grenade() && canAttack && grenadeHolder && grenadeHolder->ammunitionLeft >= 1) {
        m_Animator->SetBool(ids::Grenade(), true);
        return;
    }
    m_Animator->SetBool(ids::RifleAttack(), false);
}

void PlayerController::UpdateFireReadiness() {
    if (!m_Animator || !m_Animator->isInitialized()) return;
    // Both stored layer states must be idle at once. If either is in some other state, the last
    // lines of the method withdraw firing and melee together.
    const bool rangedIdle = stateInfo1.fullPathHash == ids::RangedIdlePath() &&
                            stateInfo2.fullPathHash == ids::RangedAirborneIdlePath();
    if (rangedIdle) {
        const int base = m_CurrentStateInfo.fullPathHash;
        // During these three swings firing is off, but canMelee and m_InAttack2 keep their values,
        // so a follow-up swing can still be requested and the running one is not marked as over.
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

// ---------------------------------------------------------------- availability and cycling

bool PlayerController::IsAvailable(ItemType type) const {
    // A weapon counts as available if it was bought or is lent for the mission. The two lists stay
    // separate so that removeWeapon can take back a loan without touching what was bought.
    const std::vector<ItemType>& owned = boughtItems();
    return std::find(owned.begin(), owned.end(), type) != owned.end() ||
           std::find(m_missionItems.begin(), m_missionItems.end(), type) != m_missionItems.end();
}

// Steps to the next available weapon in list order, wrapping at the end, and writes the result
// through index. With three weapons and only slot 1 available, starting from 1 it tries 2, then 0,
// then settles on 1 again. Null slots are passed over like weapons that are not available.
template <typename W>
void PlayerController::SelectNext(const std::vector<engine::Ref<W>>& weapons, int& index) {
    const int count = int(weapons.size());
    if (count == 0) return;  // nothing carried, nothing to select
    if (index < 0) index = 0;
    auto available = [&](int i) {
        const W* w = weapons[size_t(i)].get();
        return w && IsAvailable(w->weaponType);
    };
    index = (index + 1) % count;
    int advances = 0;
    while (!available(index)) {
        index = (index + 1) % count;
        // Bounds the search: without this count the loop would never end when no entry is
        // available.
        if (++advances > count) {
            engine::Debug::LogError("Didn't find any avaible weapon!");
            return;
        }
    }
}

void PlayerController::NextWeapon() { SelectNext(rangedWeapons, activeRangedWeaponIndex); }

void PlayerController::NextMeleeWeapon() { SelectNext(meleeWeapons, activeMeleeWeaponIdex); }

void PlayerController::removeWeapon() {
    if (RangeWeapon* w = activeRangedWeapon()) {
        // Only a loan is erased, and only one entry of it. A weapon that was also bought remains
        // available, so cycling can come back to it.
        auto lent = std::find(m_missionItems.begin(), m_missionItems.end(), w->weaponType);
        if (lent != m_missionItems.end()) m_missionItems.erase(lent);
    }
    NextWeapon();
}

void PlayerController::SetUpWeapons() {
    EquipMeleeAndRangeWeapon(false);
    justFired = false;
    NextMeleeWeapon();
    NextWeapon();
    ShowAmmunitionText(true);
    // Each melee weapon gets its owner now, not just the selected one, so later cycling needs no
    // further setup.
    for (const auto& m : meleeWeapons)
        if (m) m->SetOwner(gameObject());
}

// ---------------------------------------------------------------- the moments the animation calls

void PlayerController::MeleeAttackStart(int thrown) {
    MeleeWeapon* weapon = activeMeleeWeapon();
    if (!weapon) {
        engine::Debug::LogWarning("PlayerController: a swing began with no melee weapon in hand; ignored");
        return;
    }
    weapon->BeginAttack(thrown != 0);
    m_InAttack2 = true;
}

void PlayerController::MeleeAttackEnd() {
    if (MeleeWeapon* weapon = activeMeleeWeapon()) weapon->EndAttack();
    // UpdateFireReadiness also lowers this flag once the first three combo states are left, which
    // covers a swing cut off before this call.
    m_InAttack2 = false;
}

void PlayerController::ResetMeleeHits() {
    if (MeleeWeapon* weapon = activeMeleeWeapon()) weapon->ResetHits();
}

// Along the camera's view; with auto-aim holding a target, at its chest instead. The shot
// leaves from the camera's line above the shoulder, so a level view passes over the head
// of a character on level ground close by: the lock is what lets the shot reach it.
Vector3 PlayerController::ShotDirection(RangeWeapon* firearm) const {
    const Vector3 view = playerCamera ? playerCamera->transform()->forward() : transform()->forward();
    // The lock was chosen earlier by AutoAim and the target may have been switched off since; then
    // the shot follows the view.
    engine::GameObject* target = enemy.get();
    if (!target || !target->activeInHierarchy()) return view;
    const Vector3 chest = target->transform()->position() + engine::Vectors::up * k_AutoAimChestHeight;
    Vector3 from = CameraLinePosition(firearm->transform()->position());
    // A target nearer than where the shot is placed is aimed at from the line's start
    // (the shot meets it on its way there); from the placed shot it would lie behind.
    if (Vector3 origin; CameraLineOrigin(origin) &&
                        engine::Vec3::SqrMagnitude(chest - origin) <= k_CameraLineLead * k_CameraLineLead)
        from = origin;
    const Vector3 to = chest - from;
    // A chest exactly at the starting point gives no direction to normalize, so the view is used.
    if (engine::Vec3::SqrMagnitude(to) <= 0) return view;
    return engine::Vec3::Normalized(to);
}

// Fires at most one shot while justFired is down; a repeat call before ClearJustFired has run
// skips the shot and only raises the flags again. With no firearm it returns early, leaving both
// flags as they were.
void PlayerController::RifleAttackStart() {
    if (!justFired) {
        RangeWeapon* firearm = activeRangedWeapon();
        if (!firearm) {
            engine::Debug::LogWarning("PlayerController: a shot was called for with no firearm in hand; ignored");
            return;
        }
        const Vector3 d = ShotDirection(firearm);
        // Kept for comparison after the attack: a lower count is the sign that a shot really went
        // off and should be heard.
        const int before = firearm->ammunitionLeft;
        if (firearm->gameObject()->CompareTag("Shotgun")) {
            for (int i = 0; i < k_ShotgunPellets; ++i) {
                // Each pellet gets its own offset of up to 0.04 on x and y, added to a direction
                // of length 1. An offset of 0.04 at right angles to that direction turns the
                // pellet by about 2.3 degrees. The sum is not normalized here.
                randomDirection = Vector3(engine::Random::Range(-0.04f, 0.04f), engine::Random::Range(-0.04f, 0.04f), 0);
                firearm->RifleAttack(d + randomDirection, true);
            }
        } else {
            firearm->RifleAttack(d, true);
        }
        // An empty weapon clicks silently; the sound is for shots that left the barrel.
        if (firearm->ammunitionLeft < before && shootPlayer && firearm->gunSound) {
            engine::AudioSource* source = shootPlayer->GetComponent<engine::AudioSource>();
            // The source is created on the first audible shot and found again on later ones.
            if (!source) source = shootPlayer->gameObject()->AddComponent<engine::AudioSource>();
            source->PlayOneShot(firearm->gunSound);
        }
    }
    m_InAttack = true;
    justFired = true;
    StartCoroutine(ClearJustFired());
}

engine::Routine PlayerController::ClearJustFired() {
    co_await engine::WaitForSeconds{0.02f};
    justFired = false;
}

void PlayerController::RifleAttackEnd() { m_InAttack = false; }

void PlayerController::ThrowGrenade() {
    // Lowered before the launcher check, because ChooseAttack only raises this flag; left up, it
    // would go on asking for a toss.
    if (m_Animator) m_Animator->SetBool(ids::Grenade(), false);
    if (!grenadeHolder) {
        engine::Debug::LogWarning("PlayerController: a grenade toss with no grenade launcher; ignored");
        return;
    }
    const Vector3 forward = playerCamera ? playerCamera->transform()->forward() : transform()->forward();
    // The aim point lies 35 units along the view from the player's position, shifted half a unit
    // to the player's right. Looking 30 degrees up puts it about 30.3 units ahead and 17.5 higher.
    const Vector3 target = transform()->position() + transform()->right() * 0.5f + forward * 35.0f;
    grenadeHolder->Attack(target);
}

// ---------------------------------------------------------------- ammunition

void PlayerController::ShowAmmunitionText(bool show) {
    // The state is compared first, so repeated calls with the same value do not touch the object.
    if (ammunitonText && ammunitonText->gameObject()->activeSelf() != show) ammunitonText->gameObject()->SetActive(show);
}

void PlayerController::UpdateAmmunition() {
    RangeWeapon* firearm = activeRangedWeapon();
    // The count shows only with a firearm that runs out in hand; bare hands or a blade leave it hidden.
    ShowAmmunitionText(firearm && firearm->maxAmmunition != 0);
    if (firearm) {
        if (ammunitonText) {
            if (firearm->maxAmmunition != 0) {
                // Ammunition is counted in pellets, so the display divides by the pellets of one
                // shot: if k_ShotgunPellets were 8, 24 left would show 3. RifleAttackStart picks
                // the pellet spread by the "Shotgun" tag while this line goes by weaponType, so a
                // new shotgun has to satisfy both.
                const int shown = firearm->weaponType == ItemType::remington ? firearm->ammunitionLeft / k_ShotgunPellets
                                                                             : firearm->ammunitionLeft;
                ammunitonText->text = std::to_string(shown);
            } else {
                ammunitonText->text.clear();
            }
        }
        // This test does not look at maxAmmunition, so a weapon without a limit must keep
        // ammunitionLeft above zero to stay selected. Nothing is removed in the first two seconds
        // after startup, measured in real time.
        if (firearm->ammunitionLeft <= 0 && engine::Time::realtimeSinceStartup() > 2.0f) removeWeapon();
    }
    if (grenadeHolder && grenadeAmmunition) {
        if (grenadeHolder->maxAmmunition != 0) grenadeAmmunition->text = std::to_string(grenadeHolder->ammunitionLeft);
        else grenadeAmmunition->text.clear();
    }
}

// ---------------------------------------------------------------- auto-aim

void PlayerController::AutoAim() {
    // Horizontal look input from the player takes precedence: the lock is dropped and the view is
    // not turned.
    if (CameraPlayerFollow::horizontalInputDetected || !playerCamera) {
        autoAimAngle = 0;
        enemy = nullptr;  // no lock kept from an earlier frame
        return;
    }
    cameraObject = playerCamera->gameObject();
    enemy = AutoAimEnemy(cameraObject.get(), k_AutoAimCone);
    engine::GameObject* target = enemy.get();
    if (!target) {
        autoAimAngle = 0;
        return;
    }
    engine::Transform* cam = cameraObject->transform();
    forwardAim = Flat(cam->forward());

    // Lead a walking target a little; a standing one (or an agent with no speed) is not led.
    float lead = 1;
    if (auto* agent = target->GetComponent<engine::NavMeshAgent>())
        lead = agent->speed > 0 ? engine::Vec3::Magnitude(agent->velocity()) / agent->speed : 0.0f;
    const Vector3 t = target->transform()->position();
    // The point is placed at camera height, so the angle below is a pure turn to the side, with no
    // pitch. The lead runs along the target's facing: an agent at half its speed is led by 0.15
    // units, a target without an agent by the full 0.3.
    const Vector3 p = Vector3(t.x, cam->position().y, t.z) + target->transform()->forward() * 0.3f * lead;

    autoAimAngle = engine::Vec3::Angle(p - cam->position(), forwardAim);
    // Angle gives no sign, so the side comes from the camera's local x: a target 20 degrees to the
    // left yields a turn of -20. This must be worked out before the rotations below, which move
    // the frame it is measured in.
    const float side = cam->InverseTransformPoint(p).x < 0 ? -1.0f : 1.0f;
    if (autoAimAngle == 0) return;
    const float turn = side * autoAimAngle;
    if (CameraPlayerFollow* rig = cameraController.get())
        if (engine::GameObject* pivot = rig->cameraTarget.get()) pivot->transform()->Rotate(engine::Vectors::up, turn, engine::Space::Self);
    cam->Rotate(engine::Vectors::up, turn, engine::Space::Self);
    transform()->Rotate(engine::Vectors::up, turn, engine::Space::Self);
}

engine::GameObject* PlayerController::AutoAimEnemy(engine::GameObject* camera, float cone) {
    if (!camera || !characterHolder) return nullptr;
    engine::Transform* cam = camera->transform();
    const Vector3 c = cam->position();
    const Vector3 f = Flat(cam->forward());
    engine::GameObject* best = nullptr;
    // Starts at the cone's edge and shrinks with each better candidate, so the enemy nearest to
    // the view's center line wins, not the closest one. On equal angles the later child is taken.
    float bestAngle = cone;
    // The hostile characters are the holder's active children; allies live elsewhere.
    for (engine::Transform* child : characterHolder->transform()->children()) {
        engine::GameObject* candidate = child->gameObject();
        if (!candidate->activeInHierarchy()) continue;
        // A corpse stays for its last seconds; aim goes to the living.
        if (const Damageable* life = candidate->GetComponent<Damageable>(); life && life->currentHitPoints <= 0) continue;
        const Vector3 at = child->position();
        Vector3 v = at - c;
        // Height is dropped so that the cone is measured on the ground plane; the vertical limit
        // is tested separately below.
        v.y = 0;
        const float angle = engine::Vec3::Angle(v, f);
        if (angle > cone) continue;
        const float below = cam->InverseTransformPoint(at).y;
        // Measured in the camera's own frame, the candidate's origin must lie below the view line
        // by no more than 5 units.
        if (!(below >= -5.0f && below < 0.0f)) continue;

        // These fields are overwritten for each candidate that gets this far, so after the loop
        // they describe the last one tested, not necessarily the one returned.
        eyePos = transform()->position() + engine::Vectors::up * 1.4f;
        toEnemy = (at + engine::Vectors::up * 1.4f) - eyePos;
        // The ray stops 0.2 short of the enemy: at 10 units apart it covers 9.8. At 0.2 or less
        // there is no room for a blocker and the enemy counts as seen.
        const float reach = engine::Vec3::Distance(transform()->position(), at) - 0.2f;
        canSee = reach <= 0 || !engine::Physics::Raycast(eyePos, toEnemy, reach, viewBlockerLayerMask.value,
                                                         engine::QueryTriggerInteraction::Ignore);
        if (!canSee) continue;
        if (angle <= bestAngle) {
            bestAngle = angle;
            best = candidate;
        }
    }
    return best;
}

}  // namespace saltmarrow
