/*
 * Keeps typed key-value pairs in memory and mirrors them to a SQLite table. Lookups are answered
 * from m_values alone; a change updates that map, marks the key in m_dirty or sets
 * m_dirtyClearAll, and FlushDirty writes what is marked in one transaction. While the file cannot
 * be used the marks stay, and Save tries to open it again. A corrupt file is moved aside and a
 * fresh one filled from the map. Public calls take m_mutex, and the helpers that open, load, flush
 * and recover expect it to be held.
 */
#include "engine/storage/KeyValueStore.h"

#include "engine/core/Debug.h"
#include "engine/storage/Files.h"

#include <sqlite3.h>

namespace engine {
namespace {

bool IsCorruption(int code) {
    // Extended codes keep the primary code in their low 8 bits: 267 (SQLITE_CORRUPT_VTAB) & 0xff
    // gives 11, which is SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Values keep their SQLite storage class (the column has no affinity), so the
// file reads naturally in the sqlite3 tool and the type survives a reopen.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// Ties a prepared statement to a scope, so it is finalized on each way out. After a failed prepare
// the pointer is null, which finalize ignores; check prepareResult before stepping.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { m_rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr); }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }
    int prepareResult() const { return m_rc; }

private:
    sqlite3_stmt* m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : m_file(std::move(file)) {
    std::lock_guard lock(m_mutex);
    OpenDatabase();
}

KeyValueStore::~KeyValueStore() {
    // Save takes m_mutex itself, so it is called before the lock below.
    Save();
    std::lock_guard lock(m_mutex);
    CloseDatabase();
}

// The cached statements belong to the connection, so they are finalized first. Null pointers are
// no-ops for these calls, so it may run before an open or twice in a row.
void KeyValueStore::CloseDatabase() {
    sqlite3_finalize(m_upsert);
    sqlite3_finalize(m_delete);
    m_upsert = m_delete = nullptr;
    if (m_db) sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Each stage runs only if the one before succeeded, and `step` names the stage for the error
// message. Corruption leads to recovery with a fresh file; another failure, such as a database
// locked by someone else, leaves the file where it is and the store in memory.
bool KeyValueStore::OpenDatabase() {
    CloseDatabase();
    std::error_code ec;
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);

    // NOMUTEX turns off SQLite's own locking of the connection, so each use of m_db has to happen
    // under m_mutex.
    int rc = sqlite3_open_v2(m_file.c_str(), &m_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open usually still yields a connection, which supplies the message and has to be
    // closed.
    if (rc != SQLITE_OK) {
        if (!m_reportedOpenFailure)
            Debug::LogError("Key-value store: cannot open ", m_file.string(), ": ",
                            m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc), "; keeping values in memory only");
        // Save retries the open each time it finds no database, so this flag keeps a lasting
        // failure to one log entry. A successful open clears it.
        m_reportedOpenFailure = true;
        CloseDatabase();
        return false;
    }
    // Waits up to 2 seconds for another connection's lock before a call gives up as busy.
    sqlite3_busy_timeout(m_db, 2000);
    // WAL + NORMAL: a commit survives a crash of the process; Save() checkpoints
    // (which syncs) for durability against power loss.
    const char* step = "journal mode";
    std::string checkReport;
    rc = Exec(m_db, "PRAGMA journal_mode=WAL");
    if (rc == SQLITE_OK) { step = "settings"; rc = Exec(m_db, "PRAGMA synchronous=NORMAL"); }
    if (rc == SQLITE_OK) { step = "schema"; rc = Exec(m_db, kSchema); }
    if (rc == SQLITE_OK) {
        step = "check";
        Statement check(m_db, "PRAGMA quick_check");
        rc = check.prepareResult();
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(check.get());
            // quick_check answers with the single row "ok" or with rows describing damage; the
            // first row is enough to decide, and its text becomes the reason in the log.
            if (rc == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(check.get(), 0);
                checkReport = text ? reinterpret_cast<const char*>(text) : "no report";
                rc = checkReport == "ok" ? SQLITE_OK : SQLITE_CORRUPT;
            }
        }
    }
    if (rc == SQLITE_OK && !LoadAll()) { step = "read"; rc = SQLITE_CORRUPT; }
    if (rc == SQLITE_OK) {
        m_reportedOpenFailure = false;
        return true;
    }

    std::string reason = std::string(step) + ": " +
                         (!checkReport.empty() && checkReport != "ok" ? checkReport
                          : m_db                                       ? sqlite3_errmsg(m_db)
                                                                       : sqlite3_errstr(rc));
    if (IsCorruption(rc)) {
        // Not a usable store of ours: keep the file for inspection, start afresh.
        RecoverFromCorruption(reason);
        // Recovery reopens through this same function, so its outcome is read from m_db.
        return m_db != nullptr;
    }
    if (!m_reportedOpenFailure)
        Debug::LogError("Key-value store: cannot use ", m_file.string(), " (", reason,
                        "); keeping values in memory only");
    m_reportedOpenFailure = true;
    CloseDatabase();
    return false;
}

bool KeyValueStore::LoadAll() {
    Statement select(m_db, "SELECT key, value FROM prefs");
    if (select.prepareResult() != SQLITE_OK) return false;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(s, 0)));
        // Values changed in memory before the file became usable win.
        if (m_dirtyClearAll || m_dirty.count(key)) continue;
        // The storage class alone decides the type: 3 saved by SetInt comes back as an int, 3.0
        // saved by SetFloat as a float.
        switch (sqlite3_column_type(s, 1)) {
        case SQLITE_INTEGER: m_values[key] = static_cast<int>(sqlite3_column_int64(s, 1)); break;
        case SQLITE_FLOAT: m_values[key] = static_cast<float>(sqlite3_column_double(s, 1)); break;
        case SQLITE_TEXT:
            m_values[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)),
                                        static_cast<size_t>(sqlite3_column_bytes(s, 1)));
            break;
        default: Debug::LogWarning("Key-value store: ignoring key \"", key, "\" with a value of no known type");
        }
    }
    // Any end other than SQLITE_DONE means rows may be missing, so the map must not pass for the
    // whole table.
    return rc == SQLITE_DONE;
}

