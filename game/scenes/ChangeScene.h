#pragma once
// Leaves for another scene as soon as its object is switched on: fade out with
// the loading-screen look, then load `sceneToLoad`.
#include "engine/core/Component.h"

#include <string>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class ChangeScene : public engine::Component {
public:
    std::string sceneToLoad;

    void OnEnable() override;
    static void Reflect(engine::TypeBuilder<ChangeScene>& t);
};

}  // namespace saltmarrow
