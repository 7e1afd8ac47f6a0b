// The rewarded-video controller: availability, the time limit, and the merge
// of the SDK's rewarded and closed reports into one ordered outcome.
#include "AdsTestSupport.h"

#include "sdk/ads/AdRewardedVideo.h"

using namespace adstest;
using Ostrel::Ads::AdBoolCallback;
using Ostrel::Ads::AdAction;
using Ostrel::Ads::Advertising;

namespace {
// Gives the platform's own event object by reference, so what the tests raise reaches the handlers
// that the controller registered.
auto& Sdk() { return platform::AdMediation::Events(); }

class RewardedTest : public AdsTest {
protected:
    // The base set-up must come first, since it creates the network and the config that StartAds
    // uses. The callbacks are added after start-up, so outcome holds nothing from before the
    // test's own steps.
    void SetUp() override {
        AdsTest::SetUp();
        StartAds();
        network->rewardedAvailable = true;
        Advertising::AddVideoRewardCallback(AdBoolCallback::Bind(this, "reward", [this](bool r) {
            outcome.push_back(r ? "reward:true" : "reward:false");
            turns.push_back(engine::Time::frameCount());
        }));
        Advertising::AddVideoClosedCallback(AdAction::Bind(this, "closed", [this] {
            outcome.push_back("closed");
            turns.push_back(engine::Time::frameCount());
        }));
        Advertising::AddVideoAvailableCallback(AdBoolCallback::Bind(this, "available", [this](bool a) {
            outcome.push_back(a ? "available:true" : "available:false");
        }));
    }
    std::vector<std::string> outcome;
    // The frame numbers of reward and closed calls only. Availability calls add to outcome but not
    // here, so the two lists do not share indexes once such a call has come.
    std::vector<int> turns;
};

TEST_F(RewardedTest, RewardedThenClosedGivesOneRewardThenTheClose) {
    network->rewardedAvailable = false;  // no next video yet
    Advertising::ShowRewardedVideo();    // refused: the SDK has none
    EXPECT_EQ(network->Count("ShowRewardedVideo"), 0);
    network->rewardedAvailable = true;
    Advertising::ShowRewardedVideo();
    EXPECT_EQ(BusCount("OnAdvertisingRewardedVideoShow"), 1);
    // Switched off again after the show, because a video still available at the close would add
    // "available:true" to the outcome.
    network->rewardedAvailable = false;
    FromSdkThread([] {
        Sdk().OnRewardedVideoAdRewarded.Raise({"DefaultRewardedVideo", "Virtual Item", 1});
        Sdk().OnRewardedVideoAdClosed.Raise();
    });
    Seconds(0.5f);
    EXPECT_EQ(outcome, (std::vector<std::string>{"reward:true", "closed"}));
    ASSERT_EQ(turns.size(), 2u);
    // The reward runs in one frame and the close in the next, so whatever the reward callback does
    // is finished a full frame before the close is heard.
    EXPECT_EQ(turns[1], turns[0] + 1) << "two successive queue turns";
    EXPECT_EQ(rewards, std::vector<bool>{true});
    EXPECT_EQ(BusCount("OnAdvertisingRewardedVideoClosed"), 1);
}

TEST_F(RewardedTest, ClosedThenRewardedInsideTheWaitIsTheSame) {
    network->rewardedAvailable = false;
    Advertising::ShowRewardedVideo();
    FromSdkThread([] { Sdk().OnRewardedVideoAdClosed.Raise(); });
    // One tick is enough to take the closed report from the queue but not to end the wait for a
    // reward. The reward raised next therefore falls inside it and comes out before the close.
    engine::FrameLoop::Tick();  // the closed report is handled, the wait starts
    FromSdkThread([] { Sdk().OnRewardedVideoAdRewarded.Raise({"DefaultRewardedVideo", "Virtual Item", 1}); });
    Seconds(0.5f);
    EXPECT_EQ(outcome, (std::vector<std::string>{"reward:true", "closed"}));
}

TEST_F(RewardedTest, SkippedVideoReportsNoReward) {
    network->rewardedAvailable = false;
    Advertising::ShowRewardedVideo();
    FromSdkThread([] { Sdk().OnRewardedVideoAdClosed.Raise(); });
    Seconds(0.5f);
    // A close without a reward still gives a reward call, with false, ahead of the closed call.
    // Listeners can settle the result there and need not guess from a missing call.
    EXPECT_EQ(outcome, (std::vector<std::string>{"reward:false", "closed"}));
    EXPECT_EQ(rewards, std::vector<bool>{false});
}

TEST_F(RewardedTest, LateRewardGivesASecondOutcome) {
    network->rewardedAvailable = false;
    Advertising::ShowRewardedVideo();
    FromSdkThread([] { Sdk().OnRewardedVideoAdClosed.Raise(); });
    // After 0.3 s the wait is over and the outcome without a reward has gone out.
    Seconds(0.3f);
    FromSdkThread([] { Sdk().OnRewardedVideoAdRewarded.Raise({"DefaultRewardedVideo", "Virtual Item", 1}); });
    Seconds(0.3f);
    // A later reward cannot take back the first outcome, so a second complete pair follows.
    // Listeners must be ready for true after false, and for two closes from one video.
    EXPECT_EQ(outcome, (std::vector<std::string>{"reward:false", "closed", "reward:true", "closed"}));
}

TEST_F(RewardedTest, NextVideoAlreadyThereIsAnnouncedAgainAfterTheClose) {
    Advertising::ShowRewardedVideo();
    FromSdkThread([] { Sdk().OnRewardedVideoAdClosed.Raise(); });
    Seconds(0.5f);
    // rewardedAvailable is still true from the set-up and the SDK raises no change event here. The
    // controller asks by itself after the close and announces the next video last.
    EXPECT_EQ(outcome, (std::vector<std::string>{"reward:false", "closed", "available:true"}));
    EXPECT_EQ(availability, std::vector<bool>{true});
}

TEST_F(RewardedTest, AvailabilityChangesReachCallbacksAndBus) {
    // Both changes are raised before a frame runs, and both must arrive in order; they are not
    // merged into the final state.
    FromSdkThread([] {
        Sdk().OnRewardedVideoAvailabilityChanged.Raise(false);
        Sdk().OnRewardedVideoAvailabilityChanged.Raise(true);
    });
    Drain();
    EXPECT_EQ(outcome, (std::vector<std::string>{"available:false", "available:true"}));
    EXPECT_EQ(availability, (std::vector<bool>{false, true}));
}

TEST_F(RewardedTest, FailedShowReportsNoRewardAndNoClose) {
    Advertising::ShowRewardedVideo();
    size_t mark = busEvents.size();
    FromSdkThread([] { Sdk().OnRewardedVideoAdShowFailed.Raise({509, "Rewarded Video - No ads to show"}); });
    Seconds(0.5f);
    // The failure counts as no reward, but no closed call follows. Nor is the next video
    // announced, although the network still has one.
    EXPECT_EQ(outcome, std::vector<std::string>{"reward:false"});
    // On the bus the reward result comes before the failure itself, so a listener to the reward
    // hears false before it can know that the show failed.
    EXPECT_EQ(BusSince(mark), (std::vector<std::string>{"OnAdvertisingRewardedVideoRewarded",
                                                        "OnAdvertisingRewardedVideoShowFailed"}));
    ASSERT_TRUE(lastFailure);
    EXPECT_EQ(lastFailure->first, 509);
}

TEST_F(RewardedTest, TimeLimitAppliesOnlyToTheQuery) {
    Seconds(1.0f);  // a show at game time 0 would count as none
    EXPECT_TRUE(Advertising::IsRewardedVideoReady(false));
    Advertising::ShowRewardedVideo();
    EXPECT_FALSE(Advertising::IsRewardedVideoReady(false));
    EXPECT_TRUE(Advertising::IsRewardedVideoReady(true));
    // 29.5 s after the show the 30 s limit still holds, and one more second makes 30.5 s. The two
    // checks lie half a second either side of the limit.
    Seconds(29.5f);
    EXPECT_FALSE(Advertising::IsRewardedVideoReady(false));
    Seconds(1.0f);
    EXPECT_TRUE(Advertising::IsRewardedVideoReady(false));
    network->rewardedAvailable = false;
    // The argument true skips the time limit but not the question to the network. The flag alone
    // changes the answer, with no event raised, unlike for interstitials.
    EXPECT_FALSE(Advertising::IsRewardedVideoReady(true));
}

TEST_F(RewardedTest, PlainSdkEventsAreForwarded) {
    Advertising::ShowRewardedVideo();
    // Taken after the show so that its own report is left out; each of the four events below must
    // then give exactly one bus report, in the order raised.
    size_t mark = busEvents.size();
    FromSdkThread([] {
        Sdk().OnRewardedVideoAdOpened.Raise();
        Sdk().OnRewardedVideoAdStarted.Raise();
        Sdk().OnRewardedVideoAdClicked.Raise({"DefaultRewardedVideo", "Virtual Item", 1});
        Sdk().OnRewardedVideoAdEnded.Raise();
    });
    Drain();
    EXPECT_EQ(BusSince(mark), (std::vector<std::string>{"OnAdvertisingRewardedVideoOpened",
                                                        "OnAdvertisingRewardedVideoStarted",
                                                        "OnAdvertisingRewardedVideoClicked",
                                                        "OnAdvertisingRewardedVideoEnded"}));
}

}  // namespace