void KeyValueStore::RecoverFromCorruption(const std::string& reason) {
    // OpenDatabase and FlushDirty both call this on corruption and are both called below, so the
    // flag stops a fresh file that fails as well from being moved aside over and over.
    if (m_recovering) return;
    m_recovering = true;
    // The connection must be gone before the rename, or SQLite would go on using the moved file.
    CloseDatabase();
    std::filesystem::path aside = Files::SetAside(m_file, "corrupt");
    if (aside.empty()) {
        Debug::LogError("Key-value store ", m_file.string(), " is unreadable (", reason,
                        ") and cannot be moved aside; keeping values in memory only");
        m_recovering = false;
        return;
    }
    // The journal files belong to the broken database; keep them beside it.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path journal = m_file;
        journal += suffix;
        std::error_code ec;
        if (std::filesystem::exists(journal, ec)) {
            // The copy's new name plus the suffix is where SQLite looks for the log when the
            // set-aside file is opened.
            std::filesystem::path target = aside;
            target += suffix;
            std::filesystem::rename(journal, target, ec);
        }
    }
    m_setAside = aside;
    Debug::LogWarning("Key-value store ", m_file.string(), " is corrupt (", reason, "); moved it to ",
                      aside.string(), " and started a fresh one");
    // Everything in memory goes into the fresh file.
    m_dirtyClearAll = true;
    for (const auto& [key, value] : m_values) m_dirty.insert(key);
    if (OpenDatabase()) FlushDirty();
    m_recovering = false;
}

// A null value deletes the row; otherwise the row is inserted or overwritten.
bool KeyValueStore::WriteRow(const std::string& key, const Value* value) {
    // A reference to the member, so the statement prepared below stays cached for later rows until
    // CloseDatabase finalizes it.
    sqlite3_stmt*& cached = value ? m_upsert : m_delete;
    if (!cached &&
        sqlite3_prepare_v3(m_db,
                           value ? "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value"
                                 : "DELETE FROM prefs WHERE key = ?1",
                           -1, SQLITE_PREPARE_PERSISTENT, &cached, nullptr) != SQLITE_OK)
        return false;
    sqlite3_stmt* s = cached;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    // SQLITE_STATIC makes no copy, so the key and the value must stay unchanged until the reset
    // after the step. They live in m_dirty and m_values, which the held mutex protects.
    sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value) {
        if (const int* i = std::get_if<int>(value)) sqlite3_bind_int(s, 2, *i);
        else if (const float* f = std::get_if<float>(value)) sqlite3_bind_double(s, 2, *f);
        else {
            const std::string& text = std::get<std::string>(*value);
            sqlite3_bind_text(s, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
    }
    const bool done = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);  // releases the bound buffers and any lock held by the statement
    return done;
}

