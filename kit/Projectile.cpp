#include "kit/Projectile.h"

#include "engine/serialize/TypeRegistry.h"

namespace kit {

void Projectile::RemoveProjectile() {
    if (fromPool) {
        if (auto p = pool.lock()) {
            p->Free(this);
            return;
        }
    }
    // No pool (or it went away with its weapon): the projectile is not coming back.
    engine::Destroy(gameObject());
}

void Projectile::Reflect(engine::TypeBuilder<Projectile>& t) {
    t.Operation("RemoveProjectile", &Projectile::RemoveProjectile);
}

}  // namespace kit
