/*
 * Reads, replaces and sets aside files with POSIX calls. A replacement is written to a temporary
 * in the target's folder, synced, renamed over the target, and then the folder is synced. The
 * temporary's name carries the process id, which lets RemoveStaleTemporaries tell a leftover from
 * a write still in progress. Failures are reported through return values, with a text where the
 * caller passed an error string.
 */
#include "engine/storage/Files.h"

#include <atomic>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace engine {
namespace {

void SetError(std::string* error, const std::string& what) {
    if (error) *error = what;
}

// Reads errno, so call it straight after the failing call, before a close or unlink can change it.
std::string ErrnoText(const std::string& action, const std::filesystem::path& path) {
    return action + " " + path.string() + ": " + std::strerror(errno);
}

// write may take fewer bytes than offered, so the view is trimmed and the rest offered again: if 4
// of 10 bytes go out, 6 are left for the next round. On failure errno is still set for the
// caller's message.
bool WriteFully(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

constexpr const char* kTemporaryMark = ".tmp-";

// "<name>.tmp-<pid>-<n>": the writer's temporary, and the pid that wrote it.
bool IsTemporaryName(const std::string& name, long& pid) {
    const size_t mark = name.rfind(kTemporaryMark);
    // The last mark counts, so a target whose own name contains the mark still parses. Position 0
    // would leave no file name before it.
    if (mark == std::string::npos || mark == 0) return false;
    const std::string rest = name.substr(mark + std::strlen(kTemporaryMark));
    const size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) return false;
    if (rest.find_first_not_of("0123456789-") != std::string::npos || rest.find('-', dash + 1) != std::string::npos)
        return false;
    // The limit also keeps stol in range: nine digits reach 999999999 at most, which fits a 32-bit
    // long.
    if (dash > 9) return false;  // no pid is that long
    pid = std::stol(rest.substr(0, dash));
    return true;
}

// A writer that is still running may be between its write and its rename.
bool WriterMayBeRunning(long pid) {
    if (pid == ::getpid()) return true;
    // Signal 0 delivers nothing and only tests whether the process exists; EPERM means it exists
    // under another user. A pid since reused by another program also counts as running, so the
    // file is kept.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

int Files::RemoveStaleTemporaries(const std::filesystem::path& folder, int depth) {
    int removed = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::filesystem::directory_entry& entry = *it;
        std::error_code kind;
        if (entry.is_symlink(kind)) continue;  // never follow a link out of the folder
        if (entry.is_directory(kind)) {
            // With depth 1 the direct subfolders are searched but not theirs; with 0 only the
            // folder itself is.
            if (depth > 0) removed += RemoveStaleTemporaries(entry.path(), depth - 1);
            continue;
        }
        long pid = 0;
        if (!entry.is_regular_file(kind) || !IsTemporaryName(entry.path().filename().string(), pid)) continue;
        if (WriterMayBeRunning(pid)) continue;
        if (::unlink(entry.path().c_str()) == 0) ++removed;
    }
    return removed;
}

bool Files::SyncDirectory(const std::filesystem::path& dir) {
    // A bare file name has an empty parent path, which stands for the current directory.
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool Files::ReplaceAtomically(const std::filesystem::path& path, std::string_view contents,
                              std::string* error) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path dir = path.parent_path();
    std::error_code ec;
    if (!dir.empty()) {
        std::filesystem::create_directories(dir, ec);
        if (ec) {
            SetError(error, "cannot create folder " + dir.string() + ": " + ec.message());
            return false;
        }
    }
    // Same folder, so the rename stays on one file system; unique per process and call.
    std::filesystem::path temp = path;
    // The first call in process 1234 turns "save.dat" into "save.dat.tmp-1234-0". The atomic
    // counter keeps two threads writing the same path from sharing a temporary. IsTemporaryName
    // parses this form, so change both together.
    temp += kTemporaryMark + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot create", temp));
        return false;
    }
    bool ok = WriteFully(fd, contents);
    if (!ok) SetError(error, ErrnoText("cannot write", temp));
    // The data must be on disk before the rename, or a power loss could leave the target's name on
    // an incomplete file.
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        SetError(error, ErrnoText("cannot flush", temp));
    }
    // The descriptor is closed in each case, but a close error is reported only if nothing failed
    // earlier, so the first cause is kept.
    if (::close(fd) != 0 && ok) {
        ok = false;
        SetError(error, ErrnoText("cannot close", temp));
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        SetError(error, ErrnoText("cannot rename over", path));
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The new file is already in place, so a failed folder sync does not change the result.
    SyncDirectory(dir);
    return true;
}

std::optional<std::string> Files::ReadAll(const std::filesystem::path& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, ErrnoText("cannot open", path));
        return std::nullopt;
    }
    std::string out;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, ErrnoText("cannot read", path));
            ::close(fd);
            return std::nullopt;
        }
        // Zero means end of file, so an empty file gives an empty string and not nullopt.
        if (n == 0) break;
        out.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

std::filesystem::path Files::SetAside(const std::filesystem::path& path, std::string_view suffix) {
    char stamp[32];
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::error_code ec;
    // The stamp counts whole seconds, so a second copy made within the same second gets "-1"
    // added, the next "-2", up to "-999".
    for (int attempt = 0; attempt < 1000; ++attempt) {
        std::filesystem::path target = path;
        target += "." + std::string(suffix) + "-" + stamp;
        if (attempt > 0) target += "-" + std::to_string(attempt);
        // RENAME_NOREPLACE: an earlier set-aside copy is never overwritten.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            SyncDirectory(path.parent_path());
            return target;
        }
        if (errno == EEXIST) continue;
        // Other errors, such as a missing source, would not go away with another name, so the loop
        // ends here.
        if (errno != EINVAL && errno != ENOSYS) return {};
        // File systems without the flag: check, then rename.
        if (std::filesystem::exists(target, ec)) continue;
        std::filesystem::rename(path, target, ec);
        if (ec) return {};
        SyncDirectory(path.parent_path());
        return target;
    }
    return {};
}

}  // namespace engine
