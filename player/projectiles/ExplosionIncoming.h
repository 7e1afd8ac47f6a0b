#pragma once
// A delayed explosion set off by walking into its trigger volume: the explosion
// object (its first child) shows at once, its pieces 1.2 s later, and the whole
// thing is gone 4 s after that.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class ExplosionIncoming : public engine::Component {
public:
    engine::Ref<engine::GameObject> explosion;
    /// Scene setting; nothing sets it, so every entry starts the sequence again.
    bool used = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;

    static void Reflect(engine::TypeBuilder<ExplosionIncoming>& t);

private:
    engine::Routine Detonate();
};

}  // namespace saltmarrow
