#pragma once
// The picture of a loading screen. Successive loading screens show the pictures
// in turn (0, 1, 2, 0, ...): the next index is kept in the key-value store under
// "LoadingScreenIndex" and written to disk at once.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"

#include <memory>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}
namespace engine::ui {
class Image;
}

namespace saltmarrow {

class RandomLoadingScreenImage : public engine::Component {
public:
    static constexpr const char* kIndexKey = "LoadingScreenIndex";

    engine::Ref<engine::ui::Image> imageComponent;
    std::vector<std::shared_ptr<engine::Sprite>> loadingScreens;

    void Start() override;
    /// Index of the picture shown, -1 before Start or when there is none.
    int shownIndex() const { return m_shown; }
    static void Reflect(engine::TypeBuilder<RandomLoadingScreenImage>& t);

private:
    int m_shown = -1;
};

}  // namespace saltmarrow