// The marks are cleared only after COMMIT has succeeded, so a failed flush can be repeated in
// full.
bool KeyValueStore::FlushDirty() {
    if (!m_db) return false;
    if (m_dirty.empty() && !m_dirtyClearAll) return true;
    // Takes the write lock at once, so a busy database shows up here and not halfway through the
    // rows.
    int rc = Exec(m_db, "BEGIN IMMEDIATE");
    bool ok = rc == SQLITE_OK;
    if (ok && m_dirtyClearAll) ok = Exec(m_db, "DELETE FROM prefs") == SQLITE_OK;
    for (auto it = m_dirty.begin(); ok && it != m_dirty.end(); ++it) {
        // The set holds only names and the map says what each row becomes. A key set to 1 and then
        // to 2 while the file was unusable is written once, as 2; an erased key has no entry and
        // its row is deleted.
        auto found = m_values.find(*it);
        ok = WriteRow(*it, found == m_values.end() ? nullptr : &found->second);
    }
    if (ok) ok = (rc = Exec(m_db, "COMMIT")) == SQLITE_OK;
    if (!ok) {
        // Code and message are read before ROLLBACK, which would replace them.
        rc = sqlite3_extended_errcode(m_db);
        std::string message = sqlite3_errmsg(m_db);
        Exec(m_db, "ROLLBACK");
        if (IsCorruption(rc)) {
            RecoverFromCorruption("write: " + message);
        } else {
            Debug::LogError("Key-value store: cannot write ", m_file.string(), ": ", message,
                            "; the change is kept in memory and retried");
        }
        // Recovery may have written everything to the fresh file through a nested flush, which
        // clears the marks; the result is then true. After an ordinary failure the marks remain
        // and it is false.
        return m_dirty.empty() && !m_dirtyClearAll;
    }
    m_dirty.clear();
    m_dirtyClearAll = false;
    return true;
}

void KeyValueStore::Put(const std::string& key, Value value) {
    std::lock_guard lock(m_mutex);
    m_values[key] = std::move(value);
    m_dirty.insert(key);
    // The result is not passed on: the new value is readable at once, and if the write failed its
    // mark goes out with a later flush.
    FlushDirty();
}

void KeyValueStore::SetInt(const std::string& key, int value) { Put(key, value); }
void KeyValueStore::SetFloat(const std::string& key, float value) { Put(key, value); }
void KeyValueStore::SetString(const std::string& key, const std::string& value) { Put(key, value); }

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    // get_if gives null for another type, so nothing is converted: after SetFloat("x", 2),
    // GetInt("x", 7) returns 7.
    const int* value = it == m_values.end() ? nullptr : std::get_if<int>(&it->second);
    return value ? *value : defaultValue;
}

float KeyValueStore::GetFloat(const std::string& key, float defaultValue) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    const float* value = it == m_values.end() ? nullptr : std::get_if<float>(&it->second);
    return value ? *value : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) const {
    std::lock_guard lock(m_mutex);
    auto it = m_values.find(key);
    const std::string* value = it == m_values.end() ? nullptr : std::get_if<std::string>(&it->second);
    return value ? *value : defaultValue;
}

bool KeyValueStore::HasKey(const std::string& key) const {
    std::lock_guard lock(m_mutex);
    return m_values.count(key) != 0;
}

void KeyValueStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(m_mutex);
    // With the file open the cache mirrors it, so an absent key is absent there too.
    if (m_values.erase(key) == 0 && m_db) return;
    // Without an open file the key is marked even if the map lacks it, because the file may hold
    // it. LoadAll then skips that row and the next flush deletes it.
    m_dirty.insert(key);
    FlushDirty();
}

void KeyValueStore::DeleteAll() {
    std::lock_guard lock(m_mutex);
    m_values.clear();
    // The clear covers the earlier marks. Keys set afterwards are marked anew and written after
    // the table has been emptied.
    m_dirty.clear();
    m_dirtyClearAll = true;
    FlushDirty();
}

bool KeyValueStore::Save() {
    std::lock_guard lock(m_mutex);
    if (!m_db && !m_recovering) OpenDatabase();  // the folder may have become usable
    if (!FlushDirty()) return false;
    // Copies the log into the database file with syncs on both.
    int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // Another connection still using the database can make the checkpoint fail as busy. The
    // changes are then committed to the log, yet the result is false.
    if (rc != SQLITE_OK) {
        Debug::LogWarning("Key-value store: cannot flush ", m_file.string(), ": ", sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

// False means that values live in memory only, until a Save manages to open the file.
bool KeyValueStore::persistent() const {
    std::lock_guard lock(m_mutex);
    return m_db != nullptr;
}

std::filesystem::path KeyValueStore::setAsideFile() const {
    std::lock_guard lock(m_mutex);
    // Set when a corrupt file is moved aside; a later recovery replaces it with the newer copy's
    // path.
    return m_setAside;
}

}  // namespace engine
