/*
 * Checks the compiled-in game catalogue against the design tables, which arrive as markdown text
 * in `CatalogueTables.h`. `Rows` cuts a table into trimmed cells, `Unquote` and `EnumNamed` turn
 * cells into text and enum values, and the tests compare these with freshly built `MissionsData`
 * and `ShopData` objects field by field. A change to a price, title or order therefore has to be
 * made in both the table and the code. The last two tests pin enum numbers and names and the flag
 * defaults of the `Mission` constructors.
 */
#include "CatalogueTables.h"

#include "game/MissionsData.h"
#include "game/ShopData.h"

#include "engine/serialize/EnumNames.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace saltmarrow;

namespace {

// Rows of a markdown table without its header and separator; cells trimmed.
std::vector<std::vector<std::string>> Rows(const char* table) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(table);
    std::string line;
    int seen = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '|') continue;
        // Counts table lines only, so blank lines or prose before the table do not shift which two
        // are skipped.
        if (seen++ < 2) continue;
        std::vector<std::string> cells;
        std::string cell;
        // Starts after the leading bar, and each later bar closes a cell. "| 3 | `boss` |" yields
        // "3" and "`boss`". Text after the last bar is dropped, and a bar inside a cell would
        // split it.
        for (size_t i = 1; i < line.size(); ++i) {
            if (line[i] == '|') {
                size_t b = cell.find_first_not_of(' '), e = cell.find_last_not_of(' ');
                cells.push_back(b == std::string::npos ? "" : cell.substr(b, e - b + 1));
                cell.clear();
            } else {
                cell += line[i];
            }
        }
        rows.push_back(cells);
    }
    return rows;
}

// Strips one character from each end without checking that it is a quote. A cell shorter than two
// characters is reported as a failure, but the function still goes on to `substr`, which throws
// for an empty one.
std::string Unquote(const std::string& s) {
    EXPECT_GE(s.size(), 2u);
    return s.substr(1, s.size() - 2);  // "..." or `...`
}

// An unknown name fails the test with the cell's text in the message, and the caller's comparison
// still runs.
template <typename E>
E EnumNamed(const std::string& cell) {
    E value{};
    EXPECT_TRUE(engine::EnumFromString(Unquote(cell), value)) << cell;
    return value;
}

void ExpectItems(const char* table, const std::vector<ShopItemData>& items) {
    auto rows = Rows(table);
    // The loop indexes both lists by row, so a size mismatch has to stop here. ASSERT leaves only
    // this helper; the calling test goes on.
    ASSERT_EQ(items.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i][1]);
        // Shop tables number their rows from 1, while mission tables start at 0.
        EXPECT_EQ(std::stoi(rows[i][0]), static_cast<int>(i + 1));
        EXPECT_EQ(items[i].name, Unquote(rows[i][1]));
        EXPECT_EQ(items[i].type, EnumNamed<ItemType>(rows[i][2]));
        EXPECT_EQ(items[i].price, std::stoi(rows[i][3]));
        EXPECT_EQ(items[i].description, Unquote(rows[i][4]));
    }
}

}  // namespace

TEST(Catalogue, EveryMissionMatchesTheDesignTable) {
    MissionsData data;
    auto rows = Rows(catalogue_tables::kMissions);
    ASSERT_EQ(rows.size(), 41u);
    ASSERT_EQ(data.missions.size(), 41u);
    for (size_t i = 0; i < rows.size(); ++i) {
        const Mission& m = data.missions[i];
        SCOPED_TRACE("mission " + rows[i][0]);
        // The id must equal the position as well as the table's number, so the catalogue has no
        // gaps and stays sorted.
        EXPECT_EQ(m.missionId, static_cast<int>(i));
        EXPECT_EQ(m.missionId, std::stoi(rows[i][0]));
        EXPECT_EQ(m.missionType, EnumNamed<MissionType>(rows[i][1]));
        EXPECT_EQ(m.target, Unquote(rows[i][2]));
        EXPECT_EQ(m.targetAmount, std::stoi(rows[i][3]));
        EXPECT_EQ(m.moneyReward, std::stoi(rows[i][4]));
        EXPECT_EQ(m.title, Unquote(rows[i][5]));
        EXPECT_EQ(m.description, Unquote(rows[i][6]));
        EXPECT_EQ(m.missionStatus, MissionStatus::avaible);
        EXPECT_TRUE(m.enabled);
        EXPECT_TRUE(m.policeEnabled);
        // Mission 0 is the free game and has no goals; the other forty share 2000 for both time
        // and score.
        const float goal = i == 0 ? 0.0f : 2000.0f;
        EXPECT_EQ(m.targetTime, goal);
        EXPECT_EQ(m.targetScore, goal);
    }
    EXPECT_EQ(data.missions[0].missionType, MissionType::freegame);
    EXPECT_EQ(data.missions[22].missionType, MissionType::detonate);
    EXPECT_EQ(data.missions[22].targetAmount, 1);
    for (const Mission& m : data.missions) EXPECT_NE(m.missionType, MissionType::steal);
}

