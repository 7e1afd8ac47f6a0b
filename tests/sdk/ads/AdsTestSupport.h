/*
 * Lets a test drive the ads code from both ends and read what came out. Requests go in through
 * Advertising and end as text in the scripted network's call list, while SDK events are raised on
 * another thread, wait in the main-thread queue and come out on the event bus, where the fixture
 * logs them. Nothing queued is handled until frames run, so a test raises an event, calls Drain or
 * Seconds, and only then checks. Changes to the config belong before StartAds, which hands it over
 * and runs the start-up.
 */
#pragma once
// A fresh runtime, event bus and data folder per test, a scripted ad network
// whose events the test fires from another thread as the real SDK would, and a
// log of every SDK event raised on the bus.
#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/ads/AdMediation.h"
#include "sdk/ads/Advertising.h"
#include "sdk/core/EventSystem.h"
#include "sdk/core/GameConfig.h"
#include "sdk/core/MainThreadQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace adstest {

using namespace Ostrel;

/// Stands in for the ad network: records what it is asked and answers from flags.
class ScriptedAdNetwork final : public platform::AdMediationAgent {
public:
    // Calls are kept as text and the tests compare whole strings, so a change to the wording or
    // the brackets here breaks their expectations.
    void SetConsent(bool c) override { Record(std::string("SetConsent(") + (c ? "true" : "false") + ")"); }
    void SetMetaData(const std::string& k, const std::string& v) override { Record("SetMetaData(" + k + "=" + v + ")"); }
    void Init(const std::string& key, const std::vector<std::string>& units) override {
        std::string joined;
        // The comma goes before each unit except the first: key k with units a and b is recorded
        // as "Init(k:a,b)", and no units give "Init(k:)".
        for (const auto& u : units) joined += (joined.empty() ? "" : ",") + u;
        Record("Init(" + key + ":" + joined + ")");
    }
    void OnApplicationPause(bool p) override { Record(std::string("Pause(") + (p ? "true" : "false") + ")"); }
    void LoadInterstitial() override { Record("LoadInterstitial"); }
    void ShowInterstitial() override { Record("ShowInterstitial"); }
    // The two questions are answered without being recorded, so however often the controller asks,
    // the call list holds requests only.
    bool IsInterstitialReady() override { return interstitialReady; }
    void ShowRewardedVideo() override { Record("ShowRewardedVideo"); }
    bool IsRewardedVideoAvailable() override { return rewardedAvailable; }
    // The size is ignored and the position is written as its number, for example "LoadBanner(2)".
    void LoadBanner(const platform::AdBannerSize&, platform::AdBannerPosition p) override {
        Record("LoadBanner(" + std::to_string(static_cast<int>(p)) + ")");
    }
    void DisplayBanner() override { Record("DisplayBanner"); }
    void HideBanner() override { Record("HideBanner"); }
    void DestroyBanner() override { Record("DestroyBanner"); }

    // Returns a copy made under the lock, so the caller can compare it while other calls are being
    // recorded.
    std::vector<std::string> Calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // Matches the whole text: "LoadBanner" does not count "LoadBanner(1)".
    int Count(const std::string& call) {
        auto c = Calls();
        return static_cast<int>(std::count(c.begin(), c.end(), call));
    }
    void ClearCalls() {
        std::lock_guard lock(m_mutex);
        m_calls.clear();
    }

