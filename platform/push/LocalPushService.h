#pragma once
// Push messages on one machine: a message is a JSON file dropped into the
// inbox folder ("<data>/push/inbox"); the running game watches it, delivers
// each message once, in the order posted, and removes it. Unreadable files are
// moved to "<data>/push/rejected". The token and the topic subscriptions are
// kept in the same folder, so they survive restarts like a real registration.
#include "platform/app/ServiceThread.h"
#include "platform/push/PushService.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>

namespace platform {

class LocalPushService : public PushService {
public:
    explicit LocalPushService(std::filesystem::path folder, double pollIntervalSeconds = 0.2);
    ~LocalPushService() override;

    void SubscribeAsync(const std::string& topic, Done done = {}) override;
    void UnsubscribeAsync(const std::string& topic, Done done = {}) override;
    bool IsSubscribed(const std::string& topic) const override;
    std::string token() const override;
    bool CheckAvailable(std::string* why) const override;

    /// Looks at the inbox now instead of at the next poll, and waits for it (tests).
    void PollNow();
    const std::filesystem::path& folder() const { return m_folder; }
    std::filesystem::path inbox() const { return InboxOf(m_folder); }

    static std::filesystem::path InboxOf(const std::filesystem::path& folder) { return folder / "inbox"; }
    /// Writes `message` into the inbox of `folder` (atomically, so a watcher never
    /// reads half of it). Fills in the id and time when empty. A `token` sends it
    /// to that device only. Returns the file, empty on failure.
    static std::filesystem::path Post(const std::filesystem::path& folder, PushMessage message, std::string* error,
                                      const std::string& token = "");
    /// The push folder inside the data folder.
    static std::filesystem::path DefaultFolder();

private:
    void Poll();
    void SchedulePoll();
    void Deliver(const std::filesystem::path& file);
    void SaveTopics();

    std::filesystem::path m_folder;
    double m_pollInterval;
    std::string m_token;
    mutable std::mutex m_mutex;
    std::set<std::string> m_topics;
    bool m_tokenDelivered = false;  // service thread only
    bool m_reportedFolderError = false;
    std::atomic<bool> m_stopping{false};
    ServiceThread m_thread{"push"};  // last: stops before the state above goes
};

}  // namespace platform
