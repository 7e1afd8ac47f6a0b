/*
 * Builds the pieces the combat tests put into a scene: dummies and walls with box colliders,
 * inactive projectile and effect templates, and a weapon handed the projectile it fires. Damage
 * and flight stay with the game's own components; these functions only create objects and fill in
 * fields. A recording projectile can take the place of a real one, and its overrides append every
 * launch to one shared list. MakeRecordingTemplate empties that list, so a test calls it before
 * firing and reads the list afterwards.
 */
#include "CombatTestScene.h"

#include "engine/core/Find.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/serialize/TypeRegistry.h"

namespace combattest {

using namespace engine;
using namespace saltmarrow;

void Fresh() {
    playertest::FreshRuntime();
    playertest::Steps(1);
}

saltmarrow::Damageable* MakeDummy(const std::string& name, Vector3 position, const std::string& layer,
                                  const std::string& tag, int hitPoints) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(position);
    o->SetLayer(LayerMask::NameToLayer(layer));
    // An empty tag leaves the object with the tag it was created with.
    if (!tag.empty()) o->SetTag(tag);
    auto* box = o->AddComponent<BoxCollider>();
    // A centre at 0.9 with a height of 1.8 puts the box from 0 to 1.8 above the position, so
    // callers pass the point under the feet.
    box->center = Vector3(0, 0.9f, 0);
    box->size = Vector3(0.6f, 1.8f, 0.6f);
    auto* d = o->AddComponent<Damageable>();
    d->maxHitPoints = hitPoints;
    d->invulnerabiltyTime = 0;  // every hit counts
    // Must follow maxHitPoints, which it copies into the current hit points; the dummy is then at
    // full health without a frame being run.
    d->ResetDamage();
    return d;
}

GameObject* MakeWall(Vector3 centre, Vector3 size, const std::string& layer) {
    GameObject* o = GameObject::Create("Wall");
    o->SetLayer(LayerMask::NameToLayer(layer));
    o->transform()->SetPosition(centre);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
}

int Mask(std::initializer_list<std::string_view> layers) { return LayerMask::GetMask(layers).value; }

namespace {
GameObject* ProjectileObject(const std::string& name) {
    GameObject* o = GameObject::Create(name);
    o->SetActive(false);
    o->SetLayer(LayerMask::NameToLayer("Projectile"));
    auto* body = o->AddComponent<Rigidbody>();
    body->useGravity = false;
    o->AddComponent<SphereCollider>()->radius = 0.05f;
    return o;
}
}  // namespace

EnemyBullet* MakeBulletTemplate(float speed, int damage, int damageMask, int obstructMask) {
    auto* b = ProjectileObject("Bullet")->AddComponent<EnemyBullet>();
    b->projectileSpeed = speed;
    b->damageAmount = damage;
    b->damageMask.value = damageMask;
    b->obstructMask.value = obstructMask;
    return b;
}

EnemyRocket* MakeRocketTemplate(float speed, int damage, float radius, int damageMask) {
    auto* r = ProjectileObject("Rocket")->AddComponent<EnemyRocket>();
    r->projectileSpeed = speed;
    r->damageAmount = damage;
    r->explosionRadius = radius;
    r->damageMask.value = damageMask;
    return r;
}

GameObject* MakeEffectTemplate(const std::string& name) {
    GameObject* o = GameObject::Create(name);
    o->SetActive(false);
    return o;
}

int CountObjects(const std::string& prefix) {
    // Matching at index 0 only means "Bullet" finds "Bullet(Clone)" but not "EnemyBullet". Objects
    // already marked for destruction are left out though they are still listed.
    int n = 0;
    for (GameObject* o : AllSceneObjects(false))
        if (o->name().rfind(prefix, 0) == 0 && !o->IsDestroyRequested()) ++n;
    return n;
}

RangeWeapon* MakeWeapon(kit::Projectile* projectile, int maxAmmunition, Vector3 at) {
    GameObject* o = GameObject::Create("Weapon");
    // Kept inactive until the projectile and ammunition are set, so activation finds both filled
    // in.
    o->SetActive(false);
    o->transform()->SetPosition(at);
    auto* w = o->AddComponent<RangeWeapon>();
    w->projectile = projectile;
    w->maxAmmunition = maxAmmunition;
    o->SetActive(true);
    return w;
}

std::vector<RecordingProjectile::Launch>& RecordingProjectile::launches() {
    static std::vector<Launch> list;
    return list;
}
// Here the value is a target point; the two forward launches store a direction, so read it
// together with the kind.
void RecordingProjectile::Shot(const Vector3& target, Component*) { launches().push_back({"Shot", target}); }
void RecordingProjectile::ShotForward(Component*, const Vector3& d) { launches().push_back({"ShotForward", d}); }
void RecordingProjectile::ShotForwardFromCamera(Component*, const Vector3& d) {
    launches().push_back({"ShotForwardFromCamera", d});
}
void RecordingProjectile::Register() {
    // Runs for each recording template made, so the lookup keeps the type from being registered
    // twice.
    if (!TypeRegistry::Instance().Find("RecordingProjectile"))
        TypeRegistry::Instance().RegisterComponent<RecordingProjectile>("RecordingProjectile");
}

RecordingProjectile* MakeRecordingTemplate() {
    RecordingProjectile::Register();
    RecordingProjectile::launches().clear();
    GameObject* o = GameObject::Create("Recorder");
    o->SetActive(false);
    return o->AddComponent<RecordingProjectile>();
}

}  // namespace combattest
