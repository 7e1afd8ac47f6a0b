/*
 * Checks how sprite sheets become atlases that are looked up by name, that the shipped sheets have
 * a picture for what the missions and the shop refer to, and that static batching merges rocks.
 * Small sheets are written to a private folder to test lookup rules, while the shipped data is
 * read for the coverage checks. Loaded sheets are kept in a library shared by all atlases, so the
 * atlas fixture clears it before and after each test. The batching test needs no sheets and uses
 * the plain data fixture.
 */
#include "GameDataFixture.h"

#include "game/MissionsData.h"
#include "game/ShopData.h"
#include "ui/Atlas.h"
#include "ui/AtlasManager.h"
#include "ui/StaticBatching.h"

#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

#include <stb/stb_image_write.h>

#include <set>

using namespace saltmarrow;

class AtlasTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // Sheets stay loaded once read, so one left from an earlier test could be handed out in
        // place of the file this test writes.
        engine::ui::SpriteLibrary::Clear();
    }
    void TearDown() override {
        // Later tests must not go on reading from this test's private folder, so the root is put
        // back before the base fixture cleans up.
        engine::Resources::SetAssetsRoot({});
        engine::ui::SpriteLibrary::Clear();
        GameDataTest::TearDown();
    }

    /// A small sheet under a private assets folder.
    void WriteSheet(const std::string& name, const std::string& json) {
        auto folder = dir / "assets" / "Resources" / "Sprites";
        std::filesystem::create_directories(folder);
        // 16 by 8 pixels of four bytes each, all 255, make an opaque white picture of 512 bytes; a
        // row is 64 bytes.
        std::vector<unsigned char> pixels(16 * 8 * 4, 255);
        ASSERT_TRUE(stbi_write_png((folder / (name + ".png")).c_str(), 16, 8, 4, pixels.data(), 16 * 4));
        WriteFile((folder / (name + ".json")).string(), json);
        engine::Resources::SetAssetsRoot(dir / "assets");
    }
};

TEST_F(AtlasTest, LookupIsExactCaseSensitiveAndTakesTheFirstOfDuplicates) {
    WriteSheet("Test", R"({"sprites": [
        {"name": "Coin", "x": 0, "y": 0, "w": 4, "h": 4},
        {"name": "Skull", "x": 4, "y": 0, "w": 4, "h": 4},
        {"name": "Coin", "x": 8, "y": 0, "w": 8, "h": 8}
    ]})");
    Atlas atlas("Sprites/Test");
    ASSERT_EQ(atlas.sprites.size(), atlas.names.size());
    ASSERT_FALSE(atlas.sprites.empty());
    // The two lists run in parallel: the name at an index belongs to the sprite at the same index.
    for (size_t i = 0; i < atlas.sprites.size(); ++i) EXPECT_EQ(atlas.names[i], atlas.sprites[i]->name);

    auto coin = atlas.Get("Coin");
    ASSERT_TRUE(coin);
    // The two coins differ in width, 4 and 8, so the width tells which of them was returned.
    EXPECT_EQ(coin->rect.width, 4.0f);  // the first "Coin"
    EXPECT_TRUE(atlas.Get("Skull"));
    EXPECT_FALSE(atlas.Get("coin"));
    EXPECT_FALSE(atlas.Get("COIN"));
    EXPECT_FALSE(atlas.Get("Coin "));
    EXPECT_FALSE(atlas.Get(""));
    EXPECT_FALSE(atlas.Get("Missing"));
}

TEST_F(AtlasTest, MissingSheetGivesAnEmptyAtlas) {
    Atlas atlas("Sprites/NoSuchSheet");
    EXPECT_TRUE(atlas.sprites.empty());
    EXPECT_TRUE(atlas.names.empty());
    EXPECT_FALSE(atlas.Get("Coin"));
}

