/*
 * Drives the review flow in its two steps: a request that completes later and yields a ticket,
 * then a launch that spends the ticket on a rating dialog. A scripted presenter answers in the
 * player's place, and operations are polled until done. The second test makes requests fail, first
 * a counted number and then permanently.
 */
#include "platform/review/LocalReviewService.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace platform;

namespace {
// Answers the dialog with a fixed number of stars, as a player would.
class ScriptedDialog final : public RatingDialogPresenter {
public:
    // shownFor is not owned; the string has to be alive whenever Show runs.
    explicit ScriptedDialog(int stars, std::string* shownFor) : m_stars(stars), m_shownFor(shownFor) {}
    // Calls done before returning, so the rating reaches the service while Show is still on the
    // stack.
    void Show(const std::string& appName, std::function<void(int)> done) override {
        *m_shownFor = appName;
        done(m_stars);
    }

private:
    int m_stars;
    std::string* m_shownFor;
};

// Polls up to 1000 times with 1 ms sleeps, so it gives up after roughly a second or a little more.
bool WaitDone(const ReviewOperation& op) {
    for (int i = 0; i < 1000 && !op.isDone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return op.isDone();
}
}  // namespace

TEST(LocalReviewService, RequestThenLaunchShowsTheDialogOnce) {
    LocalReviewService service;
    service.SetRequestDelay(0.001f);
    std::string shownFor;
    service.SetPresenter(std::make_unique<ScriptedDialog>(4, &shownFor));
    auto manager = service.CreateManager();
    auto request = manager->RequestReviewFlow();
    EXPECT_FALSE(request->isDone()) << "the request answers later, from the service";
    ASSERT_TRUE(WaitDone(*request));
    EXPECT_EQ(request->error(), ReviewErrorCode::NoError);

    auto launch = manager->LaunchReviewFlow(request->result());
    ASSERT_TRUE(WaitDone(*launch));
    EXPECT_EQ(launch->error(), ReviewErrorCode::NoError);
    EXPECT_EQ(shownFor, "Saltmarrow");
    EXPECT_EQ(service.lastRating(), 4);

    // The ticket is spent: a second launch with it shows nothing.
    auto again = manager->LaunchReviewFlow(request->result());
    // No wait here: the refusal must already be complete when the launch returns.
    ASSERT_TRUE(again->isDone());
    EXPECT_EQ(again->error(), ReviewErrorCode::InvalidRequest);
    EXPECT_EQ(service.dialogsShown(), 1);
}

TEST(LocalReviewService, ToldToFailFailsTheNextRequestsOnly) {
    LocalReviewService service;
    service.SetRequestDelay(0.0f);
    service.FailNextRequests(ReviewErrorCode::ErrorRequestingFlow, 1);
    auto manager = service.CreateManager();
    auto failed = manager->RequestReviewFlow();
    // Made before the first request is awaited; the single failure must go to the earlier of the
    // two.
    auto fine = manager->RequestReviewFlow();
    ASSERT_TRUE(WaitDone(*failed));
    ASSERT_TRUE(WaitDone(*fine));
    EXPECT_EQ(failed->error(), ReviewErrorCode::ErrorRequestingFlow);
    EXPECT_STREQ(ToString(failed->error()), "ErrorRequestingFlow");
    EXPECT_EQ(fine->error(), ReviewErrorCode::NoError);

    service.SetPermanentFailure(ReviewErrorCode::StoreNotFound);
    auto down = manager->RequestReviewFlow();
    ASSERT_TRUE(WaitDone(*down));
    EXPECT_EQ(down->error(), ReviewErrorCode::StoreNotFound);
}