    // No call or event changes these, and ClearCalls leaves them alone; a test sets them itself
    // whenever the network's answer should change.
    bool interstitialReady = false;
    bool rewardedAvailable = false;

private:
    void Record(std::string call) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

/// Runs `raise` on a thread of its own, as the SDK delivers its events.
inline void FromSdkThread(const std::function<void()>& raise) {
    // The join means that every handler has run on the foreign thread before this returns, while
    // the work it queued still waits for a frame. An exception that leaves the function would end
    // the whole program, as nothing catches it on that thread.
    std::thread thread(raise);
    thread.join();
}

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Goes before the lists are cleared, so listeners left from an earlier test are gone and
        // anything reported during the reset is wiped with the rest.
        ResetAll();
        busEvents.clear();
        withRecord.clear();
        rewards.clear();
        availability.clear();
        impressions.clear();
        lastFailure.reset();
        config = Core::GameConfig{};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id, suite and test name make the folder unique, so tests running in parallel do
        // not share saved data. A leftover folder of the same name is removed first.
        dataDir = std::filesystem::temp_directory_path() /
                  ("saltmarrow-ads-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dataDir);
        engine::DataFolder::SetDataDir(dataDir);
        config.ironsource_id_android = "test-app-key";
        auto agent = std::make_unique<ScriptedAdNetwork>();
        // The plain pointer is taken before ownership moves to the mediation layer. It is for use
        // during the test only, since ResetAll shuts that layer down.
        network = agent.get();
        platform::AdMediation::SetNetworkAgent(std::move(agent));
        // Done before a test can call StartAds, so events raised during start-up are in the log
        // too.
        ListenToBus();
    }
    void TearDown() override {
        ResetAll();
        // The preferences are closed and the data folder is unset before the files are deleted, so
        // that nothing holds or rewrites them. The error code keeps a failed removal from
        // throwing.
        engine::PlayerPrefs::Close();
        engine::DataFolder::SetDataDir({});
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    // Runs before and after each test, so neither depends on the other having cleaned up. The ads
    // manager goes first, while the services it uses still exist. The queue is cleared after the
    // runtime, so hand-overs added while objects are torn down are dropped as well.
    static void ResetAll() {
        Ads::Advertising::ResetForRestart();
        platform::AdMediation::Shutdown();
        engine::FrameLoop::ResetRuntime();
        Core::MainThreadQueue::ClearForTests();
        Core::EventSystem::Reset();
        Core::GameConfig::ResetInstance();
    }

    /// Creates the ads manager with `config` and runs its start-up.
    Ads::Advertising* StartAds() {
        // Must come before the component is created, because its start-up, run by the tick below,
        // reads the installed config.
        Core::GameConfig::SetInstance(config);
        auto* ads = engine::GameObject::Create("Advertising")->AddComponent<Ads::Advertising>();
        engine::FrameLoop::Tick();
        return ads;
    }
    /// Runs frames until every queued hand-over has run.
    void Drain(int maxFrames = 100) {
        // Stops as soon as the queue is empty, and after maxFrames at the latest, so work that
        // keeps queuing more cannot hang a test. Timers are not waited for: with an empty queue no
        // frame runs at all, and Seconds is needed instead.
        for (int i = 0; i < maxFrames && Core::MainThreadQueue::PendingCount() > 0; ++i) engine::FrameLoop::Tick();
    }
    void Frames(int n) { engine::FrameLoop::Step(n); }
    /// Runs frames for `seconds` of the virtual clock (1/60 s a frame).
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    // --- the bus ---
    void ListenToBus() {
        for (int32_t v = 0; v < Core::kOstrelEventValueCount; ++v) {
            auto event = static_cast<Core::OstrelEvent>(v);
            std::string name(Core::OstrelEventName(event));
            // Values without a name are skipped. The search is tied to position 0, so it drops
            // names that begin with "Advertising" and keeps the reports, which begin with
            // "OnAdvertising".
            if (name.empty() || name.rfind("Advertising", 0) == 0) continue;  // leave the requests to the binding
            Core::EventSystem::RegisterEventListener(
                event, Core::EventCallback::Bind(this, name, [this, name](const Core::EventArgs* args) {
                    busEvents.push_back(name);
                    // Each cast gives null when the record is of another kind, so an event fills
                    // only the list it belongs to. lastFailure keeps just the latest failure.
                    if (auto* f = Core::EventArgsAs<Core::OnAdFailedEventArgs>(args))
                        lastFailure = std::make_pair(f->errorCode, f->errorMessage);
                    if (auto* r = Core::EventArgsAs<Core::OnAdRewVidRewardedEventArgs>(args)) rewards.push_back(r->reward);
                    if (auto* i = Core::EventArgsAs<Core::OnImpressionSuccessEventArgs>(args)) impressions.push_back(*i);
                    if (auto* a = Core::EventArgsAs<Core::OnAdRewardedVidAvailabChangeEventArgs>(args))
                        availability.push_back(a->availability);
                    // Added for every event, so entry i belongs to entry i of busEvents. The lists
                    // of rewards, availability and impressions grow only with their own records
                    // and do not line up.
                    withRecord.push_back(args != nullptr);
                }));
        }
    }
    int BusCount(const std::string& name) const {
        return static_cast<int>(std::count(busEvents.begin(), busEvents.end(), name));
    }
    std::vector<std::string> BusSince(size_t from) const {
        // The clamp also covers callers that pass size() - 2. With one event logged this wraps
        // round to a huge number, is cut back to 1 and gives an empty list instead of a range
        // outside the log.
        return {busEvents.begin() + static_cast<long>(std::min(from, busEvents.size())), busEvents.end()};
    }

    std::filesystem::path dataDir;
    Core::GameConfig config;
    ScriptedAdNetwork* network = nullptr;
    std::vector<std::string> busEvents;
    std::vector<bool> withRecord;
    std::vector<bool> rewards;
    std::vector<bool> availability;
    std::vector<Core::OnImpressionSuccessEventArgs> impressions;
    std::optional<std::pair<int, std::string>> lastFailure;
};

}  // namespace adstest