TEST(Catalogue, FreshShopHasTheStartingWeaponsAndBothCatalogues) {
    ShopData shop;
    EXPECT_EQ(shop.boughtItems, (std::vector<ItemType>{ItemType::beretta, ItemType::sword}));
    ExpectItems(catalogue_tables::kPermanentItems, shop.avaibleItems);
    ExpectItems(catalogue_tables::kMissionItems, shop.missionItems);
    EXPECT_EQ(shop.avaibleItems[1].price, 999999);
}

TEST(Catalogue, EnumerationValuesAndNames) {
    EXPECT_EQ(static_cast<int>(ItemType::ak47), 0);
    EXPECT_EQ(static_cast<int>(ItemType::jetpack), 7);
    EXPECT_EQ(static_cast<int>(ItemType::largeHammer), 15);
    EXPECT_EQ(engine::EnumToString(ItemType::unlimitedBombs), "unlimitedBombs");
    EXPECT_EQ(engine::EnumToString(ItemType::M4), "M4");
    EXPECT_EQ(static_cast<int>(MissionType::freegame), 5);
    EXPECT_EQ(engine::EnumToString(MissionStatus::notAvaible), "notAvaible");
    EXPECT_EQ(engine::EnumToString(MissionStatus::avaible), "avaible");
    EXPECT_EQ(static_cast<int>(MissionStatus::completed), 2);
}

TEST(Catalogue, FourConstructorFormsDefaultBothFlagsToTrue) {
    Mission plain(3, MissionType::detonate, MissionStatus::avaible, "Detonate", 0, 2000, 2000, "t", "d", 5);
    EXPECT_TRUE(plain.enabled);
    EXPECT_TRUE(plain.policeEnabled);
    EXPECT_EQ(plain.moneyReward, 5);

    // A bool straight after the id sets `policeEnabled`, whereas the single trailing bool further
    // down sets `enabled`.
    Mission police(3, false, MissionType::detonate, MissionStatus::avaible, "Detonate", 0, 2000, 2000, "t", "d", 5);
    EXPECT_TRUE(police.enabled);
    EXPECT_FALSE(police.policeEnabled);
    EXPECT_EQ(police.missionType, MissionType::detonate);
    EXPECT_EQ(police.title, "t");

    // Time 1 and score 2 differ so that swapped arguments would show.
    Mission disabled(3, MissionType::boss, MissionStatus::completed, "Boss", 1, 1, 2, "t", "d", 5, false);
    EXPECT_FALSE(disabled.enabled);
    EXPECT_TRUE(disabled.policeEnabled);
    EXPECT_EQ(disabled.targetTime, 1.0f);
    EXPECT_EQ(disabled.targetScore, 2.0f);

    Mission both(3, MissionType::boss, MissionStatus::completed, "Boss", 1, 1, 2, "t", "d", 5, true, false);
    EXPECT_TRUE(both.enabled);
    EXPECT_FALSE(both.policeEnabled);

    // What a mission read from JSON starts from.
    Mission blank;
    // The default constructor leaves both flags false, unlike the four forms above, so a member
    // left out of the JSON reads as false.
    EXPECT_FALSE(blank.enabled);
    EXPECT_FALSE(blank.policeEnabled);
    EXPECT_EQ(blank.moneyReward, 0);
    EXPECT_TRUE(blank.title.empty());
}
