/*
 * Owns the game objects of one scene and keeps a separate, ordered list of plain pointers to its
 * roots. Adopt and Release move ownership in and out, and the slot stored in each object lets
 * Release find it without a search. Adopt leaves the root list alone, so a root also needs
 * AddRoot, while Release drops the root entry itself.
 */
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

namespace {
int g_nextSceneHandle = 1;
}

Scene::Scene(std::string name, int buildIndex, Kind kind)
    : m_name(std::move(name)), m_buildIndex(buildIndex), m_kind(kind), m_handle(g_nextSceneHandle++) {}

Scene::~Scene() {
    // Objects are torn down without callbacks here; orderly unloads go through
    // the scene manager, which destroys every root first.
    m_roots.clear();
    while (!m_objects.empty()) m_objects.pop_back();
}

std::vector<GameObject*> Scene::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(m_objects.size());
    for (const auto& o : m_objects) out.push_back(o.get());
    return out;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->m_scene = this;
    object->m_sceneSlot = static_cast<int>(m_objects.size());
    m_objects.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    int slot = object->m_sceneSlot;
    // An object of another scene, or one already released (slot -1), fails here and nothing
    // changes.
    if (slot < 0 || static_cast<size_t>(slot) >= m_objects.size() || m_objects[static_cast<size_t>(slot)].get() != object)
        return nullptr;
    std::unique_ptr<GameObject> owned = std::move(m_objects[static_cast<size_t>(slot)]);
    // Order of this list means nothing (roots keep the hierarchy order): swap and pop.
    if (static_cast<size_t>(slot) != m_objects.size() - 1) {
        m_objects[static_cast<size_t>(slot)] = std::move(m_objects.back());
        // Releasing slot 1 of four moves the object in slot 3 there; with its old number it would
        // fail the check above later.
        m_objects[static_cast<size_t>(slot)]->m_sceneSlot = slot;
    }
    m_objects.pop_back();
    RemoveRoot(object);
    owned->m_sceneSlot = -1;
    return owned;
}

void Scene::AddRoot(GameObject* object, int index) {
    // A listed root keeps its place; to move it, remove it first.
    if (std::find(m_roots.begin(), m_roots.end(), object) != m_roots.end()) return;
    if (index < 0 || index > static_cast<int>(m_roots.size()))
        m_roots.push_back(object);
    else
        m_roots.insert(m_roots.begin() + index, object);
}

void Scene::RemoveRoot(GameObject* object) {
    m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), object), m_roots.end());
}

}  // namespace engine
