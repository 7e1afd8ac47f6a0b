#include "player/Checkpoint.h"

#include "player/PlayerController.h"

#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void Checkpoint::Awake() {
    // Only the player's layer should set it off; the volume itself goes on the trigger layer.
    const int triggerLayer = engine::LayerMask::NameToLayer("Trigger");
    if (triggerLayer >= 0) gameObject()->SetLayer(triggerLayer);
    auto* volume = GetComponent<engine::Collider>();
    if (!volume) engine::Debug::LogWarning("Checkpoint '", gameObject()->name(), "' has no collider to enter");
    else volume->isTrigger = true;
}

void Checkpoint::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    auto* player = other->GetComponentInParent<PlayerController>();
    if (player) player->SetCheckpoint(this);
}

void Checkpoint::Reflect(engine::TypeBuilder<Checkpoint>&) {}

}  // namespace saltmarrow
