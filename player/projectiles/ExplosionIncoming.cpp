/*
 * Runs a two-stage explosion from a trigger: entering it activates the explosion object, then a
 * coroutine activates that object's children and schedules the destruction of its own object.
 */
#include "player/projectiles/ExplosionIncoming.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void ExplosionIncoming::Start() {
    if (transform()->childCount() > 0) explosion = transform()->GetChild(0)->gameObject();
}

void ExplosionIncoming::OnTriggerEnter(engine::Collider*) {
    if (used || !explosion) return;
    explosion->SetActive(true);
    StartCoroutine(Detonate());
}

engine::Routine ExplosionIncoming::Detonate() {
    co_await engine::WaitForSeconds{1.2f};
    // Fetched again after the wait, because the object may have been destroyed during those 1.2
    // seconds.
    if (engine::GameObject* e = explosion.get())
        for (engine::Transform* child : e->transform()->children()) child->gameObject()->SetActive(true);
    engine::Destroy(gameObject(), 4.0f);
}

void ExplosionIncoming::Reflect(engine::TypeBuilder<ExplosionIncoming>& t) {
    t.Field("explosion", &ExplosionIncoming::explosion);
    t.Field("used", &ExplosionIncoming::used);
}

}  // namespace saltmarrow
