#pragma once
// Copies of objects and prefabs. A copy is deep: the whole tree with every
// registered component and field; references that point inside the copied tree
// point into the copy, references outside keep pointing where they did.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <optional>

namespace engine {

class Scene;

/// Copies `original` (a game object or one of its components' objects) into
/// `scene` under `parent`. The root's name gets " (Clone)" unless keepName.
GameObject* InstantiateInto(const GameObject* original, Scene* scene, Transform* parent, bool keepName = true,
                            const Vector3* position = nullptr, const Quaternion* rotation = nullptr);

GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

/// Copies the component's object and returns the copy's matching component.
template <typename T>
T* Instantiate(const T* original, Transform* parent = nullptr) {
    if (!original) return nullptr;
    const Component* c = original;
    GameObject* copy = Instantiate(c->gameObject(), parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}
template <typename T>
T* Instantiate(const T* original, const Vector3& position, const Quaternion& rotation, Transform* parent = nullptr) {
    if (!original) return nullptr;
    const Component* c = original;
    GameObject* copy = Instantiate(c->gameObject(), position, rotation, parent);
    return copy ? copy->GetComponent<T>() : nullptr;
}

}  // namespace engine
