#include "engine/storage/PlayerPrefs.h"

#include "engine/storage/DataFolder.h"

#include <memory>
#include <mutex>

namespace engine {
namespace {

std::mutex g_mutex;
// Destroyed at exit, which saves.
// Shared so a call in flight on another thread keeps its store alive across Close().
std::shared_ptr<KeyValueStore> g_store;

std::shared_ptr<KeyValueStore> Current() {
    std::lock_guard lock(g_mutex);
    if (!g_store)
        g_store = std::make_shared<KeyValueStore>(DataFolder::persistentDataPath() / PlayerPrefs::kFileName);
    return g_store;
}


}  // namespace

void PlayerPrefs::SetInt(const std::string& key, int value) { Current()->SetInt(key, value); }
int PlayerPrefs::GetInt(const std::string& key, int defaultValue) { return Current()->GetInt(key, defaultValue); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Current()->SetFloat(key, value); }
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Current()->GetFloat(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Current()->SetString(key, value); }
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Current()->GetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(const std::string& key) { return Current()->HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Current()->DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Current()->DeleteAll(); }
bool PlayerPrefs::Save() { return Current()->Save(); }
KeyValueStore& PlayerPrefs::store() { return *Current(); }

void PlayerPrefs::Close() {
    std::shared_ptr<KeyValueStore> old;
    {
        std::lock_guard lock(g_mutex);
        old = std::move(g_store);
    }
    // `old` saves and closes here (or when the last call in flight ends), outside the lock.
}

void PlayerPrefs::Open(const std::filesystem::path& file) {
    Close();
    auto fresh = std::make_shared<KeyValueStore>(file);
    std::lock_guard lock(g_mutex);
    g_store = std::move(fresh);
}

}  // namespace engine
