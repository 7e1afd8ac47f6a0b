/*
 * Keeps the process-wide ad agents and routes each Agent() call to one of them. The
 * platformUnsupported switch decides which, and the chosen agent is built on first request. Events
 * live apart from the agents, so subscriptions survive an agent's replacement and end only when
 * cleared.
 */
#include "platform/ads/AdMediation.h"

#include "engine/core/Debug.h"
#include "platform/ads/LocalAdNetwork.h"

namespace platform {

namespace {
struct MediationState {
    std::unique_ptr<AdMediationAgent> network;
    std::unique_ptr<AdMediationAgent> unsupported;
    AdMediation::AgentFactory unsupportedFactory;
    bool platformUnsupported = false;
};
MediationState& State() {
    static MediationState state;
    return state;
}
}  // namespace

// Clears event by event, so an event added to the struct needs its own line here or its
// subscribers outlive Shutdown.
void AdMediationEvents::ClearAll() {
    OnSdkInitializationCompleted.Clear();
    OnImpressionSuccess.Clear();
    OnInterstitialAdReady.Clear();
    OnInterstitialAdLoadFailed.Clear();
    OnInterstitialAdShowSucceeded.Clear();
    OnInterstitialAdShowFailed.Clear();
    OnInterstitialAdClicked.Clear();
    OnInterstitialAdOpened.Clear();
    OnInterstitialAdClosed.Clear();
    OnRewardedVideoAdOpened.Clear();
    OnRewardedVideoAdClicked.Clear();
    OnRewardedVideoAdClosed.Clear();
    OnRewardedVideoAvailabilityChanged.Clear();
    OnRewardedVideoAdStarted.Clear();
    OnRewardedVideoAdEnded.Clear();
    OnRewardedVideoAdRewarded.Clear();
    OnRewardedVideoAdShowFailed.Clear();
    OnBannerAdLoaded.Clear();
    OnBannerAdLoadFailed.Clear();
    OnBannerAdClicked.Clear();
}

AdMediationEvents& AdMediation::Events() {
    // Never destroyed: service threads may still raise while statics go away.
    static AdMediationEvents* events = new AdMediationEvents();
    return *events;
}

AdMediationAgent& AdMediation::Agent() {
    MediationState& s = State();
    if (s.platformUnsupported) {
        if (!s.unsupported) {
            // The factory is consulted only while no such agent exists, so one set later has no
            // effect until Shutdown drops the agent. A missing factory, or one that returns null,
            // leads to the built-in agent.
            if (s.unsupportedFactory) s.unsupported = s.unsupportedFactory();
            if (!s.unsupported) s.unsupported = std::make_unique<UnsupportedPlatformAgent>();
        }
        return *s.unsupported;
    }
    if (!s.network) s.network = std::make_unique<LocalAdNetwork>();
    return *s.network;
}

void AdMediation::SetUnsupportedPlatform() { State().platformUnsupported = true; }

bool AdMediation::IsPlatformUnsupported() { return State().platformUnsupported; }

void AdMediation::SetUnsupportedPlatformAgentFactory(AgentFactory factory) {
    State().unsupportedFactory = std::move(factory);
}

// The previous agent is destroyed here, which invalidates references obtained from Agent().
// Passing null makes the next network request build a LocalAdNetwork.
void AdMediation::SetNetworkAgent(std::unique_ptr<AdMediationAgent> agent) { State().network = std::move(agent); }

// The registered factory is kept, so it serves again if the platform is marked unsupported later.
void AdMediation::Shutdown() {
    MediationState& s = State();
    s.network.reset();  // joins the network's service thread before subscribers go
    s.unsupported.reset();
    s.platformUnsupported = false;
    Events().ClearAll();
}

void UnsupportedPlatformAgent::Init(const std::string&, const std::vector<std::string>&) {
    engine::Debug::LogWarning("[ADS] this platform is not supported by the ad network and no simulated ads are "
                              "registered: no ads will be shown");
}

}  // namespace platform
