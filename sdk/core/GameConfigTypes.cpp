/*
 * Converts the configuration enums to text and back, using one constexpr table per enum. The
 * public functions only pick a table and hand it to the shared templates NameOf and Parse, so both
 * directions read the same pairs. A value added to an enum needs a row here too; without one it
 * prints as an empty name and parses neither by name nor by number.
 */
#include "sdk/core/GameConfigTypes.h"

#include <array>
#include <charconv>
#include <utility>

namespace Ostrel::Core {

namespace {
template <typename E, size_t N>
using NameTable = std::array<std::pair<E, std::string_view>, N>;

constexpr NameTable<BannerPosition, 2> kBannerPositions{{
    {BannerPosition::TOP, "TOP"},
    {BannerPosition::BOTTOM, "BOTTOM"},
}};
constexpr NameTable<InterstitialMode, 2> kInterstitialModes{{
    {InterstitialMode::AutoLoad, "AutoLoad"},
    {InterstitialMode::OnDemand, "OnDemand"},
}};
constexpr NameTable<PackageName, 11> kPackageNames{{
    {PackageName::None, "None"},
    {PackageName::Ads_Fire, "Ads_Fire"},
    {PackageName::Ads_Fire_GPG, "Ads_Fire_GPG"},
    {PackageName::Ads_Fire_VR, "Ads_Fire_VR"},
    {PackageName::Ads_Fire_GPG_VR, "Ads_Fire_GPG_VR"},
    {PackageName::Ads, "Ads"},
    {PackageName::Core, "Core"},
    {PackageName::FB, "FB"},
    {PackageName::Fire, "Fire"},
    {PackageName::GPG, "GPG"},
    {PackageName::VR, "VR"},
}};
constexpr NameTable<VerbosityLevel, 6> kVerbosityLevels{{
    {VerbosityLevel::Debug, "Debug"},
    {VerbosityLevel::Details, "Details"},
    {VerbosityLevel::Info, "Info"},
    {VerbosityLevel::Warning, "Warning"},
    {VerbosityLevel::Error, "Error"},
    {VerbosityLevel::None, "None"},
}};

template <typename E, size_t N>
std::string_view NameOf(const NameTable<E, N>& table, E value) {
    for (const auto& [v, name] : table)
        if (v == value) return name;
    return {};
}

template <typename E, size_t N>
std::optional<E> Parse(const NameTable<E, N>& table, std::string_view text) {
    // Names are tried first and must match exactly, case included: "TOP" is found, "top" is not.
    for (const auto& [v, name] : table)
        if (name == text) return v;
    int32_t number = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    // from_chars stops at the first character that is no digit, so the end check rejects "2x". An
    // empty text, a leading space or "+", and a number too big for int32_t fail as well.
    if (ec != std::errc() || ptr != end || text.empty()) return std::nullopt;
    // A number counts only if a row has it: for BannerPosition "2" gives BOTTOM, while "0" gives
    // no value.
    for (const auto& [v, name] : table)
        if (static_cast<int32_t>(v) == number) return v;
    return std::nullopt;
}
}  // namespace

std::string_view ToString(BannerPosition value) { return NameOf(kBannerPositions, value); }
std::string_view ToString(InterstitialMode value) { return NameOf(kInterstitialModes, value); }
std::string_view ToString(PackageName value) { return NameOf(kPackageNames, value); }
std::string_view ToString(VerbosityLevel value) { return NameOf(kVerbosityLevels, value); }

std::optional<BannerPosition> ParseBannerPosition(std::string_view text) { return Parse(kBannerPositions, text); }
std::optional<InterstitialMode> ParseInterstitialMode(std::string_view text) { return Parse(kInterstitialModes, text); }
std::optional<PackageName> ParsePackageName(std::string_view text) { return Parse(kPackageNames, text); }
std::optional<VerbosityLevel> ParseVerbosityLevel(std::string_view text) { return Parse(kVerbosityLevels, text); }

}  // namespace Ostrel::Core
