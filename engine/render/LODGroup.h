#pragma once
// Levels of detail for one object: each level is a set of renderers drawn only while
// the camera is within the level's distance band. Distances are measured from the
// camera to the surface of the group's sphere (reference point and radius), so a
// camera inside the sphere always sees level 0. Level i is drawn from
// lodDistances[i-1] up to lodDistances[i]; past the last distance nothing of the
// group is drawn (a last distance of 0 means no limit).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine {

template <typename T> class TypeBuilder;
class GameObject;
class Renderer;

class LODGroup : public Component {
public:
    std::vector<float> lodDistances;
    Vector3 localReferencePoint{0, 0, 0};
    float size = 0;  // radius of the sphere, in this object's scale

    /// Puts every renderer of `root` and its children on `level` (a renderer on another level moves).
    void AddRenderers(int level, GameObject* root);
    /// The level a camera at `cameraPosition` sees, or -1 when it sees none.
    int LevelFor(const Vector3& cameraPosition) const;
    /// False when `r` belongs to a level other than the one seen from `cameraPosition`.
    static bool Shows(const LODGroup* group, int level, const Vector3& cameraPosition);

    static void Reflect(TypeBuilder<LODGroup>& t);
};

}  // namespace engine
