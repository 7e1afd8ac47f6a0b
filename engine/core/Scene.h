#pragma once
// A loaded scene: it owns its game objects and keeps the order of its roots.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class Scene {
public:
    enum class Kind { Regular, Persistent, Templates };

    Scene(std::string name, int buildIndex, Kind kind = Kind::Regular);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return m_name; }
    int buildIndex() const { return m_buildIndex; }
    int handle() const { return m_handle; }
    bool isLoaded() const { return m_loaded; }
    Kind kind() const { return m_kind; }
    bool IsValid() const { return true; }
    bool asleep() const { return m_asleep; }

    const std::vector<GameObject*>& GetRootGameObjects() const { return m_roots; }
    int rootCount() const { return static_cast<int>(m_roots.size()); }
    size_t objectCount() const { return m_objects.size(); }
    /// Every object of the scene in creation order (roots and children).
    std::vector<GameObject*> AllObjects() const;

    // --- engine-internal: ownership moves and root order ---
    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);
    void AddRoot(GameObject* object, int index = -1);
    void RemoveRoot(GameObject* object);
    void SetLoaded(bool loaded) { m_loaded = loaded; }
    void SetAsleep(bool asleep) { m_asleep = asleep; }

private:

    std::string m_name;
    int m_buildIndex;
    Kind m_kind;
    int m_handle;
    bool m_loaded = false;
    bool m_asleep = false;  // being built: its objects wait for the wake-up
    std::vector<std::unique_ptr<GameObject>> m_objects;
    std::vector<GameObject*> m_roots;
};

}  // namespace engine
