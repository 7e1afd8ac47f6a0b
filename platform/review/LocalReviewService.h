#pragma once
// The review service of this machine: a request answers from the service thread
// after a short delay, a launch shows a small rating dialog and completes once
// the player has answered it. It can be told to fail, as a store without an
// account or connection would.
#include "platform/app/ServiceThread.h"
#include "platform/review/RatingDialogPresenter.h"
#include "platform/review/ReviewService.h"

#include <deque>
#include <memory>
#include <mutex>
#include <set>

namespace platform {

class LocalReviewService final : public ReviewService {
public:
    LocalReviewService();
    ~LocalReviewService() override;

    std::unique_ptr<ReviewManager> CreateManager() override;

    /// The next `count` requests fail with `code`.
    void FailNextRequests(ReviewErrorCode code, int count = 1);
    /// Every request fails with `code` until cleared with NoError.
    void SetPermanentFailure(ReviewErrorCode code);
    void SetRequestDelay(float seconds);
    /// Replaces the dialog (the UI one by default; LoggedRatingDialog dismisses at once; tests script answers).
    void SetPresenter(std::unique_ptr<RatingDialogPresenter> presenter);

    /// The last answer of the dialog: stars 1..5, 0 for "not now", -1 for never shown.
    int lastRating() const;
    int dialogsShown() const;
    bool WaitUntilIdle();

    // Used by the managers it creates.
    void Request(std::shared_ptr<ReviewOperation> operation);
    void Launch(const ReviewInfo& info, std::shared_ptr<ReviewOperation> operation);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
    ServiceThread m_thread{"review"};
};

}  // namespace platform
