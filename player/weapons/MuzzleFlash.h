#pragma once
// A flash that shows for a moment each time it is switched on (the weapon that
// fires switches it on), then hides itself; a particle burst on it plays along.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class MuzzleFlash : public engine::Component {
public:
    float showTime = 0.06f;

    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<MuzzleFlash>& t);

private:
    float m_shownFor = 0;
    int m_framesDrawn = 0;
};

}  // namespace saltmarrow
