/*
 * Turns a constant table into the list of missions that the rest of the program searches and
 * exports. Each construction copies the table into fresh Mission objects, so changes to one
 * catalogue never reach another or the table itself. The rows hold only what differs between
 * missions; status, time, score and both flags are filled in by the constructor. Lookups then scan
 * the finished list by id.
 */
#include "game/MissionsData.h"

#include <iterator>

namespace saltmarrow {

namespace {

// One row of the table. Plain integers and literal pointers let the whole table be constexpr; the
// texts become owned strings only when a Mission is built from the row.
struct CatalogueRow {
    // Must equal the row's position to keep index and id interchangeable. Nothing checks this, and
    // a repeated id would hide the later row from FindMission.
    int id;
    MissionType type;
    // Goes with the type: enemy missions name a group such as "Skeleton", deliveries use
    // "Delivery" and detonations "Detonate". Boss rows name one target, for example "Boss1" in
    // mission 11. The free game leaves it empty.
    const char* target;
    // Enemy missions ask for 3 (mission 2) up to 20 (mission 28), and boss missions for 1.
    // Delivery rows and the free game hold 0.
    int amount;
    const char* title;
    const char* description;
    // Does not rise steadily along the chain: mission 7 pays 7000 and mission 8 pays 6000. The
    // peak is 120000 at mission 25, and from mission 26 on each row pays 100000.
    int reward;
};

// Titles and descriptions are shown to the player exactly as written here.
constexpr CatalogueRow kCatalogue[] = {
        {0, MissionType::freegame, "", 0, "Free Game", "Neverending fun!", 0},
        {1, MissionType::deliver, "Delivery", 0, "Castaway", "Your beautiful ship wrecked, you're the only survival.", 1000},
        {2, MissionType::enemies, "Skeleton", 3, "Cold Welcome", "Your mates were transformed into skeletons. Put their souls to rest.", 1500},
        {3, MissionType::detonate, "Detonate", 0, "Hunger and Thirst", "Dig and blow up your ship wreckage for supplies.", 2000},
        {4, MissionType::enemies, "Skeleton", 5, "Waking the dead", "Explosions are noisy. There are more skeletons heading to you.", 3000},
        {5, MissionType::enemies, "Skeleton", 5, "Hope", "You see another island nearby, lets check for any living soul there.", 3000},
        {6, MissionType::deliver, "Delivery", 0, "Disappointment", "Fight your way and capture second line of enemy defences.", 4000},
        {7, MissionType::enemies, "Skeleton", 5, "Fallen Archers", "There are skeletons able to shoot at you with bows. Proceed cautiously.", 7000},
        {8, MissionType::enemies, "Skeleton", 6, "Pushing Forward", "Get into the city.", 6000},
        {9, MissionType::detonate, "Detonate", 0, "Barricaded Granary", "Blow up and loot city granary. Supplies are thin.", 10000},
        {10, MissionType::enemies, "Skeleton", 8, "Getting Attention", "Whole city knows of you now. They must fall down.", 15000},
        {11, MissionType::boss, "Boss1", 1, "City Center", "There's skeleton leader. Killing him will bring chaos to rest of skeletons.", 30000},
        {12, MissionType::deliver, "Delivery", 0, "To the Docks", "Proceed to city docks and 'borrow' a ship. No more business here", 30000},
        {13, MissionType::deliver, "Delivery", 0, "Deafening Silence", "This island is dead silent, yet there are wooden houses all around. Take a look around.", 25000},
        {14, MissionType::enemies, "Pirate", 8, "Trap!", "It happens its a pirate haven and we just fell into the trap.", 15000},
        {15, MissionType::enemies, "Pirate", 10, "In the heat of battle", "More and more pirates are coming your way. Defend yourself.", 20000},
        {16, MissionType::boss, "Boss", 1, "Pirate Leader", "Leader himself comes to fight you. Kill him and rest will surrender (and give you their ship)", 30000},
        {17, MissionType::enemies, "English", 6, "Sea Battle", "You found british ship passing by. Board it, kill them and loot their ship!", 40000},
        {18, MissionType::enemies, "English", 10, "Impressive Introduction", "With your new ship you got british soldiers attention right away. Fend them off.", 45000},
        {19, MissionType::enemies, "English", 12, "Securing the Docks", "More british soldiers are coming to docks, you need to secure them.", 50000},
        {20, MissionType::enemies, "Pirate", 16, "Unexpected Response", "Pirates living in here aren't friendly. They're after you.", 40000},
        {21, MissionType::enemies, "English", 14, "British Reinforcements", "Some more british troops just came to city. Deal with them.", 60000},
        {22, MissionType::detonate, "Detonate", 1, "Sabotage", "Cripple british ship so they can't escape and go for more soldiers.", 75000},
        {23, MissionType::deliver, "Delivery", 0, "Resupply", "Go to storage in this city and take some supplies.", 100000},
        {24, MissionType::detonate, "Detonate", 0, "Enraged Pirates", "Some of the pirates are mad for your action. Shut them down.", 100000},
        {25, MissionType::enemies, "English", 12, "Guerrilla Attack", "British last men are trying to get back control of city.", 120000},
        {26, MissionType::deliver, "Delivery", 0, "Ship Steal Attempt", "Some pirates are trying to board your ship. It's time to go away from here.", 100000},
        {27, MissionType::deliver, "Delivery", 0, "Grand Entrance", "You rammed into this island with your ship, killing most enemies at shore. Look around.", 100000},
        {28, MissionType::enemies, "English", 20, "Majestic building", "There is huge building in the center of this island. Make your way to it.", 100000},
        {29, MissionType::enemies, "Pirate", 9, "Always watch your six", "Some pirates tracked you down and want you dead. They ask for death.", 100000},
        {30, MissionType::boss, "Pirate", 1, "Brownbeard", "There is a pirate with great brown beard. Seems like a Pirate Captain. Show him who's real captain here.", 100000},
        {31, MissionType::deliver, "Delivery", 0, "Discovery", "Brownbeard had a map with some treasure marked on it. It's nearby and you want to know what is there.", 100000},
        {32, MissionType::deliver, "Delivery", 0, "Huge, Fortified Island", "Map led you to this island, where you spot pirates fighting with british infantry. This fort must be of value.", 100000},
        {33, MissionType::enemies, "English", 14, "Battle of Docks part 1", "Eliminate dominant group of pirates in docks.", 100000},
        {34, MissionType::enemies, "English", 8, "Battle of Docks part 2", "Finish off rest of british soldiers in docks", 100000},
        {35, MissionType::enemies, "English", 16, "Capturing the heights", "Pirates decided to bombard fort with cannons. No turning back here - push forward.", 100000},
        {36, MissionType::enemies, "English", 17, "On the Walls, To the skies", "Make your way through fort walls.", 100000},
        {37, MissionType::boss, "Boss2", 1, "British Captain", "You found the very last british forces. Take no prisoners.", 100000},
        {38, MissionType::enemies, "Pirate", 17, "Small detail can cause Big Trouble", "Pirates waited for you to clear a way for them. Take back control of fort.", 100000},
        {39, MissionType::enemies, "Pirate", 19, "Red heights", "Show no mercy to those cowards, cut through them.", 100000},
        {40, MissionType::boss, "Boss", 1, "Blackbeard Revenge", "You see the same face of pirate captain, but with black beard. He came to avenge his brother.", 100000},
};

}  // namespace

// Rows are appended in table order, which is what puts mission 15 at index 15. Progress is not
// restored here; the result is the starting state.
MissionsData::MissionsData() {
    // Room for all 41 rows is taken at once, so the vector doesn't reallocate and move missions
    // while it fills.
    missions.reserve(std::size(kCatalogue));
    for (const CatalogueRow& row : kCatalogue) {
        // The free game has no objective, so nothing to time or score.
        const float goal = row.id == 0 ? 0.0f : 2000.0f;
        // `goal` is passed twice, first as targetTime and then as targetScore: mission 2 gets 2000
        // for both, mission 0 gets 0 for both. These ten arguments select the constructor that
        // sets enabled and policeEnabled to true.
        missions.emplace_back(row.id, row.type, MissionStatus::avaible, row.target, row.amount, goal, goal,
                              row.title, row.description, row.reward);
    }
}

// Compares ids instead of indexing, so it still works if the public list has been reordered or
// shortened. The pointer refers into the vector: adding or removing missions can invalidate it,
// and it must not outlive the catalogue.
Mission* MissionsData::FindMission(int missionId) {
    for (Mission& m : missions)
        if (m.missionId == missionId) return &m;
    // Reached for ids such as -1 or 41 in a fresh catalogue, so callers have to test for null.
    return nullptr;
}

// Shares the search above. Casting const away is allowed because that overload modifies nothing,
// and it must stay that way; the result is const again on return.
const Mission* MissionsData::FindMission(int missionId) const {
    return const_cast<MissionsData*>(this)->FindMission(missionId);
}

}  // namespace saltmarrow
