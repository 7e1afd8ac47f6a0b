/*
 * Fills and shows the promotion pop-up, first with the small picture or clip already on disk, then
 * with a full-size one fetched in the background. Show calls Setup, which sets the asset, the
 * texts and the button handlers and starts the download; FullAssetRoutine swaps the result in if
 * the window is still up. The buttons send notifications and hide the window, while opening the
 * store and moving to the next game are left to the controller.
 */
#include "sdk/crosspromo/CPConfirmationWindow.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/BackStack.h"
#include "sdk/crosspromo/CPApplication.h"
#include "sdk/crosspromo/CPModel.h"
#include "sdk/crosspromo/CPNotification.h"
#include "sdk/crosspromo/CPView.h"
#include "sdk/crosspromo/CPWidget.h"
#include "sdk/crosspromo/PictureFile.h"

#include <system_error>

namespace Ostrel::Core::CrossPromotion {

namespace N = CPNotification;

void CPConfirmationWindow::Awake() {
    // The controller reaches the window through this reference in the view; without it a click on
    // the tile would open nothing.
    if (CPApplication* application = app())
        if (CPView* view = application->view()) view->confirmationWindow = engine::Ref<CPConfirmationWindow>(this);
    Hide();
}

void CPConfirmationWindow::OnEnable() { Notify(N::AdvertiseWindowShowed); }

// While shown the window is on the back stack: the back action (Escape, a phone's
// back key) cancels it as its Cancel button does, and goes to nothing beneath.
void CPConfirmationWindow::Show(Game* game) {
    // Filled before activation, so texts and handlers are in place when OnEnable announces the
    // window.
    Setup(game);
    if (!window) return;
    window->SetActive(true);
    // The back action is stored outside the window and may run after it is destroyed, hence the
    // tested reference. It is tested again after Cancel because the button's listeners may have
    // destroyed the window.
    engine::Ref<CPConfirmationWindow> self(this);
    engine::ui::BackStack::Push(window.get(), [self] {
        if (!self) return;
        self->Cancel();
        if (self && self->window && self->window->activeSelf()) self->Hide();  // no Cancel button to press
    });
}

void CPConfirmationWindow::Hide() {
    if (videoPlayer) videoPlayer->Stop();
    if (window) {
        engine::ui::BackStack::Remove(window.get());
        window->SetActive(false);
    }
}

void CPConfirmationWindow::Setup(Game* game) {
    CPApplication* application = app();
    CPModel* model = application ? application->model() : nullptr;
    Game* g = game ? game : (model ? model->currentGame : nullptr);
    if (!g) return;
    if (g->IsVideoEnabled) SetVideoData(g->VideoPath);
    else SetTextureData(g->IconPath);
    if (title) title->text = g->Name;
    if (description) {
        description->gameObject()->SetActive(!g->Description.empty());
        if (!g->Description.empty()) description->text = g->Description;
    }
    // Copied for the handlers, which run later: the Game belongs to the model's catalogue and may
    // be replaced by then. The flag also keeps reporting the kind of asset that was chosen here.
    const std::string name = g->Name;
    const bool video = g->IsVideoEnabled;
    if (okButtonLabel) okButtonLabel->text = "OK";
    if (okButton) {
        // Setup runs at each showing, so the previous game's listener must go first; otherwise one
        // press would confirm several times and skip games.
        okButton->onClick.RemoveAllListeners();
        okButton->onClick.AddListener(this, [this, name, video] {
            Notify(N::AdvertiseWindowGameNameConfirmed, name);
            Notify(N::AdvertiseWindowConfirmed, video);
            Hide();
        });
    }
    if (cancelButtonLabel) cancelButtonLabel->text = "Cancel";
    if (cancelButton) {
        cancelButton->onClick.RemoveAllListeners();
        cancelButton->onClick.AddListener(this, [this, video] {
            Notify(N::AdvertiseWindowCanceled, video);
            Hide();
        });
    }
    GetFullAsset(g);
}

void CPConfirmationWindow::SetTextureData(const std::string& path) {
    std::string error;
    auto texture = LoadPictureTexture(path, error);
    // When decoding fails, the picture already on display stays, so a bad full-size file does not
    // blank the window.
    if (!texture) {
        Log("Cannot show picture " + path + ": " + error);
        return;
    }
    if (!icon) return;
    icon->texture = texture;
    icon->uvRect = {0, 0, 1, 1};
    CPWidget::KeepAspect(icon.get(), texture->width(), texture->height());
}

void CPConfirmationWindow::SetVideoData(const std::string& path) {
    CheckVideoDimensions(path);
    if (!videoPlayer || !icon) return;
    // The target is created once and reused for later clips. Its 1x1 size says nothing about the
    // clip's proportions, which CheckVideoDimensions finds out separately.
    if (!videoPlayer->targetTexture) videoPlayer->targetTexture = std::make_shared<engine::Texture2D>(1, 1);
    videoPlayer->targetTexture->assetPath = "CP/FullVideo";
    icon->texture = videoPlayer->targetTexture;
    icon->uvRect = {0, 0, 1, 1};
    videoPlayer->SetEnabled(true);
    videoPlayer->url = path;
    videoPlayer->Play();
}

// Prepares the clip in a second player on a temporary object, only to learn its width and height
// and fit the picture area to them. Both outcomes, prepared or failed, destroy the temporary
// object.
void CPConfirmationWindow::CheckVideoDimensions(const std::string& path) {
    engine::GameObject* temp = engine::GameObject::Create("Temp video for " + path);
    auto* probe = temp->AddComponent<engine::VideoPlayer>();
    probe->targetTexture = std::make_shared<engine::Texture2D>(1, 1);
    probe->url = path;
    engine::Ref<CPConfirmationWindow> self(this);
    engine::Ref<engine::GameObject> tempRef(temp);
    probe->prepareCompleted.Add(temp, [self, tempRef](engine::VideoPlayer* p) {
        if (self && self->icon) CPWidget::KeepAspect(self->icon.get(), p->width(), p->height());
        p->Stop();
        if (tempRef) engine::Destroy(tempRef.get());
    });
    probe->errorReceived.Add(temp, [tempRef](engine::VideoPlayer*, const std::string&) {
        if (tempRef) engine::Destroy(tempRef.get());
    });
    probe->Prepare();
}

void CPConfirmationWindow::GetFullAsset(Game* game) {
    CPApplication* application = app();
    CPModel* model = application ? application->model() : nullptr;
    if (!game || !model) return;
    const bool video = game->IsVideoEnabled;
    // The full-size picture has the same file name as the small icon, so a separate folder keeps
    // one from overwriting the other.
    const std::filesystem::path folder =
        CrossPromoFolders::At(video ? CrossPromoFolders::kFullVideo : CrossPromoFolders::kFullTexture);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string url = video ? game->VideoInterstitialUrl : game->InterstitialUrl;
    if (url.empty()) return;
    // A clip is named after its game: a game called "Chess" is stored as "Chess.mp4" in the
    // full-size video folder.
    const std::string fileName = video ? game->Name + ".mp4" : game->IconName;
    // The name comes from the downloaded catalogue and becomes part of a local path, so it is
    // checked before it is joined to the folder. An empty `why` means that both name and address
    // were accepted.
    std::string why = CheckCatalogueFileName(fileName);
    if (why.empty()) CPModel::IsAllowedAssetUrl(url, &why);
    if (!why.empty()) {
        Log("Full-size asset refused: " + why);
        return;
    }
    // The download belongs to the model, so hiding the window does not cut it off.
    model->StartCoroutine(FullAssetRoutine(engine::Ref<CPConfirmationWindow>(this), url, folder / fileName, video));
}

// Static, with its arguments held by value, because the routine runs on the model and can outlast
// the window that started it.
engine::Routine CPConfirmationWindow::FullAssetRoutine(engine::Ref<CPConfirmationWindow> self, std::string url,
                                                       std::filesystem::path file, bool video) {
    CPApplication* application = CPApplication::Instance.get();
    CPModel* model = application ? application->model() : nullptr;
    if (!model) co_return;
    std::string error;
    co_await model->DownloadToFile(url, file, video ? CPModel::kMaxVideoBytes : CPModel::kMaxIconBytes, !video, &error);
    if (!error.empty()) {
        if (video) engine::Debug::LogWarning("Download error: ", error);
        else model->Log("Assets download error: " + error);
        co_return;
    }
    // Recorded even if the window has closed meanwhile: the file is on disk either way, and
    // pruning finds files only through the list.
    model->UpdateAssetsCacheData(file.string());
    // A window that was closed during the download is left alone, so no clip starts playing behind
    // the game.
    if (!self || !self->window || !self->window->activeInHierarchy()) co_return;
    if (video) self->SetVideoData(file.string());
    else self->SetTextureData(file.string());
}

void CPConfirmationWindow::Reflect(engine::TypeBuilder<CPConfirmationWindow>& t) {
    t.Field("window", &CPConfirmationWindow::window);
    t.Field("title", &CPConfirmationWindow::title);
    t.Field("advertisingLabel", &CPConfirmationWindow::advertisingLabel);
    t.Field("description", &CPConfirmationWindow::description);
    t.Field("icon", &CPConfirmationWindow::icon);
    t.Field("okButton", &CPConfirmationWindow::okButton);
    t.Field("okButtonLabel", &CPConfirmationWindow::okButtonLabel);
    t.Field("cancelButton", &CPConfirmationWindow::cancelButton);
    t.Field("cancelButtonLabel", &CPConfirmationWindow::cancelButtonLabel);
    t.Field("videoPlayer", &CPConfirmationWindow::videoPlayer);
    t.Operation("Show", &CPConfirmationWindow::ShowCurrent);
    t.Operation("Hide", &CPConfirmationWindow::Hide);
    t.Operation("Confirm", &CPConfirmationWindow::Confirm);
    t.Operation("Cancel", &CPConfirmationWindow::Cancel);
}

}  // namespace Ostrel::Core::CrossPromotion
