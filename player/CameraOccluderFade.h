#pragma once
// Thin props that the follow camera looks through instead of being pulled in
// by them (palms: a trunk would throw the camera against the player's head,
// fronds have no collider at all). Whatever of them stands between the camera
// and the player's head is hidden while it does, and shown again after.
// Sits beside the rig; the rig's layers leave these props out.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
class GameObject;
class Renderer;
}  // namespace engine

namespace saltmarrow {

class CameraOccluderFade : public engine::Component {
public:
    /// Layers of the props that are hidden rather than avoided.
    int occluderLayers = 0;
    /// How far a prop's pictures reach out from its collider (palm fronds).
    float reach = 3.5f;
    /// Clearance around the line of sight.
    float radius = 0.3f;

    /// Props hidden right now.
    int hiddenCount() const { return static_cast<int>(m_hidden.size()); }

    void LateUpdate() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<CameraOccluderFade>& t);

private:
    struct Hidden {
        engine::Ref<engine::GameObject> prop;
        std::vector<engine::Ref<engine::Renderer>> renderers;
    };
    void ShowAll();
    std::vector<Hidden> m_hidden;
};

}  // namespace saltmarrow