TEST_F(AtlasTest, ShippedSheetsHoldEveryTargetAndItemPicture) {
    AtlasManager::Initialize();
    const std::shared_ptr<Atlas> all[] = {
        AtlasManager::gorlundIconsAtlas,        AtlasManager::gorlundInterfaceAtlas,
        AtlasManager::gorlundOptionsAtlas,      AtlasManager::gorlundTargetsAtlas,
        AtlasManager::gorlundCrosshairsAtlas,   AtlasManager::gorlundAchievementsAtlas,
        AtlasManager::gorlundShopItemsAtlas,    AtlasManager::gorlundMinimapIconsAtlas,
        AtlasManager::gorlundRewardedItemsAtlas};
    for (const auto& atlas : all) {
        ASSERT_TRUE(atlas);
        EXPECT_FALSE(atlas->sprites.empty());
        // Every sheet is one picture shared by its sprites.
        for (const auto& s : atlas->sprites) EXPECT_EQ(s->texture, atlas->sprites.front()->texture);
    }

    std::set<std::string> targets;
    for (const Mission& m : MissionsData().missions)
        if (!m.target.empty()) targets.insert(m.target);
    // Comparing the whole set makes a new or renamed target fail here, where its picture also has
    // to be considered.
    EXPECT_EQ(targets, (std::set<std::string>{"Delivery", "Skeleton", "Detonate", "Pirate", "Boss1", "Boss",
                                              "English", "Boss2"}));
    for (const std::string& t : targets) EXPECT_TRUE(AtlasManager::gorlundTargetsAtlas->Get(t)) << t;

    const ShopData shop;
    for (const ShopItemData& item : shop.avaibleItems)
        EXPECT_TRUE(AtlasManager::gorlundShopItemsAtlas->Get(item.name)) << item.name;
    // Items for a single mission need a picture in two atlases, the shop's and the one for
    // rewarded items.
    for (const ShopItemData& item : shop.missionItems) {
        EXPECT_TRUE(AtlasManager::gorlundShopItemsAtlas->Get(item.name)) << item.name;
        EXPECT_TRUE(AtlasManager::gorlundRewardedItemsAtlas->Get(item.name)) << item.name;
    }

    // Screens that took an atlas keep it; the next start builds new ones.
    std::shared_ptr<Atlas> held = AtlasManager::gorlundTargetsAtlas;
    // The count is taken after the first start, so any sheet read again by the second start would
    // show up as a difference.
    const int reads = engine::ui::SpriteLibrary::sheetReads();
    AtlasManager::Initialize();
    EXPECT_NE(held, AtlasManager::gorlundTargetsAtlas);
    // The screen's shared pointer keeps the old atlas alive after the manager has moved on to a
    // new one.
    EXPECT_TRUE(held->Get("Skeleton"));
    EXPECT_EQ(engine::ui::SpriteLibrary::sheetReads(), reads);  // sheets are read once
}

TEST_F(AtlasTest, DataStoreStartBuildsTheAtlases) {
    // The atlas is static and may still be filled by an earlier test. Putting a blank one in its
    // place means that finding the jetpack proves the store's start built it anew.
    AtlasManager::gorlundShopItemsAtlas = std::make_shared<Atlas>();
    CreateStore();
    EXPECT_TRUE(AtlasManager::gorlundShopItemsAtlas->Get("Jetpack"));
}

TEST_F(GameDataTest, StaticBatchingMergesOnStartAndOnEveryEnable) {
    auto look = std::make_shared<engine::Material>(engine::ShadingModel::Lit, "Rock");
    engine::GameObject* level = engine::GameObject::Create("Level");
    auto addRocks = [&](int count) {
        std::vector<engine::MeshRenderer*> rocks;
        for (int i = 0; i < count; ++i) {
            engine::GameObject* rock = engine::GameObject::Create("Rock", level->transform());
            // The list is still without this rock here, so its size equals i and the rocks stand
            // at (0, 0, 0), (1, 0, 1) and so on. A second call starts again from 0.
            rock->transform()->SetLocalPosition({float(i), 0, float(rocks.size())});
            rock->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Primitives::Get(engine::PrimitiveType::Cube));
            rocks.push_back(rock->AddComponent<engine::MeshRenderer>());
            // All rocks share one mesh and one material, including those added by a later call.
            rocks.back()->SetSharedMaterial(look);
        }
        return rocks;
    };
    const auto first = addRocks(3);
    StaticBatching* batching = level->AddComponent<StaticBatching>();
    engine::FrameLoop::Tick();
    EXPECT_EQ(batching->batchRequests(), 2);  // enabled, then started
    // Two requests but one batch: the first three rocks are merged only once.
    EXPECT_EQ(batching->batchesMade(), 1);
    for (engine::MeshRenderer* r : first) EXPECT_TRUE(r->drawnElsewhere()) << "merged into the batch";

    // Rocks added later are merged when the component is enabled again; the
    // first ones stay in their batch.
    const auto later = addRocks(2);
    batching->SetEnabled(false);
    batching->SetEnabled(true);
    EXPECT_EQ(batching->batchRequests(), 3);
    // Two rocks were added but the result is 1, as they end up together in a single batch.
    EXPECT_EQ(batching->lastMerged(), 1);
    for (engine::MeshRenderer* r : later) EXPECT_TRUE(r->drawnElsewhere());
}
