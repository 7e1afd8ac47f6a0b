#pragma once
// The SQLite event store: one row per event (parameters as a JSON object, in
// the order given), the current user properties and a little metadata.
// Used from the analytics thread only; read-only inspection opens its own
// connection (`sqlite3 analytics.sqlite 'select * from events'` works too).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace platform {

struct AnalyticsRecord {
    enum class Kind { Event, UserProperty };
    Kind kind = Kind::Event;
    std::string name;
    std::string text;  // parameters as JSON for events, the value for user properties
    int64_t timestampMs = 0;
};

struct StoredEvent {
    enum State { Pending = 0, Uploaded = 1, Rejected = 2 };
    int64_t id = 0;
    std::string name;
    std::string paramsJson;
    int64_t timestampMs = 0;
    std::string sessionId;
    int state = Pending;
};

class AnalyticsStore {
public:
    /// Most events kept; the oldest delivered ones go first, then the oldest pending.
    static constexpr int64_t kMaxStoredEvents = 100000;

    explicit AnalyticsStore(std::filesystem::path file);
    ~AnalyticsStore();
    AnalyticsStore(const AnalyticsStore&) = delete;
    AnalyticsStore& operator=(const AnalyticsStore&) = delete;

    /// Opens or creates the database; a corrupt file is moved aside and a fresh
    /// one started (with a warning). False when the file cannot be used now.
    bool Open(std::string* error);
    bool isOpen() const { return m_db != nullptr; }
    void Close();

    /// Stores all records in one transaction; false (nothing stored) on failure.
    bool Write(const std::vector<AnalyticsRecord>& records, const std::string& sessionId, std::string* error);
    std::vector<StoredEvent> PendingEvents(size_t limit);
    int64_t CountPending();
    bool MarkEvents(const std::vector<int64_t>& ids, StoredEvent::State state);
    std::map<std::string, std::string> UserProperties();
    std::optional<std::string> Meta(const std::string& key);
    bool SetMeta(const std::string& key, const std::string& value);

    const std::filesystem::path& file() const { return m_file; }

    /// Every stored event, oldest first, through a separate read-only connection.
    static std::vector<StoredEvent> ReadAll(const std::filesystem::path& file);
    static std::map<std::string, std::string> ReadUserProperties(const std::filesystem::path& file);

private:
    bool OpenOnce(std::string& error, bool& corrupt);
    void Prune();

    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
    int64_t m_writesSincePrune = 0;
};

}  // namespace platform
