#pragma once
// Typed key-value store kept in one SQLite database. Every change is written
// through at once (a crash of the game loses nothing); Save() makes the file
// durable against power loss as well. A database that SQLite reports as
// corrupt is set aside under a new name and a fresh one is started, with a
// warning, keeping whatever is in memory. Thread-safe.
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
public:
    /// Opens (or creates) the database at `file`. Never throws: when the file
    /// cannot be used at all the store keeps working in memory and says so.
    explicit KeyValueStore(std::filesystem::path file);
    ~KeyValueStore();  // saves
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);

    /// Reads return `defaultValue` when the key is missing or holds another type.
    int GetInt(const std::string& key, int defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

    /// Writes anything not yet on disk and flushes the database. False when the
    /// data could not be made durable (it stays in memory and is retried).
    bool Save();

    /// False while running memory-only because the file cannot be opened.
    bool persistent() const;
    const std::filesystem::path& file() const { return m_file; }
    /// Where the last corrupt database was moved to (empty when none was).
    std::filesystem::path setAsideFile() const;

private:
    using Value = std::variant<int, float, std::string>;

    void Put(const std::string& key, Value value);
    bool OpenDatabase();
    bool LoadAll();
    void CloseDatabase();
    bool WriteRow(const std::string& key, const Value* value);  // nullptr deletes
    bool FlushDirty();
    void HandleFailure(int code, const char* action);
    void RecoverFromCorruption(const std::string& reason);

    std::filesystem::path m_file;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;  // prepared once per open database
    sqlite3_stmt* m_delete = nullptr;
    std::map<std::string, Value, std::less<>> m_values;
    std::set<std::string> m_dirty;  // keys (set or deleted) not yet written
    bool m_dirtyClearAll = false;   // a DeleteAll not yet written
    bool m_recovering = false;
    bool m_reportedOpenFailure = false;  // say it once, not on every Save
    std::filesystem::path m_setAside;
    mutable std::mutex m_mutex;
};

}  // namespace engine
