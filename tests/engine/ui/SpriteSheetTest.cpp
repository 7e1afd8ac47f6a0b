/*
 * Tests loading sprites from picture files with optional JSON descriptions beside them. The
 * fixture writes real files to a temporary assets folder and points the global assets root at it;
 * the tests then go through SpriteLibrary and check rectangles, warnings, sharing and caching.
 * Assets root and sprite cache are global state, so SetUp and TearDown must switch and clear them
 * in step.
 */
#include "engine/core/Debug.h"
#include "engine/storage/Files.h"
#include "engine/storage/Resources.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/UiSystems.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;
using namespace engine::ui;
namespace fs = std::filesystem;

namespace {

// A temporary assets folder with one 64x32 sheet, its left half red and right half blue.
class UiSpriteSheet : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        root = fs::temp_directory_path() / ("ui-sprites-" + std::to_string(::getpid()));
        fs::create_directories(root / "Resources/Sprites");
        // Sheet size matters for every expected rect: 64 wide and 32 high, with the colours
        // meeting at x = 32.
        Texture2D pic(64, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) pic.SetPixel(x, y, x < 32 ? Color::red() : Color::blue());
        auto png = pic.EncodeToPNG();
        ASSERT_TRUE(Files::ReplaceAtomically(root / "Resources/Sprites/Icons.png",
                                             std::string(png.begin(), png.end())));
        // Seven entries, of which four survive. The second Red repeats a name, Edge runs past the
        // right and bottom borders, Gone starts at x = 100 beyond the 64 pixel width, one has no
        // name, and Bad has text where a number belongs.
        ASSERT_TRUE(Files::ReplaceAtomically(root / "Resources/Sprites/Icons.json", R"({"sprites": [
            {"name": "Red",  "x": 0,  "y": 0, "w": 32, "h": 16, "border": [4, 3, 2, 1]},
            {"name": "Blue", "x": 32, "y": 8, "w": 32, "h": 24, "pivot": [0, 1]},
            {"name": "Red",  "x": 0,  "y": 0, "w": 8,  "h": 8},
            {"name": "Edge", "x": 48, "y": 24, "w": 32, "h": 32},
            {"name": "Gone", "x": 100, "y": 0, "w": 10, "h": 10},
            {"x": 0, "y": 0, "w": 1, "h": 1},
            {"name": "Bad", "x": "zero", "y": 0, "w": 1, "h": 1}
        ]})"));
        // A valid picture with an unreadable description, to keep JSON errors apart from picture
        // errors.
        ASSERT_TRUE(Files::ReplaceAtomically(root / "Resources/Sprites/Broken.png",
                                             std::string(png.begin(), png.end())));
        ASSERT_TRUE(Files::ReplaceAtomically(root / "Resources/Sprites/Broken.json", "{ not json"));
        // Logo deliberately gets no JSON file; one of the tests relies on its absence.
        ASSERT_TRUE(Files::ReplaceAtomically(root / "Resources/Sprites/Logo.png",
                                             std::string(png.begin(), png.end())));
        // Read before the root is replaced, since TearDown has to put the old value back.
        previousRoot = Resources::assetsRoot();
        Resources::SetAssetsRoot(root);
        // Drops sheets cached under another root, which could otherwise answer for the same
        // relative path.
        SpriteLibrary::Clear();
    }
    void TearDown() override {
        // Clearing comes before the root is restored, so sprites from the temporary folder cannot
        // be served to later tests.
        SpriteLibrary::Clear();
        Resources::SetAssetsRoot(previousRoot);
        fs::remove_all(root);
    }
    fs::path root, previousRoot;
};

