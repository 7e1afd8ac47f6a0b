#pragma once
// Searches over every loaded scene.
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Scene.h"

#include <vector>

namespace engine {

/// Every loaded, runnable game object (templates excluded), scenes in load order.
std::vector<GameObject*> AllSceneObjects(bool includeInactive);

template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
    for (GameObject* go : AllSceneObjects(includeInactive))
        if (T* t = go->GetComponent<T>()) return t;
    return nullptr;
}

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (GameObject* go : AllSceneObjects(includeInactive))
        for (T* t : go->GetComponents<T>()) out.push_back(t);
    return out;
}

}  // namespace engine
