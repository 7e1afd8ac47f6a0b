#pragma once
// Takes the loading screen away once its object is switched on (the first
// frame of a freshly loaded scene): time runs again and the fader fades in.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class HideLoading : public engine::Component {
public:
    void OnEnable() override;
    static void Reflect(engine::TypeBuilder<HideLoading>&) {}

private:
    engine::Routine FadeIn();
};

}  // namespace saltmarrow
