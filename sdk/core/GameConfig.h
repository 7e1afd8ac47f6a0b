#pragma once
// The SDK's per-game configuration record, shipped as the resource "GameConfig"
// (assets/Resources/GameConfig.json) and edited by the game's developers before
// a build. Every SDK component reads the one shared record; only the ads
// manager changes it at run time, and only in memory.
#include "engine/input/KeyCode.h"
#include "sdk/core/GameConfigTypes.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Ostrel::Core {

/// Thrown by GameConfig::Instance when the asset cannot be loaded.
class GameConfigLoadError : public std::runtime_error {
public:
    GameConfigLoadError() : std::runtime_error("Failed to load GameConfig") {}
};

class GameConfig {
public:
    static constexpr const char* kResourceName = "GameConfig";
    static constexpr const char* kKeyPlaceholder = "------------------REPLACE------------------";

    bool ConfigAccepted = false;
    PackageName packageName = PackageName::None;
    bool developmentVersion = false;
    bool ImportComplete = false;
    std::vector<std::string> CleanupConfig;
    std::string ironsource_id_android = kKeyPlaceholder;
    std::string ironsource_id_iOS = kKeyPlaceholder;
    std::string admob_ios_appid = "Unused";
    std::string admob_android_appid = "Unused";
    std::string applovin_sdk_key;
    bool UseFakeAds = false;
    // Resource paths of the simulated-ad templates (prefab assets); empty = none.
    std::string fakeBannerTemplate;
    std::string fakeInterstitialTemplate;
    std::string fakeRewardedVideoTemplate;
    int32_t interstitial_time_between = 30;     // seconds
    int32_t interstitial_time_fail_retry = 30;  // seconds
    InterstitialMode interstitialMode = InterstitialMode::AutoLoad;
    float interstitialLoadTimeout = 1.0f;  // seconds
    BannerPosition default_banner_position = BannerPosition::BOTTOM;
    bool showBannerOnLoad = false;
    int32_t rewarded_video_time_between = 30;  // seconds
    std::string GooglePlayGamesIdentifier;
    std::string GooglePlayGamesPluginVersion = "0.10.12";
    std::string aws_url = kDefaultServerUrl;
    std::string aws_cp_url = kDefaultCatalogueUrl;
    std::vector<std::string> defineSymbols;
    std::string targetMinimumIOSVersion = "11.0";
    VerbosityLevel logVerbosityLevel = VerbosityLevel::Debug;
    std::vector<std::string> ignoredCategories;
    bool enableConsole = false;
    bool showConsoleOnPattern = false;
    engine::KeyCode consoleKey = engine::KeyCode::BackQuote;  // key code 96

    /// The shared record: loaded from the resource "GameConfig" on first access
    /// and kept for the run. Throws GameConfigLoadError when it cannot be loaded
    /// (the next access tries again).
    static GameConfig& Instance();
    /// True once a record has been loaded (Instance will not throw).
    static bool IsLoaded();
    /// Forgets the kept record, as a restart of the app would; the next
    /// Instance loads the asset again. Main thread, outside any reader.
    static void ResetInstance();
    /// Keeps `config` as the shared record (tools, tests and start-up code that
    /// build the record themselves).
    static GameConfig& SetInstance(const GameConfig& config);

    /// Reads the members present in `json` into `out`; missing members keep
    /// their value, unknown ones are ignored. A member of the wrong kind keeps
    /// its value and is reported in `problems`. False when `json` is no object.
    static bool FromJson(const nlohmann::json& json, GameConfig& out, std::vector<std::string>* problems = nullptr);
    static nlohmann::json ToJson(const GameConfig& config);

private:
    static constexpr const char* kDefaultServerUrl = "https://promo.ostrel.example/crosspromo/";
    // The catalogue on that server, spelled out whole: a string joined at start-up
    // had gcc warn of bounds inside libstdc++'s short-string copy.
    static constexpr const char* kDefaultCatalogueUrl = "https://promo.ostrel.example/crosspromo/games.json";
    static_assert(std::string_view(kDefaultCatalogueUrl).starts_with(kDefaultServerUrl));
};

}  // namespace Ostrel::Core
