#pragma once
// The menu fixture with what the economy talks to: the shipped ads manager on
// the simulated ads, and the analytics layer writing to a real event store in
// the test's data folder. Every static the economy keeps between frames (ad
// switches, the free-game clock, the analytics gates and limits) starts from
// its program-start value.
#include "MenuTestScene.h"

#include "game/ads/AdvertisingSettings.h"

#include "platform/analytics/AnalyticsClient.h"
#include "platform/analytics/AnalyticsStore.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace menutest {

class EconomyScene : public MenuScene {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The ads manager from its prefab, started on the simulated ads; from then on
    /// `interstitialsShown` and `videosShown` count what the ads manager put on screen.
    void StartAds();
    /// Runs frames until the main-thread queue is empty (the loggers hand their events over through it).
    void DrainQueue();
    /// The events in the store named so (all when empty), oldest first, once the queue and writer caught up.
    std::vector<platform::StoredEvent> StoredEvents(const std::string& name = "");
    /// The simulated rewarded video on screen, or null.
    static engine::GameObject* ShownVideo();
    /// Lets the simulated video play to its end (or not), closes it, and runs frames
    /// until its outcome has reached the reward callbacks.
    void FinishVideo(bool toTheEnd);
    /// Closes the simulated interstitial on screen, as the player does; false when none is showing.
    static bool CloseInterstitial();
    /// A block of the ad switches, installed as the one the game reads.
    static saltmarrow::AdvertisingSettings& Switches();

    std::filesystem::path analyticsDatabase;
    std::unique_ptr<platform::AnalyticsClient> analytics;
    int interstitialsShown = 0;
    int videosShown = 0;
};

}  // namespace menutest
