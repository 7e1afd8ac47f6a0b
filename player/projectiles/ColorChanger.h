#pragma once
// Gives one object a random colour of its own at start, through its renderer's
// property block (the shared material stays as it is).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class ColorChanger : public engine::Component {
public:
    engine::Color randomColor{1, 1, 1, 1};

    void Start() override;

    static void Reflect(engine::TypeBuilder<ColorChanger>& t);
};

}  // namespace saltmarrow
