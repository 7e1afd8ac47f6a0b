#pragma once
// The pop-up that shows the promoted game larger, with its name and description:
// OK opens its store page, Cancel moves on. It downloads the game's full-size
// picture or clip each time it is shown and shows that in place of the small one.
// Put it on the window object itself: it hides at creation and tells the
// application each time it is shown.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "sdk/core/MVC/View.h"

#include <string>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace Ostrel::Core::CrossPromotion {

class CPApplication;
struct Game;

class CPConfirmationWindow : public Core::MVC::View<CPApplication> {
public:
    engine::Ref<engine::GameObject> window;
    engine::Ref<engine::ui::Text> title;
    engine::Ref<engine::ui::Text> advertisingLabel;
    engine::Ref<engine::ui::Text> description;
    engine::Ref<engine::ui::RawImage> icon;
    engine::Ref<engine::ui::Button> okButton;
    engine::Ref<engine::ui::Text> okButtonLabel;
    engine::Ref<engine::ui::Button> cancelButton;
    engine::Ref<engine::ui::Text> cancelButtonLabel;
    engine::Ref<engine::VideoPlayer> videoPlayer;

    void Awake() override;
    void OnEnable() override;

    /// Shows `game` (the model's current game when null).
    void Show(Game* game = nullptr);
    void ShowCurrent() { Show(nullptr); }
    void Hide();
    void Setup(Game* game);
    void SetVideoData(const std::string& path);
    void SetTextureData(const std::string& path);
    void GetFullAsset(Game* game);
    void CheckVideoDimensions(const std::string& path);
    /// The OK and Cancel buttons' actions (also reachable without a pointer).
    void Confirm() { if (okButton) okButton->Press(); }
    void Cancel() { if (cancelButton) cancelButton->Press(); }

    static void Reflect(engine::TypeBuilder<CPConfirmationWindow>& t);

private:
    static engine::Routine FullAssetRoutine(engine::Ref<CPConfirmationWindow> self, std::string url,
                                     std::filesystem::path file, bool video);
};

}  // namespace Ostrel::Core::CrossPromotion
