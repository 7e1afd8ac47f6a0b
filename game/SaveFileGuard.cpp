/*
 * Keeps a process-wide set of paths whose last read failed and consults it before a save. Remember
 * adds or removes a path, and SetAsideIfUnreadable moves a marked file away and then removes its
 * mark.
 */
#include "game/SaveFileGuard.h"

#include "engine/core/Debug.h"
#include "engine/storage/Files.h"

#include <filesystem>
#include <set>

namespace saltmarrow {

namespace {
std::set<std::string>& UnreadablePaths() {
    static std::set<std::string> paths;
    return paths;
}
}  // namespace

SaveFileGuard::FileState SaveFileGuard::Inspect(const std::string& path) {
    // Looks at the link itself, so a dangling symlink counts as Present.
    std::error_code ec;
    // A path that exists in any form (even one we cannot read) is a file to protect.
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec)) ? FileState::Present
                                                                              : FileState::Missing;
}

void SaveFileGuard::Remember(const std::string& path, bool readable) {
    if (readable)
        UnreadablePaths().erase(path);
    else
        UnreadablePaths().insert(path);
}

bool SaveFileGuard::IsUnreadable(const std::string& path) { return UnreadablePaths().count(path) > 0; }

bool SaveFileGuard::SetAsideIfUnreadable(const std::string& path) {
    if (!IsUnreadable(path)) return true;
    // The file has gone since it was marked, so there is nothing to keep.
    if (Inspect(path) == FileState::Missing) {
        UnreadablePaths().erase(path);
        return true;
    }
    std::filesystem::path kept = engine::Files::SetAside(path, kSuffix);
    if (kept.empty()) {
        engine::Debug::LogError("Cannot move the unreadable ", path, " aside; not writing over it");
        return false;
    }
    engine::Debug::LogWarning("Kept the unreadable ", path, " as ", kept.string());
    // Unmarked only after the move succeeded; a failed move leaves the mark, so the next save
    // tries again.
    UnreadablePaths().erase(path);
    return true;
}

}  // namespace saltmarrow
