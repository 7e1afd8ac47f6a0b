/*
 * Gives the game one replaceable set of operating-system services and implements the desktop
 * version. App::Services() builds a DesktopAppServices on first use unless SetServices has put
 * another in place. A URL passes CheckOpenableUrl, is recorded, and is then logged when headless
 * or handed to xdg-open in a child process that a detached thread waits for. Focus and pause go
 * straight to engine::ApplicationEvents, so that state does not depend on which services object is
 * in use, whereas `quitting` belongs to one object.
 */
#include "platform/app/AppServices.h"

#include "engine/core/Debug.h"
#include "engine/input/ApplicationEvents.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {

const char* ToString(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
        case RuntimePlatform::WindowsPlayer: return "WindowsPlayer";
        case RuntimePlatform::OSXPlayer: return "OSXPlayer";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    }
    // Reached only for a value outside the enumerators; the switch has no default.
    return "LinuxPlayer";
}

engine::Delegate<bool>& AppServices::focusChanged() { return engine::ApplicationEvents::focusChanged; }
engine::Delegate<bool>& AppServices::pauseChanged() { return engine::ApplicationEvents::pauseChanged; }
void AppServices::SetFocus(bool focused) { engine::ApplicationEvents::NotifyFocus(focused); }
void AppServices::SetPaused(bool paused) { engine::ApplicationEvents::NotifyPause(paused); }
bool AppServices::hasFocus() const { return engine::ApplicationEvents::isFocused(); }
bool AppServices::isPaused() const { return engine::ApplicationEvents::isPaused(); }

namespace {
std::unique_ptr<AppServices>& Current() {
    static std::unique_ptr<AppServices> services;
    return services;
}

std::string Lower(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7F can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
}  // namespace

AppServices& App::Services() {
    auto& s = Current();
    if (!s) s = std::make_unique<DesktopAppServices>();
    return *s;
}

// Destroys the previous services, so references from Services() and subscriptions to its
// `quitting` end with it. Passing null makes the next Services() call build the desktop version
// again.
void App::SetServices(std::unique_ptr<AppServices> services) { Current() = std::move(services); }

std::string CheckOpenableUrl(const std::string& url) {
    constexpr size_t kMaxLength = 2048;
    if (url.empty()) return "the URL is empty";
    if (url.size() > kMaxLength) return "the URL is longer than 2048 characters";
    // Unsigned matters: as signed chars, UTF-8 bytes from 0x80 up would be negative and be refused
    // as control characters.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return "the URL contains spaces or control characters";
    size_t colon = url.find(':');
    if (colon == std::string::npos) return "the URL has no scheme";
    // Schemes are compared in lower case, so "HTTPS" is accepted too.
    std::string scheme = Lower(url.substr(0, colon));
    if (scheme != "https" && scheme != "market") return "the scheme \"" + scheme + "\" is not allowed";
    // compare() clamps to the end of the string, so a URL ending right after the colon simply
    // fails to match.
    if (url.compare(colon, 3, "://") != 0 || url.size() == colon + 3) return "the URL has no address after \"://\"";
    if (scheme == "https") {
        // For https the colon is at index 5, so the host starts at 8. A slash at 11 gives a length
        // of 11 - 5 - 3 = 3; with no delimiter the host runs to the end.
        size_t hostEnd = url.find_first_of("/?#", colon + 3);
        std::string host = url.substr(colon + 3, hostEnd == std::string::npos ? std::string::npos : hostEnd - colon - 3);
        // Text before an '@' is login data and the real host follows it, so a URL could appear to
        // name a different site.
        if (host.empty() || host.find('@') != std::string::npos) return "the URL has no plain host";
    }
    return {};
}

DesktopAppServices::DesktopAppServices() {
    // Desktop GL 3.3 with the S3TC extension Mesa and every desktop driver ship.
    m_textureFormats = {1, 2, 3, 4, 5, 7, 10, 12, 13, 14};
}

RuntimePlatform DesktopAppServices::platform() const {
#if defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

bool DesktopAppServices::headless() const {
    // The flag can only force headless mode on. When it is false the environment still decides,
    // and a variable set to an empty string counts as unset.
    if (m_headless) return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(x && *x) && !(wayland && *wayland);
}

bool DesktopAppServices::OpenURL(const std::string& url) {
    std::string problem = CheckOpenableUrl(url);
    if (!problem.empty()) {
        engine::Debug::LogError("[App] not opening URL: ", problem);
        return false;
    }
    // Drops the oldest entry before the 33rd is added. The URL is recorded before the launch, so
    // one whose launch fails is listed as well.
    if (m_openedUrls.size() == 32) m_openedUrls.erase(m_openedUrls.begin());
    m_openedUrls.push_back(url);
    if (headless()) {
        engine::Debug::Log("[App] no desktop to open ", url);
        return true;
    }
    return Launch(url);
}

// Hands the URL to the desktop's opener as one argument: no shell ever sees it.
bool DesktopAppServices::Launch(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The opener gets /dev/null for its three standard streams, so it neither reads the game's
    // input nor writes into its output.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "xdg-open";
    // argv needs writable char pointers, hence the local copies. They must live until posix_spawnp
    // returns.
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number directly instead of setting
    // errno.
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        engine::Debug::LogWarning("[App] could not start xdg-open to open ", url, " (error ", rc, ")");
        return false;
    }
    engine::Debug::Log("[App] opening ", url);
    // Reap the opener without blocking the frame.
    std::thread([pid, url] {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            engine::Debug::LogWarning("[App] the desktop found no handler for ", url, " (xdg-open exit ",
                                      WEXITSTATUS(status), ")");
    }).detach();
    return true;
}

void DesktopAppServices::Quit() {
    if (m_quitRequested) return;
    // Set before the handlers run, so a handler that calls Quit again returns at once and
    // `quitting` is not raised twice.
    m_quitRequested = true;
    engine::Debug::Log("[App] quit requested");
    quitting.Invoke();
    engine::Runtime::Quit(0);  // the main loop ends after this frame
}

void DesktopAppServices::SetScreen(int width, int height, float dpi) {
    // Width and height are taken as a pair: SetScreen(1080, 0, 320) changes the dpi alone. Zeros
    // keep an earlier override rather than clearing it.
    if (width > 0 && height > 0) {
        m_width = width;
        m_height = height;
    }
    if (dpi > 0.0f && dpi < 10000.0f) m_dpi = dpi;
}

// The window (or the virtual screen of a headless run) unless told otherwise.
int DesktopAppServices::screenWidth() const { return m_width > 0 ? m_width : engine::Screen::width(); }
int DesktopAppServices::screenHeight() const { return m_height > 0 ? m_height : engine::Screen::height(); }
float DesktopAppServices::dpi() const { return m_dpi > 0.0f ? m_dpi : engine::Screen::dpi(); }

int DesktopAppServices::systemMemorySize() const {
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf gives -1 on failure, which becomes 0 here.
    if (pages <= 0 || pageSize <= 0) return 0;
    // The product is formed in 64 bits, as bytes soon exceed an int: 2097152 pages of 4096 bytes
    // make 8192 MB.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

bool DesktopAppServices::SupportsTextureFormat(int engineFormatNumber) const {
    return m_textureFormats.count(engineFormatNumber) > 0;
}

}  // namespace platform
