#pragma once
// What every blow carries, and who may hear about it. The damage component sends
// these to its receivers when its object is damaged or dies.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/serialize/EnumNames.h"

namespace engine {
class Component;
}

namespace saltmarrow {

enum class MessageType : int { DAMAGED = 0, DEAD = 1, RESPAWN = 2 };

struct DamageMessage {
    engine::Ref<engine::Component> damager;
    int amount = 0;
    engine::Vector3 direction{0, 0, 0};
    engine::Vector3 damageSource{0, 0, 0};
    bool throwing = false;
    bool stopCamera = false;
};

/// A component that wants the damaged / dead messages of a damage component.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual void OnReceiveMessage(MessageType type, engine::Component* sender, const DamageMessage& msg) = 0;
};

}  // namespace saltmarrow

ENGINE_ENUM_NAMES(saltmarrow::MessageType, {saltmarrow::MessageType::DAMAGED, "DAMAGED"},
                  {saltmarrow::MessageType::DEAD, "DEAD"}, {saltmarrow::MessageType::RESPAWN, "RESPAWN"})
