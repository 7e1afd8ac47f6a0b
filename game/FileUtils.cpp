/*
 * Moves whole texts between disk or resources and strings for the JSON helpers, leaving failures
 * to the return value and an error text. The existence checks perform a full read and discard the
 * result.
 */
#include "game/FileUtils.h"

#include "engine/storage/Files.h"
#include "engine/storage/Resources.h"

namespace saltmarrow {

// The result is tested for presence, not length. On failure `text` keeps its previous value.
bool FileUtils::ReadText(const std::string& path, std::string& text, std::string& error) {
    std::optional<std::string> contents = engine::Files::ReadAll(path, &error);
    if (!contents) return false;
    text = std::move(*contents);
    return true;
}

bool FileUtils::ReadResource(const std::string& path, std::string& text, std::string& error) {
    std::optional<std::string> contents = engine::Resources::LoadText(path, &error);
    if (!contents) return false;
    text = std::move(*contents);
    return true;
}

// `error` may be null, as it is when SaveJsonFile is called without one.
bool FileUtils::WriteText(const std::string& path, const std::string& text, std::string* error) {
    return engine::Files::ReplaceAtomically(path, text, error);
}

bool FileUtils::FileExists(const std::string& path) {
    std::string text, error;
    if (ReadText(path, text, error)) return true;
    engine::Debug::Log(error);
    return false;
}

bool FileUtils::FileExistsInResources(const std::string& path) {
    std::string text, error;
    if (ReadResource(path, text, error)) return true;
    engine::Debug::Log(error);
    return false;
}

}  // namespace saltmarrow
