/*
 * Hands out review tickets and spends them on rating dialogs. A request made through a manager is
 * answered on the service thread after the delay, either with a failure code or with a fresh
 * ticket. A launch must present such a ticket, which it uses up before the presenter shows the
 * dialog, and its operation completes when the answer arrives. Failure settings, open tickets and
 * the last rating sit in one mutex-guarded block. The callbacks hold that block by shared pointer,
 * so it outlives the service if an answer comes late.
 */
#include "platform/review/LocalReviewService.h"

#include "engine/core/Debug.h"
#include "platform/app/AppServices.h"
#include "platform/review/RatingDialog.h"

#include <cmath>

namespace platform {

struct LocalReviewService::Shared {
    std::mutex mutex;
    std::deque<ReviewErrorCode> failNext;
    ReviewErrorCode permanentFailure = ReviewErrorCode::NoError;
    float requestDelay = 0.15f;
    // Counting starts at 1, so a default ReviewInfo, whose ticket is 0, never matches an open
    // ticket.
    uint64_t nextTicket = 1;
    std::set<uint64_t> openTickets;  // issued and not launched yet
    std::shared_ptr<RatingDialogPresenter> presenter = std::make_shared<UiRatingDialogPresenter>();
    int lastRating = -1;
    int dialogsShown = 0;
};

namespace {
class LocalReviewManager final : public ReviewManager {
public:
    explicit LocalReviewManager(LocalReviewService& service) : m_service(service) {}
    std::shared_ptr<ReviewOperation> RequestReviewFlow() override {
        auto op = std::make_shared<ReviewOperation>();
        m_service.Request(op);
        return op;
    }
    std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info) override {
        auto op = std::make_shared<ReviewOperation>();
        m_service.Launch(info, op);
        return op;
    }

private:
    LocalReviewService& m_service;
};
}  // namespace

// Answers before it returns, so a caller must not hold a lock that its callback also takes.
void LoggedRatingDialog::Show(const std::string& appName, std::function<void(int)> done) {
    engine::Debug::Log("[Review] rating dialog for ", appName, " (no user interface): dismissed");
    done(0);
}

LocalReviewService::LocalReviewService() : m_shared(std::make_shared<Shared>()) {}

LocalReviewService::~LocalReviewService() { m_thread.CancelPending(); }

std::unique_ptr<ReviewManager> LocalReviewService::CreateManager() {
    return std::make_unique<LocalReviewManager>(*this);
}

// Codes queue behind those of earlier calls, one per request; a count of zero or less adds
// nothing.
void LocalReviewService::FailNextRequests(ReviewErrorCode code, int count) {
    std::lock_guard lock(m_shared->mutex);
    for (int i = 0; i < count; ++i) m_shared->failNext.push_back(code);
}

void LocalReviewService::SetPermanentFailure(ReviewErrorCode code) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->permanentFailure = code;
}

// NaN, infinite and negative delays become 0. Requests already posted keep the delay they were
// posted with.
void LocalReviewService::SetRequestDelay(float seconds) {
    std::lock_guard lock(m_shared->mutex);
    m_shared->requestDelay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

void LocalReviewService::SetPresenter(std::unique_ptr<RatingDialogPresenter> presenter) {
    std::lock_guard lock(m_shared->mutex);
    // Replacing the presenter during a launch does not pull it away, because Launch holds its own
    // shared pointer.
    if (presenter) m_shared->presenter = std::move(presenter);
    else m_shared->presenter = std::make_shared<UiRatingDialogPresenter>();
}

int LocalReviewService::lastRating() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->lastRating;
}

int LocalReviewService::dialogsShown() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->dialogsShown;
}

bool LocalReviewService::WaitUntilIdle() { return m_thread.WaitUntilIdle(); }

void LocalReviewService::Request(std::shared_ptr<ReviewOperation> operation) {
    float delay;
    {
        std::lock_guard lock(m_shared->mutex);
        delay = m_shared->requestDelay;
    }
    // The outcome is decided when the task runs, not when the request is made, so failures set
    // during the delay still apply.
    m_thread.Post(delay, [shared = m_shared, operation] {
        ReviewErrorCode failure;
        ReviewInfo info;
        {
            std::lock_guard lock(shared->mutex);
            failure = shared->permanentFailure;
            // A queued code goes before the permanent one. With two codes queued, two requests use
            // them up and the third falls back to permanentFailure; a queued NoError lets one
            // request through despite a permanent failure.
            if (!shared->failNext.empty()) {
                failure = shared->failNext.front();
                shared->failNext.pop_front();
            }
            if (failure == ReviewErrorCode::NoError) {
                info.ticket = shared->nextTicket++;
                shared->openTickets.insert(info.ticket);
            }
        }
        operation->Complete(failure, info);
    });
}

void LocalReviewService::Launch(const ReviewInfo& info, std::shared_ptr<ReviewOperation> operation) {
    std::shared_ptr<RatingDialogPresenter> presenter;
    {
        std::lock_guard lock(m_shared->mutex);
        // A ticket is good for one launch, as the store's is.
        if (m_shared->openTickets.erase(info.ticket) == 0) {
            engine::Debug::LogWarning("[Review] launch without a valid review request ignored");
            operation->Complete(ReviewErrorCode::InvalidRequest);
            return;
        }
        presenter = m_shared->presenter;
        ++m_shared->dialogsShown;
    }
    // Shown after the mutex is released: a presenter may answer at once, as LoggedRatingDialog
    // does, and the callback locks the same mutex, which would then deadlock.
    presenter->Show(App::productName(), [shared = m_shared, operation](int stars) {
        // An answer outside 0 to 5 counts as "not now", so lastRating stays within its documented
        // range.
        if (stars < 0 || stars > 5) stars = 0;
        {
            std::lock_guard lock(shared->mutex);
            shared->lastRating = stars;
        }
        if (stars > 0) engine::Debug::Log("[Review] rated ", stars, " of 5 stars");
        else engine::Debug::Log("[Review] the player chose not to rate now");
        operation->Complete(ReviewErrorCode::NoError);
    });
}

}  // namespace platform