TEST_F(UiSpriteSheet, LoadsNamedRectanglesOnceAndSharesTheTexture) {
    LogCapture log;
    // The counter runs on across tests, so the test compares a difference instead of an absolute
    // number.
    int readsBefore = SpriteLibrary::sheetReads();
    auto sprites = SpriteLibrary::LoadAll("Sprites/Icons");
    ASSERT_EQ(sprites.size(), 4u);  // Red, Blue, Red (duplicate), Edge (clipped)
    EXPECT_EQ(sprites[0]->name, "Red");
    EXPECT_EQ(sprites[1]->name, "Blue");
    // Both sprites hold the same texture object, so a sheet costs one texture however many sprites
    // it names.
    EXPECT_EQ(sprites[0]->texture, sprites[1]->texture);
    // File rectangles count y down from the top; sprite rects count up from the bottom.
    EXPECT_EQ(sprites[0]->rect, Rect(0, 16, 32, 16));
    EXPECT_EQ(sprites[0]->border, Vector4(4, 3, 2, 1));
    // The flip is sheet height - y - h: Blue gives 32 - 8 - 24 = 0, as Red above gives 32 - 0 - 16
    // = 16.
    EXPECT_EQ(sprites[1]->rect, Rect(32, 0, 32, 24));
    EXPECT_EQ(sprites[1]->pivot, Vector2(0, 1));
    // Clipping happens before the flip. Width is cut to 64 - 48 = 16 and height to 32 - 24 = 8,
    // and then y = 32 - 24 - 8 = 0.
    EXPECT_EQ(sprites[3]->rect, Rect(48, 0, 16, 8));
    // The pixels really are where the rects say.
    const Texture2D& tex = *sprites[0]->texture;
    // Samples one pixel in from the corner, (1, 17) for Red and (33, 1) for Blue, to stay off the
    // edge where the halves meet.
    EXPECT_EQ(tex.GetPixel(static_cast<int>(sprites[0]->rect.x) + 1, static_cast<int>(sprites[0]->rect.y) + 1),
              Color::red());
    EXPECT_EQ(tex.GetPixel(static_cast<int>(sprites[1]->rect.x) + 1, static_cast<int>(sprites[1]->rect.y) + 1),
              Color::blue());
    EXPECT_TRUE(log.Contains("clipped", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("\"Gone\" is empty or outside", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("has no name", LogLevel::Warning));
    EXPECT_TRUE(log.Contains("\"Bad\" needs numbers", LogLevel::Warning));
    // A repeated name is reported but the sprite stays in the list; lookup by name then finds the
    // first one.
    EXPECT_TRUE(log.Contains("repeats a name", LogLevel::Warning));

    // Single sprites and the sheet again come from the cache.
    EXPECT_EQ(SpriteLibrary::Load("Sprites/Icons/Blue"), sprites[1]);
    EXPECT_EQ(SpriteLibrary::Load("Sprites/Icons/Red"), sprites[0]);  // first of the duplicates
    // The doubled slash and the extension are normalised away, so both spellings reach one cache
    // entry.
    EXPECT_EQ(SpriteLibrary::LoadSheet("Sprites//Icons.png"), SpriteLibrary::LoadSheet("Sprites/Icons"));
    // One read in total for all the lookups above, duplicates and alternate spellings included.
    EXPECT_EQ(SpriteLibrary::sheetReads(), readsBefore + 1);
}

TEST_F(UiSpriteSheet, MissingThingsGiveWarningsAndNothing) {
    LogCapture log;
    EXPECT_TRUE(SpriteLibrary::LoadAll("Sprites/NoSuchSheet").empty());
    EXPECT_TRUE(log.Contains("sprite sheet not found: Sprites/NoSuchSheet", LogLevel::Warning));
    EXPECT_EQ(SpriteLibrary::Load("Sprites/Icons/red"), nullptr);  // names are case-sensitive
    EXPECT_EQ(SpriteLibrary::Load("Sprites/Icons/Nope"), nullptr);
    // The sheet itself was found here, so the warning names the missing sprite and not the file.
    EXPECT_TRUE(log.Contains("has no sprite \"Nope\"", LogLevel::Warning));
    EXPECT_EQ(SpriteLibrary::Load("../../etc/passwd"), nullptr);  // never leaves the assets folder
    // Malformed JSON: the sheet exists but has no sprites.
    EXPECT_TRUE(SpriteLibrary::LoadAll("Sprites/Broken").empty());
    EXPECT_TRUE(log.Contains("malformed JSON", LogLevel::Warning));
    // Callers that need something to draw can ask for the placeholder, whose texture is marked as
    // such.
    EXPECT_NE(SpriteLibrary::Placeholder(), nullptr);
    EXPECT_TRUE(SpriteLibrary::Placeholder()->texture->isPlaceholder());
}

TEST_F(UiSpriteSheet, PictureWithoutJsonIsOneSprite) {
    auto logo = SpriteLibrary::Load("Sprites/Logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->name, "Logo");
    // Without a description the sprite covers the whole picture and takes its name from the file.
    EXPECT_EQ(logo->rect, Rect(0, 0, 64, 32));
    EXPECT_EQ(SpriteLibrary::LoadAll("Sprites/Logo").size(), 1u);
}

TEST_F(UiSpriteSheet, SpritesHaveAssetPathsThatLoadBack) {
    // This fixture does not register the UI types itself, so it is done here before sprites are
    // loaded through AssetDatabase.
    RegisterUiTypes(TypeRegistry::Instance());
    // Cleared now so that no earlier entry can answer, and again at the end so that sprites from
    // the temporary folder do not stay behind.
    AssetDatabase::ClearCache();
    auto blue = SpriteLibrary::Load("Sprites/Icons/Blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_EQ(blue->assetPath, "Resources/Sprites/Icons/Blue");
    // Loading by the recorded path yields the same object, not an equal second one, so saved
    // references keep sharing.
    EXPECT_EQ(AssetDatabase::Load<Sprite>(blue->assetPath), blue);
    EXPECT_EQ(SpriteLibrary::Load("Sprites/Logo")->assetPath, "Resources/Sprites/Logo");
    AssetDatabase::ClearCache();
}

}  // namespace
