#pragma once
// What every blow carries, and who may hear about it. The damage component sends
// these to its receivers when its object is damaged or dies.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/serialize/EnumNames.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

    static void Reflect(engine::TypeBuilder<DamageMessage>& t) {
        t.Field("damager", &DamageMessage::damager);
        t.Field("amount", &DamageMessage::amount);
        t.Field("direction", &DamageMessage::direction);
        t.Field("damageSource", &DamageMessage::damageSource);
        t.Field("throwing", &DamageMessage::throwing);
        t.Field("stopCamera", &DamageMessage::stopCamera);
    }
};

/// Whole hit points from a computed damage value (falloff, multipliers): NaN
/// counts as no damage and values beyond an int are capped, so a bad sum never
/// becomes a huge or undefined number.
inline int DamageAmount(float value) {
    if (std::isnan(value)) return 0;
    constexpr float limit = static_cast<float>(std::numeric_limits<int>::max() / 2);
    return static_cast<int>(std::lround(std::clamp(value, -limit, limit)));
}

/// A component that wants the damaged / dead messages of a damage component.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual void OnReceiveMessage(MessageType type, engine::Component* sender, const DamageMessage& msg) = 0;
};

}  // namespace saltmarrow

ENGINE_ENUM_NAMES(saltmarrow::MessageType, {saltmarrow::MessageType::DAMAGED, "DAMAGED"},
                  {saltmarrow::MessageType::DEAD, "DEAD"}, {saltmarrow::MessageType::RESPAWN, "RESPAWN"})
