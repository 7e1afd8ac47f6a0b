#pragma once
// Gives the Image on its object a sprite from a sprite sheet by resource path
// ("Sprites/<Sheet>/<Name>"). Scene files name sheet sprites this way because an
// Image's own sprite field reads a whole picture file.
#include "engine/core/Component.h"

#include <string>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class SheetSprite : public engine::Component {
public:
    std::string path;

    void Awake() override;
    static void Reflect(engine::TypeBuilder<SheetSprite>& t);
};

}  // namespace saltmarrow
