#pragma once
// Writes the game's name into the text on its object, so every title reads the same.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class TitleChanger : public engine::Component {
public:
    static constexpr const char* kTitle = "Saltmarrow";

    void Awake() override;
    static void Reflect(engine::TypeBuilder<TitleChanger>&) {}
};

}  // namespace saltmarrow
