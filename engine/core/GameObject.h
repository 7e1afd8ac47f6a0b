#pragma once
// A named thing in a scene: a transform, a list of components, a tag and a layer.
// The scene owns its game objects; a game object owns its components.
#include "engine/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Scene;
class Transform;

class GameObject final : public Object {
public:
    /// Makes a game object in the active scene (or in the parent's scene), active,
    /// with a Transform. Its components wake as they are added.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// Makes one in the given scene.
    static GameObject* CreateIn(Scene* scene, std::string name, Transform* parent = nullptr);
    ~GameObject() override;

    Transform* transform() const { return m_transform; }
    Scene* scene() const { return m_scene; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component* AddComponent(std::unique_ptr<Component> component);

    template <typename T> T* GetComponent() const {
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) return t;
        return nullptr;
    }
    template <typename T> bool TryGetComponent(T*& out) const { out = GetComponent<T>(); return out != nullptr; }
    template <typename T> std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
        return out;
    }
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

    void SetActive(bool active);
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }

    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer) {
        m_layer = (layer >= 0 && layer < 32) ? layer : 0;
        ++s_layerChanges;
    }
    /// Grows with every SetLayer anywhere: whoever keeps a copy of a layer knows when to read it again.
    static uint32_t layerChanges() { return s_layerChanges; }

    /// True for objects that belong to an asset (prefab templates): they never run.
    bool isTemplate() const;

    /// First active object with this name, or with this path from a root ("/Root/Child").
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    /// Visits this object and its descendants depth first, parents before children.
    template <typename F> void VisitHierarchy(F&& visit, bool includeInactive = true) const;

private:
    friend class Scene;
    friend class Lifecycle;
    friend class Transform;
    GameObject(Scene* scene, std::string name);

    Scene* m_scene = nullptr;
    Transform* m_transform = nullptr;
    std::vector<std::unique_ptr<Component>> m_components;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    static inline uint32_t s_layerChanges = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    int m_sceneSlot = -1;
    bool m_waitingForBatch = false;
};

}  // namespace engine

// Hierarchy templates need the complete Transform; they are defined at its end.
#include "engine/core/Transform.h"
