#pragma once
// An object to be taken to the destination (a ship, a chest): its arrow bobs
// over it until it is taken, then points the way.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class StealTarget : public engine::Component {
public:
    engine::Ref<engine::GameObject> targetPointer;

    bool inTarget() const { return m_inTarget; }
    /// Wired in the scene to the moment the object is taken.
    void Entered();

    void Start() override;
    void Update() override;
    static void Reflect(engine::TypeBuilder<StealTarget>& t);

private:
    float m_startHeight = 0;
    bool m_inTarget = false;
    engine::Ref<engine::GameObject> m_wayPoint;
};

}  // namespace saltmarrow
