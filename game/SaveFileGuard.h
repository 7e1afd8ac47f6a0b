#pragma once
// Remembers which save files could not be read at start-up, so the next save
// moves such a file aside (renamed with a suffix) instead of replacing it: a
// player's damaged data is never destroyed silently.
#include <string>

namespace saltmarrow {

class SaveFileGuard {
public:
    static constexpr const char* kSuffix = "unreadable";

    enum class FileState { Missing, Present };
    static FileState Inspect(const std::string& path);

    /// Records the outcome of reading an existing file.
    static void Remember(const std::string& path, bool readable);
    static bool IsUnreadable(const std::string& path);

    /// Before writing `path`: when it was found unreadable, rename it to
    /// "<path>.unreadable-<stamp>". False (logged) when that failed, in which
    /// case the caller must not write over it.
    static bool SetAsideIfUnreadable(const std::string& path);
};

}  // namespace saltmarrow
