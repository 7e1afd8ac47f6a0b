#pragma once
// Scene and prefab files: JSON trees of game objects with their components and
// field values. The format is described in docs/asset-format.md.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;
class Transform;

class SceneFile {
public:
    /// Makes the objects a document describes in `scene` (under `parent` when given).
    /// Bad parts are reported with `sourceName` and the member, and skipped.
    static std::vector<GameObject*> Build(const nlohmann::json& document, Scene* scene, Transform* parent,
                                          const std::string& sourceName);
    /// Fills `scene` from assets/Scenes/<name>.scene.json; false when there is no such file.
    static bool LoadScene(const std::string& name, Scene& scene);
    static bool SceneExists(const std::string& name);
    /// Writes object trees in the same format (references inside the trees by id).
    static nlohmann::json Write(const std::vector<GameObject*>& roots);
    /// Lets the scene manager find scene files.
    static void InstallSceneLoader();
};

}  // namespace engine
