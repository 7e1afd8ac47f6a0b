/*
 * Drives the store's rating dialog in two waits: one for the review request, one for the launch
 * that uses the request's result. Init must come first, because Rate starts its routine on the
 * component held in Instance; while that is empty, Rate returns without calling the callback.
 */
#include "sdk/privacy/InAppReviewManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "platform/review/ReviewService.h"

namespace Ostrel::Core::InAppReview {

void InAppReviewManager::Init() {
    if (Instance) return;
    engine::GameObject* object = engine::GameObject::Create(kObjectName);
    // Process-wide: a rating in progress must survive a scene change.
    engine::DontDestroyOnLoad(object);
    Instance.Set(object->AddComponent<InAppReviewManager>());
}

void InAppReviewManager::Rate(ErrorCallback callback) {
    if (!Instance) return;
    Instance->StartCoroutine(RateRoutine(std::move(callback)));
}

// The callback is taken by value, so the coroutine frame owns it across the waits, after Rate has
// returned.
engine::Routine InAppReviewManager::RateRoutine(ErrorCallback callback) {
    std::unique_ptr<platform::ReviewManager> manager = platform::Review::CreateManager();
    std::shared_ptr<platform::ReviewOperation> request = manager->RequestReviewFlow();
    // The operations stay alive as frame locals; the waits only look at them.
    const platform::ReviewOperation* requested = request.get();
    co_await engine::WaitUntil{[requested] { return requested->isDone(); }};
    if (request->error() != platform::ReviewErrorCode::NoError) {
        std::string name = platform::ToString(request->error());
        engine::Debug::LogWarning("[Review] the store refused the review request: ", name);
        if (callback) callback(name);
        co_return;
    }
    std::shared_ptr<platform::ReviewOperation> launch = manager->LaunchReviewFlow(request->result());
    const platform::ReviewOperation* launched = launch.get();
    // This wait also keeps the manager and the launch operation alive, since both are destroyed
    // when the routine ends.
    co_await engine::WaitUntil{[launched] { return launched->isDone(); }};
}

}  // namespace Ostrel::Core::InAppReview
