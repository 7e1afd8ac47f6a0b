/*
 * Carries a result from the completing thread to the polling one and keeps the single review
 * service in use. Complete stores the error and ticket under the mutex before raising the done
 * flag, so callers should see isDone() return true before reading either.
 */
#include "platform/review/ReviewService.h"

#include "platform/review/LocalReviewService.h"

namespace platform {

const char* ToString(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError: return "NoError";
        case ReviewErrorCode::StoreNotFound: return "StoreNotFound";
        case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
        case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
        case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
    }
    return "InvalidRequest";
}

// Reads NoError until the operation completes, so the value means success only once isDone() is
// true.
ReviewErrorCode ReviewOperation::error() const {
    std::lock_guard lock(m_mutex);
    return m_error;
}

ReviewInfo ReviewOperation::result() const {
    std::lock_guard lock(m_mutex);
    return m_info;
}

void ReviewOperation::Complete(ReviewErrorCode error, ReviewInfo info) {
    {
        std::lock_guard lock(m_mutex);
        if (m_done.load(std::memory_order_relaxed)) return;  // completes once
        m_error = error;
        m_info = info;
    }
    // The release store pairs with the acquire load in isDone().
    m_done.store(true, std::memory_order_release);
}

namespace {
std::unique_ptr<ReviewService>& Current() {
    static std::unique_ptr<ReviewService> service;
    return service;
}
}  // namespace

ReviewService& Review::Service() {
    auto& s = Current();
    // Created on first use, and again after SetService is given a null pointer.
    if (!s) s = std::make_unique<LocalReviewService>();
    return *s;
}

// Destroys the previous service, so references to it and local managers made by it must no longer
// be used.
void Review::SetService(std::unique_ptr<ReviewService> service) { Current() = std::move(service); }

}  // namespace platform
