#pragma once
// Asks the store to show its in-app rating dialog. A process-wide component made
// on demand by Init; each Rate runs one request-then-launch routine on it.
#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/serialize/TypeRegistry.h"

#include <functional>
#include <string>

namespace Ostrel::Core::InAppReview {

class InAppReviewManager : public engine::Component {
public:
    static constexpr const char* kObjectName = "RateManager";
    using ErrorCallback = std::function<void(const std::string& errorName)>;

    inline static engine::InstanceSlot<InAppReviewManager> Instance;

    /// Makes the "RateManager" object and its component, once.
    static void Init();
    /// Runs a rating request if Init has run; the callback hears only a failure,
    /// with the name of the store's error code.
    static void Rate(ErrorCallback callback);

    static void Reflect(engine::TypeBuilder<InAppReviewManager>&) {}

private:
    static engine::Routine RateRoutine(ErrorCallback callback);
};

}  // namespace Ostrel::Core::InAppReview
