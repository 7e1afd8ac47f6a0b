#pragma once
// Logs the device's supported texture formats, screen density bucket and
// memory size once per install.
#include <string>
#include <string_view>

namespace Ostrel::Fire {

class DeviceAnalytics {
public:
    static constexpr const char* kLoggedKey = "Ostrel.Fire_LoggedDeviceAnalytics";

    DeviceAnalytics() = delete;

    static void Enable();

    /// "mdpi" (up to 160), "hdpi" (240), "xhdpi" (320), "xxhdpi" (480), else "xxxhdpi".
    static std::string DensityBucket(float dpi);
    /// The nearest entry of the memory table, with "above" or "below" when m is not exactly it.
    static std::string MemoryText(int megabytes);
};

}  // namespace Ostrel::Fire
