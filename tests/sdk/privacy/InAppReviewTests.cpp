// The review prompt over the local store-review service.
#include "PrivacyTestSupport.h"

#include "engine/core/Find.h"
#include "engine/ui/Button.h"
#include "platform/review/LocalReviewService.h"
#include "platform/review/RatingDialog.h"
#include "sdk/privacy/InAppReviewManager.h"

#include <chrono>
#include <thread>

using Ostrel::Core::InAppReview::InAppReviewManager;

namespace {
// Stands in for the on-screen dialog: Show reports five stars before it returns, so no UI object
// has to be found or pressed.
class AnsweringDialog final : public platform::RatingDialogPresenter {
public:
    void Show(const std::string&, std::function<void(int)> done) override { done(5); }
};

class ReviewTest : public PrivacyTest {
protected:
    // The base SetUp runs first because it resets the runtime. The raw pointer is taken before the
    // move, since Review then owns the service; it must not be used once TearDown has cleared that
    // service.
    void SetUp() override {
        PrivacyTest::SetUp();
        auto service = std::make_unique<platform::LocalReviewService>();
        service->SetRequestDelay(0.0f);
        review = service.get();
        platform::Review::SetService(std::move(service));
    }
    // Instance is static and would carry an initialised manager into the next test, so it is reset
    // before the runtime it belongs to. The service goes last, after the scene objects that might
    // use it.
    void TearDown() override {
        InAppReviewManager::Instance.Reset();
        PrivacyTest::TearDown();
        platform::Review::SetService(nullptr);
    }
    /// Frames until `done`, giving the service thread time to answer.
    bool RunUntil(const std::function<bool()>& done) {
        // Gives up after 300 frames with a sleep of 1 ms between them, so about a third of a
        // second at least. With a condition that is always false it serves as a plain wait, used
        // below to show that nothing further happens.
        for (int i = 0; i < 300; ++i) {
            engine::FrameLoop::Tick();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Counts by object name as well as type, so a manager on an object with another name is left
    // out.
    int RateManagers() {
        int n = 0;
        for (auto* m : engine::FindObjectsOfType<InAppReviewManager>())
            if (m->gameObject()->name() == "RateManager") ++n;
        return n;
    }
    platform::LocalReviewService* review = nullptr;
};

// Without Init there is no manager to run the request, so Rate must not create one, show a dialog
// or report an error. The full wait gives a late callback time to appear.
TEST_F(ReviewTest, RateBeforeInitDoesNothing) {
    int calls = 0;
    InAppReviewManager::Rate([&](const std::string&) { ++calls; });
    review->FailNextRequests(platform::ReviewErrorCode::ErrorRequestingFlow);
    EXPECT_FALSE(RunUntil([] { return false; }));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(review->dialogsShown(), 0);
    EXPECT_EQ(RateManagers(), 0);
}

// The second Init must find the first manager and leave it as the sole one.
TEST_F(ReviewTest, InitTwiceMakesOneManager) {
    InAppReviewManager::Init();
    InAppReviewManager::Init();
    engine::FrameLoop::Tick();
    EXPECT_EQ(RateManagers(), 1);
}

TEST_F(ReviewTest, FailedRequestCallsBackOnceWithTheErrorName) {
    InAppReviewManager::Init();
    review->FailNextRequests(platform::ReviewErrorCode::ErrorRequestingFlow);
    std::vector<std::string> errors;
    InAppReviewManager::Rate([&](const std::string& e) { errors.push_back(e); });
    ASSERT_TRUE(RunUntil([&] { return !errors.empty(); }));
    // Keeps running after the first error so that a repeated callback would add a second entry and
    // fail the comparison.
    RunUntil([] { return false; });
    EXPECT_EQ(errors, std::vector<std::string>{"ErrorRequestingFlow"});
    EXPECT_EQ(review->dialogsShown(), 0);
}

// The callback reports errors, not completion: a rating of 5 arrives and the callback is still
// never called.
TEST_F(ReviewTest, SuccessfulRequestShowsTheDialogAndStaysSilent) {
    review->SetPresenter(std::make_unique<AnsweringDialog>());
    InAppReviewManager::Init();
    int calls = 0;
    InAppReviewManager::Rate([&](const std::string&) { ++calls; });
    ASSERT_TRUE(RunUntil([&] { return review->lastRating() == 5; }));
    RunUntil([] { return false; });
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(review->dialogsShown(), 1);
}

TEST_F(ReviewTest, TheRatingDialogIsAnsweredByItsButtons) {
    InAppReviewManager::Init();
    // A null callback is accepted when the caller does not care about errors.
    InAppReviewManager::Rate(nullptr);
    platform::RatingDialog* dialog = nullptr;
    // The predicate stores what it finds, so dialog is set as soon as the dialog appears in the
    // scene.
    ASSERT_TRUE(RunUntil([&] { return (dialog = engine::FindObjectOfType<platform::RatingDialog>()) != nullptr; }));
    EXPECT_FALSE(dialog->submitButton->interactable()) << "no stars chosen yet";
    // Index 3 is the fourth star, which is why the rating read at the end is 4.
    dialog->starButtons[3]->Press();
    EXPECT_TRUE(dialog->submitButton->interactable());
    dialog->submitButton->Press();
    ASSERT_TRUE(RunUntil([] { return engine::FindObjectOfType<platform::RatingDialog>() == nullptr; }));
    EXPECT_EQ(review->lastRating(), 4);
}

}  // namespace
