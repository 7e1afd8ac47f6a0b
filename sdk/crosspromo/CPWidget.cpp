/*
 * Draws the model's current game as a clip or an icon and reports impressions and clicks as
 * notifications. Enabling the component hands it to the view, draws the tile and starts a timer
 * that sends refresh requests. The first drawing and later redraws pass through Show, which turns
 * an exception into a log line and a hidden tile. The application, model and game are fetched anew
 * when needed, since none of them is sure to exist.
 */
#include "sdk/crosspromo/CPWidget.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "sdk/crosspromo/CPApplication.h"
#include "sdk/crosspromo/CPModel.h"
#include "sdk/crosspromo/CPNotification.h"
#include "sdk/crosspromo/CPView.h"

#include <cmath>
#include <stdexcept>

namespace Ostrel::Core::CrossPromotion {

namespace N = CPNotification;

void CPWidget::OnEnable() {
    try {
        CPApplication* application = app();
        if (!application) {
            engine::Debug::LogWarning("CPWidget: no cross-promotion application runs; the tile stays hidden");
            return Hide();
        }
        if (CPView* view = application->view()) view->widget = engine::Ref<CPWidget>(this);
        // Picture and caption stay off until ShowOrThrow has set their content, so what the scene
        // held before does not appear.
        if (image) image->SetEnabled(false);
        if (advertisngLabel) advertisngLabel->SetActive(false);
        Show();
        CPModel* model = application->model();
        // The rate serves as both delay and period: with the fallback of 180 the first request
        // goes out after 180 seconds, as Show has just drawn the current game.
        const float rate = model ? model->WidgetRefreshRate : 180.0f;
        // A period of zero or less would ask every frame; such a catalogue value means "never".
        if (rate > 0) InvokeRepeating(&CPWidget::CallRefresh, rate, rate);
    } catch (const std::exception& e) {
        Log(std::string("Widget error: ") + e.what());
        Hide();
    }
}

void CPWidget::OnDisable() {
    CancelInvoke(&CPWidget::CallRefresh);
    if (videoPlayer) videoPlayer->Stop();
}

void CPWidget::Show() {
    try {
        ShowOrThrow();
    } catch (const std::exception& e) {
        Log(std::string("Widget error: ") + e.what());
        Hide();
    }
}

void CPWidget::ShowOrThrow() {
    CPApplication* application = app();
    CPModel* model = application ? application->model() : nullptr;
    Game* game = model ? model->currentGame : nullptr;
    if (!game) return Hide();
    if (!game->IconAsSprite && game->VideoPath.empty()) return Hide();
    if (!image) throw std::runtime_error("the widget has no picture");

    m_showingVideo = game->IsVideoEnabled;
    if (m_showingVideo) {
        if (!videoPlayer) throw std::runtime_error("the widget has no video player");
        videoPlayer->SetEnabled(true);
        // Show can run many times on one player; clearing first keeps a single handler, so a
        // failed clip is answered once.
        videoPlayer->errorReceived.Clear();
        videoPlayer->errorReceived.Add(this, &CPWidget::OnVideoError);
        // A redraw of the same game leaves a running clip alone instead of starting it over.
        if (videoPlayer->url != game->VideoPath || !videoPlayer->isPlaying()) {
            videoPlayer->url = game->VideoPath;
            videoPlayer->Play();
        }
        // The surface the clip is drawn on ("CP/Video").
        if (!videoPlayer->targetTexture) videoPlayer->targetTexture = std::make_shared<engine::Texture2D>(1, 1);
        videoPlayer->targetTexture->assetPath = "CP/Video";
        image->texture = videoPlayer->targetTexture;
        image->uvRect = {0, 0, 1, 1};
    } else {
        if (videoPlayer) {
            videoPlayer->Stop();
            videoPlayer->SetEnabled(false);
        }
        image->texture = game->IconAsSprite->texture;
        image->uvRect = game->IconAsSprite->uvRect();
        // With no icon texture the sizes fall back to 1 by 1, which gives a square.
        KeepAspect(image.get(), game->Icon ? game->Icon->width() : 1, game->Icon ? game->Icon->height() : 1);
    }
    image->SetEnabled(true);
    if (advertisngLabel) advertisngLabel->SetActive(true);

    if (button) {
        // Listeners from the last drawing go first, or one click would be reported once per
        // redraw.
        button->onClick.RemoveAllListeners();
        // The kind is captured when the tile is drawn, while the game is looked up at the click
        // and is sent as null when the model is gone.
        const bool video = m_showingVideo;
        button->onClick.AddListener(this, [this, video] {
            Notify(video ? N::AdvertiseWidgetVideoClicked : N::AdvertiseWidgetIconClicked);
            CPApplication* a = app();
            CPModel* m = a ? a->model() : nullptr;
            Notify(N::AdvertiseWidgetClicked, m ? m->currentGame : static_cast<Game*>(nullptr));
        });
    }
    if (widget) widget->SetActive(true);
    Notify(m_showingVideo ? N::AdvertiseWidgetVideoImpression : N::AdvertiseWidgetIconImpression);
}

void CPWidget::OnVideoError(engine::VideoPlayer*, const std::string& error) {
    // A clip that cannot be played: the game is shown with its icon instead.
    CPApplication* application = app();
    CPModel* model = application ? application->model() : nullptr;
    if (!model || !model->currentGame) return Hide();
    Log("Widget video error, falling back to the icon: " + error);
    // The model must hear of the failure before Show, which reads the game's video state again.
    model->VideoFailed(*model->currentGame);
    Show();
}

void CPWidget::Hide() {
    // Hiding leaves the refresh timer running; OnDisable is what cancels it.
    if (widget) widget->SetActive(false);
}

void CPWidget::CallRefresh() { Notify(N::AdvertiseWidgetRefreshRequest); }

void CPWidget::KeepAspect(engine::ui::RawImage* picture, int width, int height) {
    if (!picture || width <= 0 || height <= 0) return;
    auto* rect = engine::ui::RectTransform::Of(picture->gameObject());
    if (!rect) return;
    const float h = rect->rect().height;
    // A height of 50 and a 100 by 30 picture give 166.67, cut to 166. The 0 selects the horizontal
    // axis.
    rect->SetSizeWithCurrentAnchors(0, std::floor(h * static_cast<float>(width) / static_cast<float>(height)));
}

void CPWidget::Reflect(engine::TypeBuilder<CPWidget>& t) {
    t.Field("widget", &CPWidget::widget);
    t.Field("image", &CPWidget::image);
    t.Field("button", &CPWidget::button);
    t.Field("advertisngLabel", &CPWidget::advertisngLabel);
    t.Field("videoPlayer", &CPWidget::videoPlayer);
    t.Operation("Show", &CPWidget::Show);
    t.Operation("Hide", &CPWidget::Hide);
    t.Operation("CallRefresh", &CPWidget::CallRefresh);
    t.Operation("AdvertisingLoaded", &CPWidget::AdvertisingLoaded);
}

}  // namespace Ostrel::Core::CrossPromotion
