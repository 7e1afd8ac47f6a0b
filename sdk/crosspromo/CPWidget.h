#pragma once
// The promotion tile: the current promoted game's icon or looping clip, a
// caption, and a click that opens the store or the confirmation window. It asks
// for the next game every WidgetRefreshRate seconds while it is enabled, and
// hides itself while there is nothing to show. Put it on an object that stays
// active; `widget` is the tile object it shows and hides.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/video/VideoPlayer.h"
#include "sdk/core/MVC/View.h"

#include <string>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace Ostrel::Core::CrossPromotion {

class CPApplication;
struct Game;

class CPWidget : public Core::MVC::View<CPApplication> {
public:
    engine::Ref<engine::GameObject> widget;
    engine::Ref<engine::ui::RawImage> image;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::GameObject> advertisngLabel;
    engine::Ref<engine::VideoPlayer> videoPlayer;

    void OnEnable() override;
    void OnDisable() override;

    void Show();
    void Hide();
    void CallRefresh();
    void AdvertisingLoaded() { Show(); }

    /// Makes `rect` as wide as its height times width / height (cut to a whole
    /// number); the height stays.
    static void KeepAspect(engine::ui::RawImage* picture, int width, int height);

    static void Reflect(engine::TypeBuilder<CPWidget>& t);

private:
    void ShowOrThrow();
    void OnVideoError(engine::VideoPlayer* player, const std::string& error);
    bool m_showingVideo = false;
};

}  // namespace Ostrel::Core::CrossPromotion
