/*
 * Serves remote values from a JSON file that is read anew on each fetch, with a version derived
 * from its content to recognise an unchanged file. A result starts as Error and changes only when
 * the file is unchanged or parses.
 */
#include "platform/remoteconfig/LocalFileConfigBackend.h"

#include "engine/storage/Files.h"

#include <functional>
#include <system_error>
#include <unistd.h>

namespace platform {

LocalFileConfigBackend::LocalFileConfigBackend(std::filesystem::path file) : m_file(std::move(file)) {}

BackendFetch LocalFileConfigBackend::Fetch(const std::string& knownVersion) {
    BackendFetch result;
    std::error_code ec;
    if (!std::filesystem::exists(m_file, ec)) {
        result.message = "no remote-configuration file at " + m_file.string();
        result.usualState = true;  // nothing published yet: built-in values, as on every first start
        return result;
    }
    const auto size = std::filesystem::file_size(m_file, ec);
    // Checked before reading, so an oversized file is not loaded into memory. If the size cannot
    // be determined, the read below decides.
    if (!ec && size > kMaxConfigDocumentBytes) {
        result.message = m_file.string() + " is larger than " + std::to_string(kMaxConfigDocumentBytes) + " bytes";
        return result;
    }
    std::string error;
    auto text = engine::Files::ReadAll(m_file, &error);
    if (!text) {
        result.message = error;
        return result;
    }
    // The content itself is the version: an unchanged file is "nothing new".
    result.version = std::to_string(std::hash<std::string>{}(*text)) + "-" + std::to_string(text->size());
    if (!knownVersion.empty() && result.version == knownVersion) {
        result.outcome = BackendFetch::Outcome::NotModified;
        return result;
    }
    if (!ParseConfigDocument(*text, result.values, error)) {
        result.message = m_file.string() + ": " + error;
        // A failed result carries no version, so broken content can't pass for a known one and is
        // parsed again next time.
        result.version.clear();
        return result;
    }
    result.outcome = BackendFetch::Outcome::Values;
    return result;
}

bool LocalFileConfigBackend::CheckAvailable(std::string* why) const {
    const std::filesystem::path dir = m_file.parent_path();
    std::error_code ec;
    // A bare file name has an empty parent and skips this test. The file itself may be missing,
    // but if it exists it must be readable.
    if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) {
        if (why) *why = "folder " + dir.string() + " does not exist";
        return false;
    }
    if (std::filesystem::exists(m_file, ec) && ::access(m_file.c_str(), R_OK) != 0) {
        if (why) *why = m_file.string() + " cannot be read";
        return false;
    }
    return true;
}

}  // namespace platform
