#pragma once
// The store's in-app review interface: create a review manager, request a review
// flow (asynchronous; an error code and a review-information result), then launch
// the flow with that information (asynchronous, no result). `Review` reaches the
// service in use; LocalReviewService is this machine's.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

enum class ReviewErrorCode {
    NoError = 0,
    StoreNotFound = 1,
    ErrorRequestingFlow = 2,
    InvalidRequest = 3,
    ErrorLaunchingFlow = 4,
};

/// The code's name as written above ("ErrorRequestingFlow").
const char* ToString(ReviewErrorCode code);

/// Opaque ticket for one launch, issued by a successful request.
struct ReviewInfo {
    uint64_t ticket = 0;
};

/// An operation that a service thread completes while the main thread polls it.
class ReviewOperation {
public:
    bool isDone() const { return m_done.load(std::memory_order_acquire); }
    ReviewErrorCode error() const;
    /// The review information of a successful request (empty otherwise).
    ReviewInfo result() const;

    void Complete(ReviewErrorCode error, ReviewInfo info = {});

private:
    mutable std::mutex m_mutex;
    ReviewErrorCode m_error = ReviewErrorCode::NoError;
    ReviewInfo m_info;
    std::atomic<bool> m_done{false};
};

class ReviewManager {
public:
    virtual ~ReviewManager() = default;
    virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
    virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual std::unique_ptr<ReviewManager> CreateManager() = 0;
};

class Review {
public:
    /// The service in use; the local one unless replaced.
    static ReviewService& Service();
    static void SetService(std::unique_ptr<ReviewService> service);
    static std::unique_ptr<ReviewManager> CreateManager() { return Service().CreateManager(); }
};

}  // namespace platform
