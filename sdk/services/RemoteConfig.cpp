/*
 * Keeps the settings blocks in step with the remote values. Awake loads the blocks and listens for
 * pushes, Start runs their Init, and FetchAndActivateRoutine is entered from initialisation, from
 * a return to the foreground and from a STALE push. It runs one fetch at a time through FetchOnce
 * and FetchCompletionRoutine, and a successful activation ends in ActivationStep, which reruns
 * Setup on the blocks. Service completions write only to shared flags and Outcome objects, while
 * queued work finds the component through m_self.
 */
#include "sdk/services/RemoteConfig.h"

#include "engine/core/Debug.h"
#include "platform/remoteconfig/HostedServices.h"
#include "sdk/core/EventSystem.h"
#include "sdk/core/MainThreadQueue.h"
#include "sdk/core/Utility.h"
#include "sdk/services/Analytics.h"
#include "sdk/services/MessagingConsts.h"
#include "sdk/services/RemoteSettingsRegistry.h"

#include <exception>

namespace Ostrel::Fire {
namespace {

platform::RemoteConfigService* Service() { return RemoteSettingsBase::service(); }

void RaiseFetchComplete() { Core::EventSystem::CallEvent(Core::OstrelEvent::OnRemoteConfigFechComplete); }

}  // namespace

RemoteConfig::DateTime RemoteConfig::Now() { return clock ? clock() : DateTime::Now(); }

void RemoteConfig::Awake() {
    // Stored before the subscription, so a push that arrives at once already finds the component.
    m_self->store(this);
    // Runs on the push thread: it only looks at the message and hands the fetch to
    // the main thread, where the component is looked up again.
    m_messageSubscription = FirebaseMessages::OnMessageReceived.Subscribe(
        [self = m_self](const FirebaseMessage& message) { StartFetchOnStalePush(self, message); });
    AssignRemoteSettings();
}

void RemoteConfig::Start() {
    for (const auto& block : SettingsScripts)
        if (block) block->Init();
}

void RemoteConfig::OnDestroy() {
    // A task already in the queue still shares m_self; after the store below it finds null instead
    // of a destroyed component.
    FirebaseMessages::OnMessageReceived.Unsubscribe(m_messageSubscription);
    m_self->store(nullptr);
}

// A resume before initialisation has finished, or during a fetch, starts nothing.
void RemoteConfig::OnApplicationPause(bool paused) {
    // Back in the foreground: fetch again (the 15-minute rule decides whether it asks).
    if (!paused && isInitialized && !isFetchInProgress()) StartCoroutine(FetchAndActivateRoutine());
}

void RemoteConfig::Init() { StartCoroutine(InitializationRoutine()); }

// Replaces the whole list; this call itself runs no Init or Setup on the new blocks.
void RemoteConfig::AssignRemoteSettings() { SettingsScripts = RemoteSettingsRegistry::LoadAllFromResources(); }

// Empty or unreadable text counts as the smallest date, which makes the elapsed time huge and lets
// the next fetch through.
RemoteConfig::DateTime RemoteConfig::GetLastSuccessfullFetchDate() const {
    if (lastSuccessfullFetchDate.empty()) return DateTime::MinValue();
    return DateTime::ParseBinaryText(lastSuccessfullFetchDate).value_or(DateTime::MinValue());
}

void RemoteConfig::SetLastSuccessedFetchDate() { lastSuccessfullFetchDate = std::to_string(Now().ToBinary()); }

engine::Routine RemoteConfig::InitializationRoutine() {
    co_await ActivateExistingRoutine();
    co_await FetchAndActivateRoutine();
    // Means that the start-up attempt is over, not that it worked: a failed or skipped fetch gets
    // here too.
    isInitialized = true;
}

engine::Routine RemoteConfig::Activate(std::shared_ptr<Outcome> outcome) {
    platform::RemoteConfigService* service = Service();
    // The outcome keeps activated at false, so callers treat a missing service like an activation
    // that changed nothing.
    if (!service) co_return;
    m_flags->activationInProgress = true;
    service->ActivateAsync([outcome, flags = m_flags](bool activated) {
        outcome->activated = activated;
        // Set after activated, because the polling routine may read the answer as soon as it sees
        // done.
        outcome->done = true;
        flags->activationResult = activated;
        flags->activationInProgress = false;
    });
    while (!outcome->done) co_await engine::WaitForSeconds{kPollSeconds};
}

engine::Routine RemoteConfig::ActivateExistingRoutine() {
    // Without a recorded fetch date there is nothing to activate, and initialisation goes straight
    // on to the fetch.
    if (!FetchExist()) co_return;
    auto outcome = std::make_shared<Outcome>();
    co_await Activate(outcome);
    if (outcome->activated) {
        ActivationStep();
        RaiseFetchComplete();  // and once more from the queue, by ActivationStep
    }
}

engine::Routine RemoteConfig::FetchAndActivateRoutine() {
    if (m_fetchRunning) {
        // The running loop picks this up. Three calls during one fetch still lead to a single
        // further pass.
        m_fetchAgain = true;
        co_return;
    }
    m_fetchRunning = true;
    do {
        // Cleared before the fetch, not after it, or a call made while it runs would be lost.
        m_fetchAgain = false;
        co_await FetchOnce();
    } while (m_fetchAgain);
    m_fetchRunning = false;
}

engine::Routine RemoteConfig::FetchOnce() {
    // Device-local clock against the stored local time; no fetch yet means the smallest time.
    const double elapsed = (Now() - GetLastSuccessfullFetchDate()).TotalSeconds();
    // Strictly more than 15 minutes: 900 s returns here, 901 s goes on. A device clock set back to
    // before the last fetch gives a negative time and returns as well.
    if (!(elapsed > static_cast<double>(GetCacheExpiration().count()))) co_return;
    platform::RemoteConfigService* service = Service();
    if (!service) co_return;
    m_flags->fetchInProgress = true;
    auto fetched = std::make_shared<Outcome>();
    // The callback says only that the request ended; success or failure is read from info()
    // afterwards.
    service->FetchAsync(GetCacheExpiration(), [fetched] { fetched->done = true; });
    while (!fetched->done) co_await engine::WaitForSeconds{kPollSeconds};
    co_await FetchCompletionRoutine();
}

engine::Routine RemoteConfig::FetchCompletionRoutine() {
    // Looked up again, since the service may have gone during the wait.
    platform::RemoteConfigService* service = Service();
    if (!service) {
        // Each way out of this routine has to clear the flag, or isFetchInProgress would stay true
        // and OnApplicationPause would start no more fetches.
        m_flags->fetchInProgress = false;
        co_return;
    }
    const platform::ConfigInfo info = service->info();
    // Failure leaves the fetch date as it was, so the next trigger may ask again without waiting
    // another 15 minutes.
    if (info.lastFetchStatus == platform::LastFetchStatus::Failure) {
        if (info.lastFetchFailureReason == platform::FetchFailureReason::Throttled)
            Analytics::LogEvent("RemoteConfigThrottled");
        m_flags->fetchInProgress = false;
        co_return;
    }
    if (info.lastFetchStatus != platform::LastFetchStatus::Success) {
        m_flags->fetchInProgress = false;
        co_return;
    }
    auto outcome = std::make_shared<Outcome>();
    co_await Activate(outcome);
    // Without an activation the blocks keep their values and no OnRemoteConfigFechComplete
    // follows.
    if (outcome->activated) ActivationStep();
    // The fetch counts as done whether or not it brought anything new.
    Core::MainThreadQueue::Enqueue([self = m_self] {
        if (RemoteConfig* rc = self->load()) rc->SetLastSuccessedFetchDate();
    });
    m_flags->fetchInProgress = false;
}

void RemoteConfig::ActivationStep() {
    for (size_t i = 0; i < SettingsScripts.size(); ++i) {
        // The copied pointer keeps the block alive through its Setup even if the list is replaced
        // meanwhile.
        const auto block = SettingsScripts[i];
        try {
            // A null entry takes the same path as a failing Setup: it is logged and the loop goes
            // on.
            if (!block) throw std::runtime_error("missing settings block at index " + std::to_string(i));
            block->Setup();
        } catch (const std::exception& e) {
            // One broken block never keeps the others from their values.
            // A key a block reads may simply not be configured: detail, not warning.
            Core::Utility::DevDebugLog(std::string("Remote settings Setup stopped: ") + e.what(),
                                       Core::VerbosityLevel::Details, "RemoteConfig");
        }
    }
    Core::MainThreadQueue::Enqueue(&RaiseFetchComplete);
}

void RemoteConfig::OnMessageReceivedHandler(const FirebaseMessage& message) { StartFetchOnStalePush(m_self, message); }

void RemoteConfig::StartFetchOnStalePush(const std::shared_ptr<std::atomic<RemoteConfig*>>& self,
                                         const FirebaseMessage& message) {
    auto it = message.data.find(MessagingConsts::CONFIG_STATE);
    // The match is exact, so "stale" is ignored just like a message without the key.
    if (it == message.data.end() || it->second != MessagingConsts::ConfigState::STALE) return;
    Core::MainThreadQueue::Enqueue([self] {
        // A push during a running fetch only requests another pass, because it goes through the
        // same routine as the other triggers.
        if (RemoteConfig* rc = self->load()) rc->StartCoroutine(rc->FetchAndActivateRoutine());
    });
}

// If two blocks share an ID, the first in the list answers.
std::string RemoteConfig::GetSettingsJson(const std::string& id) {
    for (const auto& block : SettingsScripts)
        if (block && block->ID() == id) return block->GetJson();
    return {};
}

void RemoteConfig::Reflect(engine::TypeBuilder<RemoteConfig>& t) {
    t.Field("isInitialized", &RemoteConfig::isInitialized);
    t.Field("lastSuccessfullFetchDate", &RemoteConfig::lastSuccessfullFetchDate);
    t.Operation("Init", &RemoteConfig::Init);
    t.Operation("AssignRemoteSettings", &RemoteConfig::AssignRemoteSettings);
    t.Operation("GetSettingsJson", &RemoteConfig::GetSettingsJson);
}

}  // namespace Ostrel::Fire
