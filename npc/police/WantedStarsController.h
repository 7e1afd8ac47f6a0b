#pragma once
// The row of wanted stars: lit when the display is centred on screen, unlit
// otherwise, set once when it starts.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <memory>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
struct Sprite;
namespace ui {
class Image;
}
}  // namespace engine

namespace saltmarrow {

class WantedStarsController : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::Image>> wantedStars;
    std::shared_ptr<engine::Sprite> wantedDisabled;
    std::shared_ptr<engine::Sprite> wantedEnabled;
    bool centerScreen = false;

    void Start() override;

    static void Reflect(engine::TypeBuilder<WantedStarsController>& t);
};

}  // namespace saltmarrow
