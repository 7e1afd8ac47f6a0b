#pragma once
// Process-wide key-value store of player settings and progress, kept in
// "playerprefs.sqlite" in the persistent data folder. Opened on first use.
#include "engine/storage/KeyValueStore.h"

#include <filesystem>
#include <string>

namespace engine {

class PlayerPrefs {
public:
    static constexpr const char* kFileName = "playerprefs.sqlite";

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    /// Flushes to disk now. Changes are already safe from a crash of the game
    /// when they are made; this also guards against power loss.
    static bool Save();

    /// Saves and closes; the next call opens the store in the then-current data
    /// folder (tests use this to simulate a new run, the app at exit).
    static void Close();
    /// Uses an explicit database file instead of the data folder's.
    static void Open(const std::filesystem::path& file);
    /// The store behind the facade (opened if needed).
    static KeyValueStore& store();
};

}  // namespace engine
