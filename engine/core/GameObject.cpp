/*
 * Builds game objects inside a scene and finds them again by path, name or tag. Creation gives the
 * object to its scene, wires a Transform as its first component, links that under a parent or
 * among the scene's roots, and then reports it to Lifecycle. Components added later get the same
 * back pointers before they are reported. Name and tag searches share AllSceneObjects, which
 * gathers objects scene by scene, while path searches start from the roots.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace engine {

GameObject::GameObject(Scene* scene, std::string name) : m_scene(scene) { SetName(std::move(name)); }

// The standard does not fix the order in which a vector destroys its elements, so the loop does it
// by hand.
GameObject::~GameObject() {
    // Components go in reverse order; the Transform (first) goes last.
    while (!m_components.empty()) m_components.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Scene* scene = parent ? parent->gameObject()->scene() : SceneManager::GetActiveScene();
    return CreateIn(scene, std::move(name), parent);
}

GameObject* GameObject::CreateIn(Scene* scene, std::string name, Transform* parent) {
    if (!scene) scene = SceneManager::GetActiveScene();
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<GameObject> owned(new GameObject(scene, std::move(name)));
    GameObject* go = owned.get();
    // Ownership moves but the object does not, so go stays valid afterwards.
    scene->Adopt(std::move(owned));
    auto transform = std::make_unique<Transform>();
    go->m_transform = transform.get();
    transform->m_gameObject = go;
    // A Transform's own transform pointer leads to itself, so this field is filled in for it as
    // for other components.
    transform->m_transform = transform.get();
    go->m_components.push_back(std::move(transform));
    // Linking across scenes would put an object owned by one scene into another scene's tree, so
    // such a parent is dropped.
    if (parent && parent->gameObject()->scene() == scene) {
        go->m_transform->m_parent = parent;
        parent->m_children.push_back(go->m_transform);
        // Under an inactive parent the new object starts inactive in the hierarchy, although its
        // own m_activeSelf stays true.
        go->m_activeInHierarchy = parent->gameObject()->activeInHierarchy();
    } else {
        if (parent) Debug::LogWarning("GameObject '", go->name(), "': parent is in another scene; made a root");
        scene->AddRoot(go);
    }
    // Reported last, when the parent link, the active state and the component list are already in
    // place.
    Lifecycle::ComponentAdded(go->m_transform);
    return go;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    Component* c = component.get();
    c->m_gameObject = this;
    c->m_transform = m_transform;
    m_components.push_back(std::move(component));
    Lifecycle::ComponentAdded(c);
    return c;
}

void GameObject::SetActive(bool active) { Lifecycle::SetActive(this, active); }

bool GameObject::isTemplate() const { return m_scene && m_scene->kind() == Scene::Kind::Templates; }

GameObject* GameObject::Find(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        if (path.front() == '/') path.remove_prefix(1);
        // "/Root/Child/Leaf" gives rootName "Root" and rest "Child/Leaf". "/Root" has no further
        // slash, so rest is empty and the root itself is the answer.
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        for (int i = 0; i < SceneManager::sceneCount(); ++i) {
            Scene* s = SceneManager::GetSceneAt(i);
            for (GameObject* root : s->GetRootGameObjects()) {
                if (root->name() != rootName || !root->activeInHierarchy()) continue;
                if (rest.empty()) return root;
                // A miss below one root does not end the search, since another root may have the
                // same name.
                if (Transform* t = root->transform()->Find(rest); t && t->gameObject()->activeInHierarchy())
                    return t->gameObject();
            }
        }
        return nullptr;
    }
    for (GameObject* go : AllSceneObjects(false))
        if (go->name() == nameOrPath) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* go : AllSceneObjects(false))
        if (go->CompareTag(tag)) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* go : AllSceneObjects(false))
        if (go->CompareTag(tag)) out.push_back(go);
    return out;
}

std::vector<GameObject*> AllSceneObjects(bool includeInactive) {
    std::vector<GameObject*> out;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        Scene* s = SceneManager::GetSceneAt(i);
        for (GameObject* root : s->GetRootGameObjects())
            root->VisitHierarchy([&](GameObject* go) {
                // Objects already marked for destruction are left out, so searches by plain name
                // or tag do not return them.
                if (!go->IsDestroyRequested()) out.push_back(go);
            }, includeInactive);
    }
    return out;
}

}  // namespace engine
