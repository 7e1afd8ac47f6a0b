#include "sdk/services/DeviceAnalytics.h"

#include "engine/core/Debug.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/app/AppServices.h"
#include "sdk/core/MainThreadQueue.h"
#include "sdk/services/Analytics.h"

#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <utility>

namespace Ostrel::Fire {
namespace {

struct Format {
    int number;
    const char* name;
};

// The engine's texture-format enumeration in ascending numeric order, as far as
// the formats of interest go; 48 is listed under two names and so visited twice
// (both visits report the name of the table of interest).
constexpr Format kEngineFormats[] = {
    {1, "Alpha8"},        {2, "ARGB4444"},     {3, "RGB24"},        {4, "RGBA32"},       {5, "ARGB32"},
    {7, "RGB565"},        {9, "R16"},          {10, "DXT1"},        {12, "DXT5"},        {13, "RGBA4444"},
    {14, "BGRA32"},       {30, "PVRTC_RGB2"},  {31, "PVRTC_RGBA2"}, {32, "PVRTC_RGB4"},  {33, "PVRTC_RGBA4"},
    {34, "ETC_RGB4"},     {45, "ETC2_RGB"},    {46, "ETC2_RGBA1"},  {47, "ETC2_RGBA8"},  {48, "ASTC_RGB_4x4"},
    {48, "ASTC_RGB_4x4"}, {49, "ASTC_5x5"},
};

constexpr int kFormatsOfInterest[] = {3, 4, 10, 12, 30, 31, 32, 33, 34, 45, 47, 48};

constexpr int kMemorySizes[] = {512, 768, 1024, 2048, 3072, 4096, 5120, 6411, 7168, 8192, 9216, 10240, 11264, 12288};

bool OfInterest(int number) {
    for (int n : kFormatsOfInterest)
        if (n == number) return true;
    return false;
}

void LogDeviceInfo(std::string parameter, std::string value) {
    Core::MainThreadQueue::Enqueue([parameter = std::move(parameter), value = std::move(value)] {
        Analytics::LogEvent("device_info", parameter, value);
    });
}

}  // namespace

std::string DeviceAnalytics::DensityBucket(float dpi) {
    if (dpi <= 160) return "mdpi";
    if (dpi <= 240) return "hdpi";
    if (dpi <= 320) return "xhdpi";
    if (dpi <= 480) return "xxhdpi";
    return "xxxhdpi";
}

std::string DeviceAnalytics::MemoryText(int megabytes) {
    int chosen = kMemorySizes[0];
    for (int size : kMemorySizes) {
        // Walk on only while strictly nearer: of two equally near entries the smaller wins.
        if (std::abs(size - megabytes) < std::abs(chosen - megabytes)) chosen = size;
        else if (size != chosen) break;
    }
    if (chosen < megabytes) return "above" + std::to_string(chosen);
    if (chosen > megabytes) return "below" + std::to_string(chosen);
    return std::to_string(chosen);
}

void DeviceAnalytics::Enable() {
    if (engine::PlayerPrefs::HasKey(kLoggedKey)) return;
    // Marked before measuring, so a failure is never retried.
    engine::PlayerPrefs::SetInt(kLoggedKey, 1);
    try {
        platform::AppServices& device = platform::App::Services();
        try {
            for (const Format& format : kEngineFormats)
                if (OfInterest(format.number) && device.SupportsTextureFormat(format.number))
                    LogDeviceInfo("supported_texture", format.name);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string("Supported textures check failed, exception: ") + e.what());
        }
        LogDeviceInfo("dpi", DensityBucket(device.dpi()));
        LogDeviceInfo("ram", MemoryText(device.systemMemorySize()));
    } catch (const std::exception& e) {
        // Measuring ends here; the key stays, so it is not tried again.
        engine::Debug::LogDebug(e.what());
    }
}

}  // namespace Ostrel::Fire
