#pragma once
// Creates the service object from a template for games that do not place it
// in their first scene.
#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace Ostrel::Fire {

class FirebaseAutoStart : public engine::Component {
public:
    static constexpr const char* kObjectName = "FirebaseAutostart";

    inline static engine::InstanceSlot<FirebaseAutoStart> instance;
    /// Template of the service object (a prefab's template or any object).
    engine::Ref<engine::GameObject> firebaseTemplate;

    /// Makes the service object when there is none; without a template on the
    /// auto-start instance it says so and makes nothing.
    static void AutoStart();

    static void Reflect(engine::TypeBuilder<FirebaseAutoStart>& t);
};

}  // namespace Ostrel::Fire
