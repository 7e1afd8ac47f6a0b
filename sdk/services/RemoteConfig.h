#pragma once
// Fetches and activates remote values, then has every settings block reread
// them. Lives on the service object; its routines poll flags that the
// service's completions set from their own thread, every 0.2 s of game time.
#include "engine/core/Component.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/core/Coroutine.h"
#include "platform/app/ServiceEvent.h"
#include "sdk/core/DateTime.h"
#include "sdk/services/FirebaseMessages.h"
#include "sdk/services/RemoteSettingsBase.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Ostrel::Fire {

class RemoteConfig : public engine::Component {
public:
    using DateTime = Core::Utilities::DateTime;

    static constexpr float kPollSeconds = 0.2f;

    /// The device-local clock the fetch dates use; tests move it.
    inline static std::function<DateTime()> clock;

    std::vector<std::shared_ptr<RemoteSettingsBase>> SettingsScripts;
    bool isInitialized = false;
    std::string lastSuccessfullFetchDate;  // packed binary date as decimal text; this run only

    bool isFetchInProgress() const { return m_flags->fetchInProgress.load(); }
    bool isActivationInProgress() const { return m_flags->activationInProgress.load(); }
    bool activationResult() const { return m_flags->activationResult.load(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    /// Starts the initialisation routine.
    void Init();
    void AssignRemoteSettings();
    static std::chrono::seconds GetCacheExpiration() { return std::chrono::minutes(15); }
    bool FetchExist() const { return !lastSuccessfullFetchDate.empty(); }
    DateTime GetLastSuccessfullFetchDate() const;
    void SetLastSuccessedFetchDate();

    engine::Routine InitializationRoutine();
    engine::Routine ActivateExistingRoutine();
    /// Fetches and activates unless a fetch is running; a call during a fetch has
    /// one more fetch made after it (the 15-minute rule still decides whether it asks).
    engine::Routine FetchAndActivateRoutine();
    /// Setup of every block (errors of one do not stop the others), then
    /// OnRemoteConfigFechComplete through the main-thread queue.
    void ActivationStep();

    /// A "STALE" configuration push starts a fetch on the main thread (any thread may call).
    void OnMessageReceivedHandler(const FirebaseMessage& message);

    /// A block by its key, as JSON (automation, tools); empty when there is none.
    std::string GetSettingsJson(const std::string& id);

    static void Reflect(engine::TypeBuilder<RemoteConfig>& t);

private:
    // Written by the service's completions, which may outlive this component.
    struct Flags {
        std::atomic<bool> fetchInProgress{false};
        std::atomic<bool> activationInProgress{false};
        std::atomic<bool> activationResult{false};
    };

    // What one fetch or activation request reports; each request has its own, so a
    // second request can never overwrite the first one's answer.
    struct Outcome {
        std::atomic<bool> done{false};
        std::atomic<bool> activated{false};
    };

    static DateTime Now();
    engine::Routine FetchOnce();
    engine::Routine FetchCompletionRoutine();
    static void StartFetchOnStalePush(const std::shared_ptr<std::atomic<RemoteConfig*>>& self,
                                      const FirebaseMessage& message);
    /// Activates the fetched values; the answer is left in `outcome`.
    engine::Routine Activate(std::shared_ptr<Outcome> outcome);

    std::shared_ptr<Flags> m_flags = std::make_shared<Flags>();
    bool m_fetchRunning = false;  // main thread only
    bool m_fetchAgain = false;    // a trigger arrived while the fetch ran
    platform::SubscriptionId m_messageSubscription = 0;
    // Guards the queued fetch start of a push against this component's destruction.
    std::shared_ptr<std::atomic<RemoteConfig*>> m_self = std::make_shared<std::atomic<RemoteConfig*>>(nullptr);
};

}  // namespace Ostrel::Fire
