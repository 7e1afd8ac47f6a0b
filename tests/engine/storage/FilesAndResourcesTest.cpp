/*
 * Checks atomic file replacement and the lookup of assets by path, using small file trees built in
 * the test's own folder. The file tests make a replacement fail and then confirm that old content
 * survives and no temporary remains. The resource tests share static root settings, so a root set
 * by one test must be cleared before the next.
 */
#include "engine/serialize/AssetDatabase.h"
#include "engine/storage/Files.h"
#include "engine/storage/Resources.h"
#include "StorageTestDir.h"

#include <fstream>

using engine::Files;
using engine::Resources;

namespace {

// The stream is a temporary that closes at the end of the statement, so the text is on file when
// this returns. Existing content is replaced.
void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Counts direct entries only; a folder counts as one, whatever it holds.
size_t EntryCount(const std::filesystem::path& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

using FilesTest = StorageTestDir;

TEST_F(FilesTest, ReplaceAtomicallyWritesAndReplacesWithoutLeftovers) {
    // The "saves" folder does not exist yet, so the first replacement has to create it.
    const auto file = dir / "saves" / "shop_data.json";
    std::string error;
    ASSERT_TRUE(Files::ReplaceAtomically(file, "first", &error)) << error;
    // The explicit length of 7 keeps the zero byte; without it the string would end after "sec".
    ASSERT_TRUE(Files::ReplaceAtomically(file, std::string("sec\0ond", 7), &error)) << error;
    EXPECT_EQ(Files::ReadAll(file).value_or(""), std::string("sec\0ond", 7));
    EXPECT_EQ(EntryCount(file.parent_path()), 1u) << "no temporary left behind";
}

TEST_F(FilesTest, FailedRenameLeavesTargetAndNoTemporary) {
    // A non-empty folder where the file should go: the rename fails even for root.
    const auto target = dir / "mission_data.json";
    WriteFile(target / "keep.txt", "old");
    std::string error;
    EXPECT_FALSE(Files::ReplaceAtomically(target, "new", &error));
    EXPECT_NE(error.find("mission_data.json"), std::string::npos) << error;
    EXPECT_EQ(Files::ReadAll(target / "keep.txt").value_or(""), "old");
    // The one entry is the target folder itself; a temporary left beside it would make two.
    EXPECT_EQ(EntryCount(dir), 1u) << "temporary removed";
}

TEST_F(FilesTest, ReplaceIntoAFileInsteadOfAFolderFails) {
    WriteFile(dir / "blocker", "x");
    std::string error;
    // A regular file stands where the parent folder is needed, so that folder cannot be created.
    EXPECT_FALSE(Files::ReplaceAtomically(dir / "blocker" / "a.json", "data", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Files::ReadAll(dir / "blocker").value_or(""), "x");
}

TEST_F(FilesTest, ReadAllReportsMissingFile) {
    std::string error;
    EXPECT_FALSE(Files::ReadAll(dir / "missing", &error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}

class ResourcesTest : public StorageTestDir {
protected:
    // The tree has files under Resources, a font that is in assets but outside Resources, and a
    // secret.json outside assets altogether, which no lookup may reach.
    void SetUp() override {
        StorageTestDir::SetUp();
        assets = dir / "assets";
        WriteFile(assets / "Resources" / "GameConfig.json", R"({"gameName": "Saltmarrow", "logVerbosityLevel": 2})");
        WriteFile(assets / "Resources" / "Texts" / "intro.txt", "Ahoy");
        WriteFile(assets / "Resources" / "Sprites" / "Icons.png", "PNG");
        WriteFile(assets / "Resources" / "Broken.json", "{\"a\": ");
        WriteFile(assets / "Fonts" / "Font.ttf", "font");
        WriteFile(dir / "secret.json", "{}");
        Resources::SetAssetsRoot(assets);
    }
    // The roots are static and would otherwise point later tests at a deleted folder.
    void TearDown() override {
        Resources::SetAssetsRoot({});
        Resources::SetFallbackAssetsRoot({});
        StorageTestDir::TearDown();
    }
    std::filesystem::path assets;
};

TEST_F(ResourcesTest, FindsByResourcePathWithOrWithoutExtension) {
    EXPECT_EQ(Resources::Find("GameConfig"), assets / "Resources" / "GameConfig.json");
    EXPECT_EQ(Resources::Find("GameConfig.json"), assets / "Resources" / "GameConfig.json");
    EXPECT_EQ(Resources::Find("Sprites/Icons"), assets / "Resources" / "Sprites" / "Icons.png");
    EXPECT_EQ(Resources::LoadText("Texts/intro").value_or(""), "Ahoy");
    EXPECT_EQ(Resources::AssetFile("Fonts/Font.ttf"), assets / "Fonts" / "Font.ttf");
    auto config = Resources::LoadJson("GameConfig");
    ASSERT_TRUE(config);
    EXPECT_EQ((*config)["logVerbosityLevel"], 2);
}

TEST_F(ResourcesTest, BadPathsAndFilesGiveErrors) {
    std::string error;
    EXPECT_FALSE(Resources::LoadJson("Broken", &error));
    EXPECT_NE(error.find("Broken.json"), std::string::npos) << error;
    // From Resources, "Texts/../../../secret" climbs to the test folder, where secret.json does
    // exist, so it must be refused for leaving the root and not merely for being absent.
    for (const char* bad : {"", "Missing", "../secret", "Texts/../../../secret", "/etc/hostname"}) {
        // Cleared each round so that a message from the previous path cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(Resources::LoadText(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_FALSE(Resources::AssetFile("../secret.json"));
}

TEST_F(ResourcesTest, ExplicitRootWinsOverTheAssetDatabase) {
    EXPECT_EQ(Resources::assetsRoot(), assets);
    // An empty path removes the explicit root, and the asset database's root applies again.
    Resources::SetAssetsRoot({});
    EXPECT_EQ(Resources::assetsRoot(), std::filesystem::path(engine::AssetDatabase::root()));
}

// This uses no fixture, so it has to clear the fallback root itself.
TEST(ResourcesSourceTree, ProjectAssetsAreFoundThroughTheFallback) {
    Resources::SetFallbackAssetsRoot(std::filesystem::path(SALTMARROW_SOURCE_DIR) / "assets");
    EXPECT_TRUE(Resources::AssetFile("Fonts/DejaVuSans.ttf"));
    Resources::SetFallbackAssetsRoot({});
}

}  // namespace
