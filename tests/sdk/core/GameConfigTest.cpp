/*
 * Checks how the game configuration gets its values: built-in defaults, a JSON asset read on first
 * access, and conversion to and from JSON. Tests write a GameConfig asset into a scratch
 * directory, make it the asset root and then ask for the shared instance. That instance is loaded
 * once and kept, so the asset must be in place before the first access, and a reset is needed
 * before another can be read. A load that fails throws and keeps nothing, while a single unusable
 * member falls back to its default with a warning.
 */
#include "sdk/core/GameConfig.h"

#include "engine/core/Debug.h"
#include "engine/storage/Resources.h"

#include <nlohmann/json.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Ostrel::Core;

namespace {

class GameConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        root = std::filesystem::temp_directory_path() / ("sdkcore-config-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Resources");
        GameConfig::ResetInstance();
    }
    void TearDown() override {
        GameConfig::ResetInstance();
        // The root is set back before the directory is deleted, so that later tests do not look
        // for assets in it.
        engine::Resources::SetAssetsRoot({});
        std::filesystem::remove_all(root);
    }
    void UseAsset(const std::string& text) {
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before the asset can be loaded.
        std::ofstream(root / "Resources" / "GameConfig.json") << text;
        engine::Resources::SetAssetsRoot(root);
    }
    std::filesystem::path root;
};

TEST_F(GameConfigTest, DefaultsGiveStandardPacingRealAdsAndNoConsole) {
    const GameConfig config;
    EXPECT_EQ(config.interstitial_time_between, 30);
    EXPECT_EQ(config.interstitial_time_fail_retry, 30);
    EXPECT_FLOAT_EQ(config.interstitialLoadTimeout, 1.0f);
    EXPECT_EQ(config.rewarded_video_time_between, 30);
    EXPECT_EQ(config.default_banner_position, BannerPosition::BOTTOM);
    EXPECT_EQ(config.interstitialMode, InterstitialMode::AutoLoad);
    EXPECT_FALSE(config.UseFakeAds);
    EXPECT_FALSE(config.enableConsole);
    EXPECT_FALSE(config.showConsoleOnPattern);
    // 96 is the character code of the back quote.
    EXPECT_EQ(static_cast<int>(config.consoleKey), 96);
    EXPECT_EQ(config.logVerbosityLevel, VerbosityLevel::Debug);
    EXPECT_EQ(config.ironsource_id_android, "------------------REPLACE------------------");
    // The default address of the games list is built from aws_url rather than written out a second
    // time.
    EXPECT_EQ(config.aws_cp_url, config.aws_url + "games.json");
    EXPECT_EQ(config.packageName, PackageName::None);
}

TEST_F(GameConfigTest, InstanceIsLoadedOnceAndChangesLastForTheRun) {
    UseAsset(R"({"interstitial_time_between": 45, "UseFakeAds": true, "consoleKey": 282})");
    GameConfig& first = GameConfig::Instance();
    // Both calls must return the same object, because changes are made through the reference.
    EXPECT_EQ(&first, &GameConfig::Instance());
    EXPECT_EQ(first.interstitial_time_between, 45);
    EXPECT_TRUE(first.UseFakeAds);
    EXPECT_EQ(first.rewarded_video_time_between, 30);  // missing members keep their defaults
    EXPECT_EQ(first.consoleKey, engine::KeyCode::F1);

    first.interstitial_time_between = 90;  // as the ads manager's pacing setter does
    EXPECT_EQ(GameConfig::Instance().interstitial_time_between, 90);
    // Changes live in memory only. After the reset the asset is read again, so 90 goes back to 45.
    GameConfig::ResetInstance();  // a restart
    EXPECT_EQ(GameConfig::Instance().interstitial_time_between, 45);
}

TEST_F(GameConfigTest, MissingOrMalformedAssetFailsToLoad) {
    engine::Resources::SetAssetsRoot(root);  // no GameConfig in it
    // Three ways to fail: no file, text that is not JSON, and valid JSON that is not an object.
    // The cast gives the list a common element type, which a bare nullptr beside string literals
    // would not.
    for (const char* asset : {static_cast<const char*>(nullptr), "{ not json", "[1, 2]"}) {
        if (asset) UseAsset(asset);
        engine::LogCapture capture;
        try {
            GameConfig::Instance();
            ADD_FAILURE() << "loaded " << (asset ? asset : "(missing)");
        } catch (const GameConfigLoadError& error) {
            EXPECT_STREQ(error.what(), "Failed to load GameConfig");
        }
        EXPECT_TRUE(capture.Contains("Failed to load GameConfig", engine::LogLevel::Error));
        // A failed load must not leave a half-filled instance behind.
        EXPECT_FALSE(GameConfig::IsLoaded());
    }
    UseAsset("{}");  // each access tries again
    EXPECT_NO_THROW(GameConfig::Instance());
}

