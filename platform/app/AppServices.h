#pragma once
// Services of the operating system the game asks for: who it is, where it runs,
// opening a web or store page, quitting, focus and pause changes, the screen and
// the machine's memory. `App` reaches the one in use; DesktopAppServices is the
// implementation for desktop builds.
#include "engine/core/Delegate.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

const char* ToString(RuntimePlatform platform);

class AppServices {
public:
    virtual ~AppServices() = default;

    /// Display name of the application as configured in the build.
    virtual std::string productName() const = 0;
    /// Bundle identifier (store links carry it as the referrer).
    virtual std::string identifier() const = 0;
    virtual std::string version() const = 0;
    virtual RuntimePlatform platform() const = 0;

    /// Opens a web page ("https://...") or a store page ("market://...") in the
    /// system's handler. Any other scheme is refused. Returns true when handed on.
    virtual bool OpenURL(const std::string& url) = 0;

    /// Asks the application to end after the current frame.
    virtual void Quit() = 0;
    virtual bool quitRequested() const = 0;

    virtual int screenWidth() const = 0;
    virtual int screenHeight() const = 0;
    /// Dots per inch of the screen; 0 when unknown.
    virtual float dpi() const = 0;
    /// Installed memory in megabytes.
    virtual int systemMemorySize() const = 0;
    /// Texture formats by the engine's format number (RGB24 3, RGBA32 4, DXT1 10, ...).
    virtual bool SupportsTextureFormat(int engineFormatNumber) const = 0;

    // Focus and pause, as the engine hears them from the window (and passes on to
    // every component's OnApplicationFocus / OnApplicationPause). Each change is heard once.
    static engine::Delegate<bool>& focusChanged();  // true: gained focus
    static engine::Delegate<bool>& pauseChanged();  // true: sent to the background
    void SetFocus(bool focused);
    void SetPaused(bool paused);
    bool hasFocus() const;
    bool isPaused() const;
    /// Heard once when Quit is asked for.
    engine::Delegate<> quitting;
};

class App {
public:
    /// The services in use; desktop services unless replaced.
    static AppServices& Services();
    static void SetServices(std::unique_ptr<AppServices> services);

    static std::string productName() { return Services().productName(); }
    static RuntimePlatform platform() { return Services().platform(); }
    static bool OpenURL(const std::string& url) { return Services().OpenURL(url); }
    static void Quit() { Services().Quit(); }
};

/// Why a URL may not be opened, or empty when it may. Only the schemes the game
/// uses pass: https web pages and market:// store pages.
std::string CheckOpenableUrl(const std::string& url);

class DesktopAppServices : public AppServices {
public:
    DesktopAppServices();

    std::string productName() const override { return m_productName; }
    std::string identifier() const override { return m_identifier; }
    std::string version() const override { return m_version; }
    RuntimePlatform platform() const override;
    bool OpenURL(const std::string& url) override;
    void Quit() override;
    bool quitRequested() const override { return m_quitRequested; }
    int screenWidth() const override;
    int screenHeight() const override;
    float dpi() const override;
    int systemMemorySize() const override;
    bool SupportsTextureFormat(int engineFormatNumber) const override;

    /// Overrides what the window reports (a device profile for tests and tools).
    void SetScreen(int width, int height, float dpi);
    /// The renderer reports what its device can sample.
    void SetSupportedTextureFormats(std::set<int> formats) { m_textureFormats = std::move(formats); }
    /// Without a desktop, URLs are only logged. Set by --headless; also when no display is found.
    void SetHeadless(bool headless) { m_headless = headless; }
    bool headless() const;
    /// URLs handed on (or logged) so far, oldest first; at most the last 32.
    const std::vector<std::string>& openedUrls() const { return m_openedUrls; }

private:
    bool Launch(const std::string& url);

    std::string m_productName = "Saltmarrow";
    std::string m_identifier = "com.ostrel.saltmarrow";
    std::string m_version = "0.1.0";
    bool m_quitRequested = false;
    bool m_headless = false;
    int m_width = 0, m_height = 0;
    float m_dpi = 0.0f;
    std::set<int> m_textureFormats;
    std::vector<std::string> m_openedUrls;
};

}  // namespace platform
