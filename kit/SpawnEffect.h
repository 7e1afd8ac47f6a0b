#pragma once
// The flash a character appears with: the respawn enables this component and
// starts it; every renderer below its object lights up in `glowColor` and fades
// back to its own colour over `effectTime` seconds, a particle system on the
// object bursts, and the component switches itself off when done.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
class Renderer;
}  // namespace engine

namespace kit {

class SpawnEffect : public engine::Component {
public:
    float effectTime = 1.0f;
    engine::Color glowColor{0.7f, 0.95f, 1.0f, 1.0f};
    /// Which renderers: those below this object's parent (the character) when set, else below this object.
    bool affectParentHierarchy = true;

    void StartEffect();
    bool playing() const { return m_playing; }
    /// 0 at the start of the effect, 1 at its end.
    float progress() const;

    void Update() override;
    void OnDisable() override;
    static void Reflect(engine::TypeBuilder<SpawnEffect>& t);

private:
    struct Lit {
        engine::Ref<engine::Renderer> renderer;
        engine::MaterialPropertyBlock saved;
        engine::Color base;
    };
    void Tint(float t);
    void Finish();

    std::vector<Lit> m_lit;
    float m_elapsed = 0;
    bool m_playing = false;
};

}  // namespace kit
