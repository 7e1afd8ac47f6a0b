/*
 * Picks the data directory from an ordered list of sources and creates it when it is first asked
 * for. Resolve only works out the path; persistentDataPath makes the folder and remembers it, and
 * ChildPath places a relative name below it. One mutex guards the explicit setting and the
 * remembered folder, and Resolve has released it by the time persistentDataPath locks it.
 */
#include "engine/storage/DataFolder.h"

#include "engine/core/Debug.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <unistd.h>

namespace engine {
namespace {

std::mutex g_mutex;
std::filesystem::path g_explicitDir;
std::filesystem::path g_createdDir;  // last folder we made sure exists

std::filesystem::path EnvPath(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset; both give an empty path.
    return value && *value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path HomeDir() {
    std::filesystem::path home = EnvPath("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return std::filesystem::current_path();
}

}  // namespace

std::filesystem::path DataFolder::Resolve() {
    std::filesystem::path dir;
    {
        std::lock_guard lock(g_mutex);
        dir = g_explicitDir;
    }
    if (dir.empty()) dir = EnvPath(kEnvOverride);
    if (dir.empty()) {
        // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
        std::filesystem::path xdg = EnvPath("XDG_DATA_HOME");
        if (!xdg.empty() && xdg.is_absolute()) dir = xdg / kProductFolder;
    }
    if (dir.empty()) dir = HomeDir() / ".local" / "share" / kProductFolder;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(dir, ec);
    return (ec ? dir : absolute).lexically_normal();
}

std::filesystem::path DataFolder::persistentDataPath() {
    std::filesystem::path dir = Resolve();
    std::lock_guard lock(g_mutex);
    // Saves a disk call while the resolved path stays the same. A failed creation is not
    // remembered, so the next call tries again.
    if (dir != g_createdDir) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (ec)
            Debug::LogError("Cannot create the data folder ", dir.string(), ": ", ec.message());
        else
            g_createdDir = dir;
    }
    return dir;
}

void DataFolder::SetDataDir(const std::filesystem::path& dir) {
    std::lock_guard lock(g_mutex);
    g_explicitDir = dir;
}

bool DataFolder::ChildPath(const std::filesystem::path& relative, std::filesystem::path& out) {
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
    // Checked after normalising: "a/../b" passes as "b", while "a/../../b" becomes "../b" and is
    // refused.
    for (const auto& part : relative.lexically_normal())
        if (part == "..") return false;
    out = persistentDataPath() / relative.lexically_normal();
    return true;
}

}  // namespace engine
