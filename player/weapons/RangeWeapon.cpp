/*
 * Fires in two steps: LoadProjectile takes a projectile from the pool or instantiates one and
 * holds it at the muzzle, then an attack detaches and launches it. Both kinds of attack go through
 * TakeShot, which checks ammunition and aim and spends the round. Awake sets the ammunition, Start
 * creates the pool when pooling is on, and OnDestroy removes what the pool holds.
 */
#include "player/weapons/RangeWeapon.h"

#include "game/DataManager.h"
#include "game/ShopData.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioCodecs.h"
#include "engine/render/AssetCodecs.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace saltmarrow {

using engine::Vector3;

namespace {
// The sign of 0 is 0 here: a direction straight along an axis gets no correction across it.
float SignOrZero(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
}  // namespace

void RangeWeapon::Awake() {
    DataManager* data = DataManager::Instance.get();
    if (data && data->ShopData && weaponType == ItemType::grenade) {
        const auto& bought = data->ShopData->boughtItems;
        if (std::find(bought.begin(), bought.end(), ItemType::unlimitedBombs) != bought.end()) maxAmmunition = 0;
    }
    // Replaces whatever ammunitionLeft held before. Unlimited is no special case later on, just a
    // large count that TakeShot lowers like any other, from 999999 to 999998 after one shot.
    ammunitionLeft = maxAmmunition == 0 ? k_UnlimitedAmmunition : maxAmmunition;
    // The effect waits one unit ahead of the weapon, turned the same way, and stays hidden until
    // ShowFireEffect.
    if (engine::GameObject* effect = fireEffect.get()) {
        effect->transform()->SetPositionAndRotation(transform()->position() + transform()->forward(),
                                                    transform()->rotation());
        effect->SetActive(false);
    }
}

void RangeWeapon::Start() {
    if (!useObjectPooling) return;
    if (!projectile) {
        engine::Debug::LogError("RangeWeapon '", gameObject()->name(), "': pooling is on but there is no projectile");
        return;
    }
    m_ProjectilePool = kit::ProjectilePool::Create(objectPoolSize, projectile.get());
}

void RangeWeapon::OnDestroy() {
    if (!m_ProjectilePool) return;
    // The pooled projectiles go with their weapon, also those still in flight.
    for (kit::Projectile* p : m_ProjectilePool->instances()) engine::Destroy(p->gameObject());
    m_ProjectilePool.reset();
}

// Does nothing while a projectile is loaded, so it may be called ahead of a shot; TakeShot calls
// it again in any case.
void RangeWeapon::LoadProjectile() {
    if (m_LoadedProjectile) return;
    kit::Projectile* loaded = nullptr;
    if (useObjectPooling && m_ProjectilePool) {
        loaded = m_ProjectilePool->GetNew();
    } else if (projectile) {
        loaded = engine::Instantiate(projectile.get());
    }
    if (!loaded) {
        // Said once per weapon, or each further attempt to fire would log it again.
        if (!m_warnedNoProjectile) {
            m_warnedNoProjectile = true;
            engine::Debug::LogError("RangeWeapon '", gameObject()->name(), "': no projectile to load; it cannot fire");
        }
        return;
    }
    // Tells where this projectile really came from: with pooling on but no pool created yet, it
    // was instantiated above and gets false.
    loaded->fromPool = useObjectPooling && m_ProjectilePool;
    engine::Transform* t = loaded->transform();
    // The parent comes first, because muzzleOffset and the identity rotation below are relative to
    // the weapon.
    t->SetParent(transform(), false);
    if (engine::Transform* spawn = projectileSpawnPoint.get()) t->SetPosition(spawn->position());
    else t->SetLocalPosition(muzzleOffset);
    t->SetLocalRotation(engine::Quat::identity());
    loaded->gameObject()->SetActive(true);
    m_LoadedProjectile = loaded;
}

// The round is spent last, so each refusal leaves ammunitionLeft unchanged. With 1 round left the
// shot passes and the count drops to 0; the next call returns false. The text in `what` only
// serves the warning.
bool RangeWeapon::TakeShot(const char* what, const Vector3& aim) {
    if (ammunitionLeft <= 0) return false;
    if (!engine::Vec3::IsFinite(aim)) {
        engine::Debug::LogWarning("RangeWeapon '", gameObject()->name(), "': ", what,
                                  " with a target that is not a number; nothing fired");
        return false;
    }
    LoadProjectile();
    if (!m_LoadedProjectile) return false;  // said once by LoadProjectile; the round is kept
    --ammunitionLeft;
    return true;
}

void RangeWeapon::Attack(const Vector3& target) { AttackProjectile(target); }

void RangeWeapon::AttackProjectile(const Vector3& target) {
    if (!TakeShot("a shot at a point", target)) return;
    kit::Projectile* shot = m_LoadedProjectile.get();
    shot->transform()->SetParent(nullptr, true);
    // Reset after detaching, so the shot flies at scale 1 whatever the weapon's scale is.
    shot->transform()->SetLocalScale(engine::Vectors::one);
    // Scatter moves the target, mostly sideways: a recoil of 0.5 shifts x by up to 0.5 and y by up
    // to 0.05, and leaves z alone.
    const float r1 = engine::Random::Range(-recoil, recoil);
    const float r2 = engine::Random::Range(-recoil, recoil);
    // Cleared at launch, or the next LoadProjectile would keep the projectile already in flight.
    m_LoadedProjectile = nullptr;
    shot->Shot(target + Vector3(r1, r2 / 10.0f, 0), this);
    ShowFireEffect();
}

void RangeWeapon::RifleAttack(const Vector3& direction, bool firedByPlayer) {
    RifleAttack(direction, Vector3(0.1f, 0.1f, 0.6f), firedByPlayer);
}

void RangeWeapon::RifleAttack(const Vector3& direction) { RifleAttack(direction, false); }

// Spreads c.x over x and z so that it pushes roughly sideways to the aim; c.z is not used. Aiming
// along +z gives (c.x, c.y, 0) and along +x gives (0, c.y, -c.x). For n = (0.6, 0, 0.8) the result
// is (0.4 c.x, c.y, -0.2 c.x).
Vector3 RangeWeapon::Correction(const Vector3& direction, const Vector3& c) {
    const Vector3 n = engine::Vec3::Normalized(direction);
    return Vector3((1 - std::fabs(n.x)) * c.x * SignOrZero(n.z), c.y, c.x * (1 - std::fabs(n.z)) * -SignOrZero(n.x));
}

void RangeWeapon::RifleAttack(const Vector3& direction, const Vector3& projectileScale, bool firedByPlayer) {
    if (!TakeShot("a shot along a direction", direction)) return;
    kit::Projectile* shot = m_LoadedProjectile.get();
    // Set while the projectile is still the weapon's child, so this scale is relative to the
    // weapon, unlike in AttackProjectile.
    shot->transform()->SetLocalScale(projectileScale);
    shot->transform()->SetParent(nullptr, true);
    m_LoadedProjectile = nullptr;
    // The correction does not grow with the direction's length, so it bends a long direction less
    // than a unit one.
    if (firedByPlayer) shot->ShotForwardFromCamera(this, direction);
    else shot->ShotForward(this, direction + Correction(direction, directionCoretion));
    ShowFireEffect();
}

void RangeWeapon::ShowFireEffect() {
    engine::GameObject* effect = fireEffect.get();
    if (!effect) return;
    // Off and on again, so an effect still showing from the last shot starts over.
    effect->SetActive(false);
    effect->SetActive(true);
}

void RangeWeapon::Reflect(engine::TypeBuilder<RangeWeapon>& t) {
    t.Field("weaponType", &RangeWeapon::weaponType);
    t.Field("directionCoretion", &RangeWeapon::directionCoretion);
    t.Field("useObjectPooling", &RangeWeapon::useObjectPooling);
    t.Field("objectPoolSize", &RangeWeapon::objectPoolSize);
    t.Field("maxAmmunition", &RangeWeapon::maxAmmunition);
    t.Field("ammunitionLeft", &RangeWeapon::ammunitionLeft);
    t.Field("fireRate", &RangeWeapon::fireRate);
    t.Field("recoil", &RangeWeapon::recoil);
    t.Field("projectileSpawnPoint", &RangeWeapon::projectileSpawnPoint);
    t.Field("muzzleOffset", &RangeWeapon::muzzleOffset);
    t.Field("projectile", &RangeWeapon::projectile);
    t.Field("weaponImage", &RangeWeapon::weaponImage);
    t.Field("gunSound", &RangeWeapon::gunSound);
    t.Field("fireEffect", &RangeWeapon::fireEffect);
    // The setter discards its value, so the loaded projectile can be read through reflection but
    // not replaced.
    t.Property<engine::Ref<kit::Projectile>>(
        "loadedProjectile", [](const RangeWeapon& w) { return w.m_LoadedProjectile; },
        [](RangeWeapon&, const engine::Ref<kit::Projectile>&) {});
    t.Operation("Attack", &RangeWeapon::Attack);
    t.Operation("AttackProjectile", &RangeWeapon::AttackProjectile);
    t.Operation("LoadProjectile", &RangeWeapon::LoadProjectile);
    // The cast picks one of the three RifleAttack overloads; the bare name would be ambiguous.
    t.Operation("RifleAttack", static_cast<void (RangeWeapon::*)(const Vector3&, bool)>(&RangeWeapon::RifleAttack));
}

}  // namespace saltmarrow