// Four members are unusable: a word for a number, an unknown position, an unknown key name and a
// list with a number in it. Each keeps its default and gives one warning. An enumeration may be
// given by number or by name, so 1 and "Warning" are accepted.
TEST_F(GameConfigTest, UnusableMembersKeepTheirValueAndAreReported) {
    UseAsset(R"({"interstitial_time_between": "soon", "default_banner_position": "MIDDLE",
                 "interstitialMode": 1, "logVerbosityLevel": "Warning", "consoleKey": "NoSuchKey",
                 "defineSymbols": ["A", 2], "enableConsole": true, "unknownMember": 1})");
    engine::LogCapture capture;
    const GameConfig& config = GameConfig::Instance();
    EXPECT_EQ(config.interstitial_time_between, 30);
    EXPECT_EQ(config.default_banner_position, BannerPosition::BOTTOM);
    EXPECT_EQ(config.interstitialMode, InterstitialMode::OnDemand);
    EXPECT_EQ(config.logVerbosityLevel, VerbosityLevel::Warning);
    EXPECT_EQ(static_cast<int>(config.consoleKey), 96);
    // One bad element rejects the whole list, so "A" is not kept either.
    EXPECT_TRUE(config.defineSymbols.empty());
    EXPECT_TRUE(config.enableConsole);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 4);
    EXPECT_TRUE(capture.Contains("interstitial_time_between", engine::LogLevel::Warning));
    // An unknown member is ignored without a message.
    EXPECT_FALSE(capture.Contains("unknownMember"));
}

TEST_F(GameConfigTest, ShippedAssetNamesEveryMemberAndLoadsCleanly) {
    engine::Resources::SetAssetsRoot(std::filesystem::path(SALTMARROW_SOURCE_DIR) / "assets");
    engine::LogCapture capture;
    const GameConfig& config = GameConfig::Instance();
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 0);
    auto asset = engine::Resources::LoadJson("GameConfig");
    ASSERT_TRUE(asset);
    const nlohmann::json written = GameConfig::ToJson(config);
    for (const auto& [name, value] : written.items()) EXPECT_TRUE(asset->contains(name)) << name;
    // The loop above found each written name in the asset, so equal sizes mean that the asset has
    // no extra members.
    EXPECT_EQ(asset->size(), written.size());
    EXPECT_FALSE(config.fakeInterstitialTemplate.empty());
}

TEST_F(GameConfigTest, JsonRoundTripKeepsEveryMember) {
    GameConfig changed;
    changed.packageName = PackageName::Ads_Fire_GPG_VR;
    changed.default_banner_position = BannerPosition::TOP;
    changed.CleanupConfig = {"a", "b"};
    changed.interstitialLoadTimeout = 2.5f;
    changed.consoleKey = engine::KeyCode::F1;
    const nlohmann::json json = GameConfig::ToJson(changed);
    EXPECT_EQ(json["packageName"], "Ads_Fire_GPG_VR");
    EXPECT_EQ(json["default_banner_position"], "TOP");
    GameConfig read;
    std::vector<std::string> problems;
    ASSERT_TRUE(GameConfig::FromJson(json, read, &problems));
    EXPECT_TRUE(problems.empty());
    // Comparing the two JSON forms covers whatever ToJson writes, including members this test did
    // not change.
    EXPECT_EQ(GameConfig::ToJson(read), json);
}

TEST(GameConfigTypes, EnumerationsReadByNameOrDefinedNumber) {
    EXPECT_EQ(ParseBannerPosition("TOP"), BannerPosition::TOP);
    EXPECT_EQ(ParseBannerPosition("2"), BannerPosition::BOTTOM);
    // A number is accepted only if the enumeration defines it, so "0" is refused although "2"
    // works.
    EXPECT_FALSE(ParseBannerPosition("0").has_value());  // no value 0
    EXPECT_FALSE(ParseBannerPosition("top").has_value());
    EXPECT_EQ(ParsePackageName("VR"), PackageName::VR);
    EXPECT_EQ(ParsePackageName("10"), PackageName::VR);
    EXPECT_EQ(ParseVerbosityLevel("None"), VerbosityLevel::None);
    EXPECT_EQ(ToString(VerbosityLevel::Details), "Details");
    EXPECT_FALSE(ParseInterstitialMode("").has_value());
}

}  // namespace
