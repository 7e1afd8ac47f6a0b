/*
 * Turns the application's notifications into actions: showing the tile, opening the confirmation
 * window or a store page, and advancing to the next game. Advancing goes through a queue from
 * which Update runs one action per call, so the current game does not change while the
 * notification that asked for it is still being handled.
 */
#include "sdk/crosspromo/CPController.h"

#include "engine/core/Debug.h"
#include "engine/serialize/TypeRegistry.h"
#include "platform/app/AppServices.h"
#include "sdk/crosspromo/CPApplication.h"
#include "sdk/crosspromo/CPConfirmationWindow.h"
#include "sdk/crosspromo/CPModel.h"
#include "sdk/crosspromo/CPNotification.h"
#include "sdk/crosspromo/CPView.h"
#include "sdk/crosspromo/CPWidget.h"

#include <string>

namespace Ostrel::Core::CrossPromotion {

namespace N = CPNotification;

void CPController::OnNotification(std::string_view name, engine::Object* target,
                                  const Core::MVC::NotificationData& data) {
    CPApplication* application = app();
    if (!application) return;
    if (name == N::AdvertiseWidgetRefreshRequest || name == N::AdvertiseWindowCanceled) {
        PrepareNextAdvertisement();
    } else if (name == N::AdvertiseLoaded) {
        try {
            if (CPView* view = application->view())
                if (CPWidget* widget = view->widget.get()) widget->Show();
        } catch (...) {
            // The tile hides itself on failure; nothing else to do here.
        }
    } else if (name == N::AdvertiseWidgetClicked) {
        // Stays null when the notification carries no game; OpenUrl and Show then fall back to the
        // model's current game.
        Game* const* clicked = Core::MVC::DataAt<Game*>(data, 0);
        Game* game = clicked ? *clicked : nullptr;
        CPModel* model = application->model();
        if (model && model->ShowDirectlyFromWidget) {
            OpenUrl(game);
            PrepareNextAdvertisement();
        } else if (CPView* view = application->view()) {
            if (CPConfirmationWindow* window = view->confirmationWindow.get()) window->Show(game);
        }
    } else if (name == N::AdvertiseWindowConfirmed) {
        // Null selects the model's current game, which is still the confirmed one here because the
        // advance below is only queued.
        OpenUrl(nullptr);
        PrepareNextAdvertisement();
    } else if (name == N::AdvertiseWidgetVideoClicked || name == N::AdvertiseWidgetIconClicked ||
               name == N::AdvertiseWidgetIconImpression || name == N::AdvertiseWidgetVideoImpression ||
               name == N::AdvertiseWindowGameNameConfirmed || name == "scene.start") {
        // Seen, nothing to do.
    } else {
        engine::Debug::Log("Unhandled event: ", name);
    }
}

void CPController::PrepareNextAdvertisement() {
    // Application and model are looked up when the action runs, not when it is queued, since
    // either may be gone by then.
    queue.push_back([this] {
        if (CPApplication* application = app())
            if (CPModel* model = application->model()) model->PrepareNextAdvertisement();
    });
}

void CPController::OpenUrl(Game* game) {
    CPApplication* application = app();
    CPModel* model = application ? application->model() : nullptr;
    if (!game && model) game = model->currentGame;
    if (!game) return;
    // App services refuse anything but web and store pages.
    platform::App::OpenURL(game->GetDownloadUrl());
}

void CPController::Update() {
    if (queue.empty()) return;
    // Taken off the queue before it runs, so an action may queue another one, and one that throws
    // is not repeated.
    std::function<void()> action = std::move(queue.front());
    queue.pop_front();
    action();
}

void CPController::Reflect(engine::TypeBuilder<CPController>& t) {
    t.Operation("PrepareNextAdvertisement", &CPController::PrepareNextAdvertisement);
    t.Operation("OpenUrl", &CPController::OpenCurrentUrl);
}

}  // namespace Ostrel::Core::CrossPromotion
