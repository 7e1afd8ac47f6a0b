/*
 * Keeps analytics events, user properties and metadata in one SQLite file. Open must succeed
 * before the instance methods can reach the data; while the store is closed they return false,
 * zero or an empty result. Write appends events as pending, PendingEvents hands them out in id
 * order, and MarkEvents records what became of them. Corruption found during a write closes the
 * connection, so that the next Open can set the file aside and begin again. The static readers
 * open a connection of their own and share no state with an instance.
 */
#include "platform/analytics/AnalyticsStore.h"

#include "engine/core/Debug.h"
#include "engine/storage/Files.h"

#include <sqlite3.h>

namespace platform {
namespace {

// Runs at each open, so every statement must tolerate objects that already exist. AUTOINCREMENT
// never reuses an id, even after rows are deleted, so id order stays insertion order. The index on
// (uploaded, id) serves the search for pending rows in that order.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS events(
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    name TEXT NOT NULL,
    params TEXT NOT NULL,
    timestamp_ms INTEGER NOT NULL,
    session_id TEXT NOT NULL,
    uploaded INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS events_by_state ON events(uploaded, id);
CREATE TABLE IF NOT EXISTS user_properties(
    name TEXT PRIMARY KEY NOT NULL,
    value TEXT NOT NULL,
    updated_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);
)sql";

// Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 & 0xff
// is 11, SQLITE_CORRUPT.
bool IsCorruption(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Owns one prepared statement and finalizes it on scope exit. If preparing fails the pointer stays
// null: the object tests false, and SQLite answers binds and steps on it with an error code.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string need not outlive the
    // call.
    void Text(int index, const std::string& text) {
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Int(int index, int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }
    int Step() { return sqlite3_step(m_stmt); }
    // sqlite3_reset alone keeps the old bindings; clearing them stops one record's values from
    // reaching the next. All parameters must therefore be bound again before each step.
    void Reset() {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    // The text is fetched before its byte count, since fetching may convert the column and change
    // the size. NULL becomes an empty string.
    std::string ColumnText(int i) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, i))) : std::string();
    }
    int64_t ColumnInt(int i) const { return sqlite3_column_int64(m_stmt, i); }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// The query must select the six columns in StoredEvent's order. A negative limit means the SQL has
// no ?1 to bind. An error while stepping ends the loop like the last row does, so the rows read so
// far are returned.
std::vector<StoredEvent> ReadEvents(sqlite3* db, const char* sql, int64_t limit) {
    std::vector<StoredEvent> events;
    Statement select(db, sql);
    if (!select) return events;
    if (limit >= 0) select.Int(1, limit);
    while (select.Step() == SQLITE_ROW)
        events.push_back({select.ColumnInt(0), select.ColumnText(1), select.ColumnText(2), select.ColumnInt(3),
                          select.ColumnText(4), static_cast<int>(select.ColumnInt(5))});
    return events;
}

std::map<std::string, std::string> ReadProperties(sqlite3* db) {
    std::map<std::string, std::string> properties;
    Statement select(db, "SELECT name, value FROM user_properties ORDER BY name");
    while (select && select.Step() == SQLITE_ROW) properties[select.ColumnText(0)] = select.ColumnText(1);
    return properties;
}

}  // namespace

AnalyticsStore::AnalyticsStore(std::filesystem::path file) : m_file(std::move(file)) {}

AnalyticsStore::~AnalyticsStore() { Close(); }

