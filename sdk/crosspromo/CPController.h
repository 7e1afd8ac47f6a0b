#pragma once
// The controller of the cross-promotion application: shows the tile when an
// asset is ready, opens the store or the confirmation window on a click, and
// moves on to the next game (one frame later, through its queue).
#include "sdk/core/MVC/Controller.h"

#include <deque>
#include <functional>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace Ostrel::Core::CrossPromotion {

class CPApplication;
struct Game;

class CPController : public Core::MVC::Controller<CPApplication> {
public:
    std::deque<std::function<void()>> queue;

    void OnNotification(std::string_view name, engine::Object* target, const Core::MVC::NotificationData& data) override;
    /// Queues the model's PrepareNextAdvertisement for the next frame.
    void PrepareNextAdvertisement();
    /// Opens the store page of `game`, or of the model's current game when null.
    void OpenUrl(Game* game = nullptr);
    void OpenCurrentUrl() { OpenUrl(nullptr); }

    void Update() override;

    static void Reflect(engine::TypeBuilder<CPController>& t);
};

}  // namespace Ostrel::Core::CrossPromotion
