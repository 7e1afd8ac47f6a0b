/*
 * Makes the service object from a template when no FirebaseBase holds its slot, using a
 * short-lived holder component that carries the template reference.
 */
#include "sdk/services/FirebaseAutoStart.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/serialize/Instantiate.h"
#include "sdk/services/FirebaseBase.h"

namespace Ostrel::Fire {

void FirebaseAutoStart::AutoStart() {
    if (!instance) {
        engine::GameObject* holder = engine::GameObject::Create(kObjectName);
        instance.Set(holder->AddComponent<FirebaseAutoStart>());
    }
    if (!FirebaseBase::Instance) {
        if (engine::GameObject* source = instance->firebaseTemplate.get()) {
            engine::GameObject* copy = engine::Instantiate(source);
            // Instantiate may give null; the name is the one CreateServiceObject uses too.
            if (copy) copy->SetName(FirebaseBase::kObjectName);
        } else {
            engine::Debug::LogWarning("FirebaseAutoStart: no firebaseTemplate; the service object was not made");
        }
    }
    // The holder goes on each path, also when the service object already existed.
    engine::Destroy(instance->gameObject());
}

void FirebaseAutoStart::Reflect(engine::TypeBuilder<FirebaseAutoStart>& t) {
    t.Field("firebaseTemplate", &FirebaseAutoStart::firebaseTemplate);
}

}  // namespace Ostrel::Fire