// sqlite3_close_v2 defers the real close until the last statement is finalized, which matters when
// Write closes the store while its statements are still in scope. Calling this twice is harmless.
void AnalyticsStore::Close() {
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Makes one attempt to open, configure and check the file. Each step runs only if the one before
// it succeeded; on failure the connection is closed again, and corrupt tells Open whether
// replacing the file is warranted.
bool AnalyticsStore::OpenOnce(std::string& error, bool& corrupt) {
    corrupt = false;
    std::error_code ec;
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
    int rc = sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK) {
        // Waits up to a second for another connection's lock before giving up. WAL mode lets
        // readers work while a write is in progress.
        sqlite3_busy_timeout(m_db, 1000);
        rc = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(m_db, kSchema, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        // quick_check answers with a single "ok" row, or with rows describing damage. The first
        // such row becomes the error text and the result is turned into SQLITE_CORRUPT, since the
        // query itself succeeded.
        Statement check(m_db, "PRAGMA quick_check");
        rc = check ? check.Step() : sqlite3_errcode(m_db);
        if (rc == SQLITE_ROW) {
            const std::string report = check.ColumnText(0);
            if (report == "ok") {
                rc = SQLITE_OK;
            } else {
                rc = SQLITE_CORRUPT;
                error = report;
            }
        }
    }
    if (rc == SQLITE_OK) return true;
    // The message belongs to the connection, so it is copied before Close. The handle can be null
    // if SQLite could not allocate it, hence the fallback to the code's generic text.
    if (error.empty()) error = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
    corrupt = IsCorruption(rc);
    Close();
    return false;
}

bool AnalyticsStore::Open(std::string* errorOut) {
    if (m_db) return true;
    std::string error;
    bool corrupt = false;
    if (OpenOnce(error, corrupt)) return true;
    // Other failures, such as a locked file or a folder without write access, leave the file where
    // it is, so its events remain for a later attempt.
    if (corrupt) {
        std::filesystem::path aside = engine::Files::SetAside(m_file, "corrupt");
        if (!aside.empty()) {
            // The write-ahead log and shared-memory files belong to the damaged database. They
            // follow it under the matching name so that the fresh file does not start beside a
            // foreign journal.
            for (const char* suffix : {"-wal", "-shm"}) {
                std::filesystem::path journal = m_file, target = aside;
                journal += suffix;
                target += suffix;
                std::error_code ec;
                if (std::filesystem::exists(journal, ec)) std::filesystem::rename(journal, target, ec);
            }
            engine::Debug::LogWarning("Analytics: event store ", m_file.string(), " is corrupt (", error,
                                      "); moved it to ", aside.string(), " and started a fresh one");
            // OpenOnce fills in a message only when the string is empty, so the old one must go
            // before the second attempt.
            error.clear();
            if (OpenOnce(error, corrupt)) return true;
        }
    }
    if (errorOut) *errorOut = m_file.string() + ": " + error;
    return false;
}

bool AnalyticsStore::Write(const std::vector<AnalyticsRecord>& records, const std::string& sessionId,
                           std::string* error) {
    if (!m_db) return false;
    // Message and code are read before ROLLBACK, which would overwrite them. When BEGIN itself
    // failed there is nothing to roll back and that call has no effect.
    auto fail = [&] {
        if (error) *error = sqlite3_errmsg(m_db);
        const int code = sqlite3_extended_errcode(m_db);
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // A store that broke while running is reopened (and, if corrupt, replaced) on the next write.
        if (IsCorruption(code)) Close();
        return false;
    };
    // IMMEDIATE takes the write lock now, so a competing writer is met here and not halfway
    // through the records.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    {
        Statement insertEvent(m_db,
                              "INSERT INTO events(name, params, timestamp_ms, session_id) VALUES(?1, ?2, ?3, ?4)");
        Statement upsertProperty(m_db,
                                 "INSERT INTO user_properties(name, value, updated_ms) VALUES(?1, ?2, ?3) "
                                 "ON CONFLICT(name) DO UPDATE SET value = excluded.value, updated_ms = excluded.updated_ms");
        Statement deleteProperty(m_db, "DELETE FROM user_properties WHERE name = ?1");
        if (!insertEvent || !upsertProperty || !deleteProperty) return fail();
        // Records are applied in order, so for a property set twice in one batch the later value
        // wins. Events get no explicit state and start at the column default 0, Pending.
        for (const AnalyticsRecord& r : records) {
            Statement* s = nullptr;
            if (r.kind == AnalyticsRecord::Kind::Event) {
                s = &insertEvent;
                s->Text(1, r.name);
                s->Text(2, r.text);
                s->Int(3, r.timestampMs);
                s->Text(4, sessionId);
            } else if (r.text.empty()) {
                s = &deleteProperty;
                s->Text(1, r.name);
            } else {
                s = &upsertProperty;
                s->Text(1, r.name);
                s->Text(2, r.text);
                s->Int(3, r.timestampMs);
            }
            const int rc = s->Step();
            s->Reset();
            if (rc != SQLITE_DONE) return fail();
        }
    }
    if (sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    m_writesSincePrune += static_cast<int64_t>(records.size());
    // Counting rows after each batch would be wasteful, so it waits until more than 5000 records,
    // properties included, have been written since the last prune.
    if (m_writesSincePrune > 5000) Prune();
    return true;
}

// Brings the table back to the cap: with 100250 rows the excess is 250. "uploaded = 0" sorts as 0
// for uploaded and rejected rows and as 1 for pending ones, so undelivered events are the last to
// be deleted.
void AnalyticsStore::Prune() {
    m_writesSincePrune = 0;
    Statement count(m_db, "SELECT COUNT(*) FROM events");
    if (!count || count.Step() != SQLITE_ROW) return;
    const int64_t excess = count.ColumnInt(0) - kMaxStoredEvents;
    if (excess <= 0) return;
    Statement drop(m_db,
                   "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY uploaded = 0, id LIMIT ?1)");
    drop.Int(1, excess);
    drop.Step();
    engine::Debug::LogWarning("Analytics: event store is full; dropped the ", excess, " oldest events");
}

std::vector<StoredEvent> AnalyticsStore::PendingEvents(size_t limit) {
    if (!m_db) return {};
    return ReadEvents(m_db,
                      "SELECT id, name, params, timestamp_ms, session_id, uploaded FROM events "
                      "WHERE uploaded = 0 ORDER BY id LIMIT ?1",
                      static_cast<int64_t>(limit));
}

// Zero can also mean that the store is closed or the query failed.
int64_t AnalyticsStore::CountPending() {
    if (!m_db) return 0;
    Statement count(m_db, "SELECT COUNT(*) FROM events WHERE uploaded = 0");
    return count && count.Step() == SQLITE_ROW ? count.ColumnInt(0) : 0;
}

// Moves all the ids to the new state in one transaction. An id whose row has since been pruned
// updates nothing and still counts as success.
bool AnalyticsStore::MarkEvents(const std::vector<int64_t>& ids, StoredEvent::State state) {
    if (!m_db) return false;
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    {
        Statement mark(m_db, "UPDATE events SET uploaded = ?1 WHERE id = ?2");
        for (int64_t id : ids) {
            // The state is bound on each pass because Reset clears it along with the id.
            mark.Int(1, state);
            mark.Int(2, id);
            if (mark.Step() != SQLITE_DONE) {
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
                return false;
            }
            mark.Reset();
        }
    }
    return sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::map<std::string, std::string> AnalyticsStore::UserProperties() {
    return m_db ? ReadProperties(m_db) : std::map<std::string, std::string>{};
}

// nullopt covers a missing key, a closed store and a failed query; a key stored with an empty
// value yields an empty string instead.
std::optional<std::string> AnalyticsStore::Meta(const std::string& key) {
    if (!m_db) return std::nullopt;
    Statement select(m_db, "SELECT value FROM meta WHERE key = ?1");
    select.Text(1, key);
    if (select && select.Step() == SQLITE_ROW) return select.ColumnText(0);
    return std::nullopt;
}

bool AnalyticsStore::SetMeta(const std::string& key, const std::string& value) {
    if (!m_db) return false;
    Statement upsert(m_db, "INSERT INTO meta(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    upsert.Text(1, key);
    upsert.Text(2, value);
    return upsert && upsert.Step() == SQLITE_DONE;
}

// Opening read-only never creates the file, so a missing or unreadable store gives an empty list.
// The handle is closed even after a failed open, because SQLite usually allocates one anyway;
// closing null does nothing.
std::vector<StoredEvent> AnalyticsStore::ReadAll(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::vector<StoredEvent> events;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        events = ReadEvents(db, "SELECT id, name, params, timestamp_ms, session_id, uploaded FROM events ORDER BY id", -1);
    sqlite3_close_v2(db);
    return events;
}

std::map<std::string, std::string> AnalyticsStore::ReadUserProperties(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::map<std::string, std::string> properties;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) properties = ReadProperties(db);
    sqlite3_close_v2(db);
    return properties;
}

}  // namespace platform
