#pragma once
// Enumerations of the configuration record. They are written by name in the
// configuration asset; the numbers are part of the format too.
#include <cstdint>
#include <optional>
#include <string_view>

namespace Ostrel::Core {

enum class BannerPosition : int32_t { TOP = 1, BOTTOM = 2 };  // there is no value 0

enum class InterstitialMode : int32_t { AutoLoad = 0, OnDemand = 1 };

enum class PackageName : int32_t {
    None = 0,
    Ads_Fire = 1,
    Ads_Fire_GPG = 2,
    Ads_Fire_VR = 3,
    Ads_Fire_GPG_VR = 4,
    Ads = 5,
    Core = 6,
    FB = 7,
    Fire = 8,
    GPG = 9,
    VR = 10,
};

enum class VerbosityLevel : int32_t { Debug = 0, Details = 1, Info = 2, Warning = 3, Error = 4, None = 5 };

// Names as written in the asset; empty for a number that is no value.
std::string_view ToString(BannerPosition value);
std::string_view ToString(InterstitialMode value);
std::string_view ToString(PackageName value);
std::string_view ToString(VerbosityLevel value);

// By name, or by number when the number is a defined value.
std::optional<BannerPosition> ParseBannerPosition(std::string_view text);
std::optional<InterstitialMode> ParseInterstitialMode(std::string_view text);
std::optional<PackageName> ParsePackageName(std::string_view text);
std::optional<VerbosityLevel> ParseVerbosityLevel(std::string_view text);

}  // namespace Ostrel::Core
