#pragma once
// The JSON file helpers both save files go through. Loads never throw and never
// stop the caller: a failure is logged with the file and the reason and gives null.
#include "game/JsonSerializer.h"

#include "engine/core/Debug.h"

#include <memory>
#include <string>

namespace saltmarrow {

class FileUtils {
public:
    /// True when the whole file can be read as text. Errors are logged.
    static bool FileExists(const std::string& path);

    /// The record stored in a file, or null (logged) when it cannot be read or parsed.
    template <typename T>
    static std::shared_ptr<T> LoadJsonFile(const JsonSerializer& serializer, const std::string& path) {
        std::string text, error;
        if (!ReadText(path, text, error)) {
            engine::Debug::LogError("Cannot read ", path, ": ", error);
            return nullptr;
        }
        std::shared_ptr<T> record = serializer.Deserialize<T>(text, error);
        if (!record) engine::Debug::LogError("Cannot load ", path, ": ", error);
        return record;
    }

    /// The record in a JSON text, or null (logged as an error) when it does not parse.
    template <typename T>
    static std::shared_ptr<T> LoadJson(const JsonSerializer& serializer, const std::string& text) {
        std::string error;
        std::shared_ptr<T> record = serializer.Deserialize<T>(text, error);
        if (!record) engine::Debug::LogError(error);
        return record;
    }

    /// The same as LoadJsonFile for a text resource ("Mission/Missions").
    template <typename T>
    static std::shared_ptr<T> LoadJsonFileFromResources(const JsonSerializer& serializer, const std::string& path) {
        std::string text, error;
        if (!ReadResource(path, text, error)) {
            engine::Debug::LogError("Cannot read resource ", path, ": ", error);
            return nullptr;
        }
        std::shared_ptr<T> record = serializer.Deserialize<T>(text, error);
        if (!record) engine::Debug::LogError("Cannot load resource ", path, ": ", error);
        return record;
    }
    static bool FileExistsInResources(const std::string& path);

    /// Writes the record as pretty JSON plus a line break, replacing the file
    /// atomically: a failed or interrupted write leaves the old file as it was.
    /// False (with `error`) when it could not be written.
    template <typename T>
    static bool SaveJsonFile(const std::string& path, const T& data, std::string* error = nullptr) {
        JsonSerializer serializer;
        return WriteText(path, serializer.Serialize(data), error);
    }

    static bool ReadText(const std::string& path, std::string& text, std::string& error);
    static bool ReadResource(const std::string& path, std::string& text, std::string& error);
    static bool WriteText(const std::string& path, const std::string& text, std::string* error);
};

}  // namespace saltmarrow
