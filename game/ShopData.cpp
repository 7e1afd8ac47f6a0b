/*
 * Builds the default shop record and carries out purchases on two separate lists. Permanent
 * purchases go into this record's boughtItems, while mission purchases go into the list held by
 * the live player and never touch the record. Both kinds refuse an item already in their own list,
 * and the bool they return tells the caller whether to charge.
 */
#include "game/ShopData.h"

#include "game/DataManager.h"
#include "player/PlayerController.h"

#include "engine/core/Debug.h"

#include <algorithm>

namespace saltmarrow {

engine::Delegate<int> ShopData::OnMoneyAdded;

namespace {
bool Holds(const std::vector<ItemType>& items, ItemType item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}
}  // namespace

// The same item appears in both catalogues at different prices: a jetpack costs 1000 for one
// mission and 750000 for good. Unlimited bombs are sold only for good, and the two starting
// weapons are in neither catalogue.
ShopData::ShopData()
    : boughtItems{ItemType::beretta, ItemType::sword},
      missionItems{
          {ItemType::jetpack, 1000, "Jetpack", "A game without a jetpack is barely a game at all."},
          {ItemType::godmode, 2000, "Godmode", "You cannot die. Like God. Just for this mission."},
          {ItemType::desertEagle, 1100, "Pistol Musket", "Get it right now! Just for this mission."},
          {ItemType::M4, 2550, "Musket", "Get it right now! Just for this mission."},
          {ItemType::remington, 1400, "Shotgun", "Get it right now! Just for this mission."},
          {ItemType::magnum, 2300, "Hand Canon", "Get it right now! Just for this mission."},
      },
      avaibleItems{
          {ItemType::jetpack, 750000, "Jetpack", "A game without a jetpack is barely a game at all."},
          {ItemType::godmode, 999999, "Godmode",
           "You cannot die. Like God. It's a bit like cheating. No wait. It IS cheating."},
          {ItemType::unlimitedBombs, 650000, "Unlimited Bombs", "Taking down enemies was never this easy!"},
          {ItemType::desertEagle, 50000, "Pistol Musket", "Own it at the start of each mission."},
          {ItemType::M4, 275000, "Musket", "Own it at the start of each mission."},
          {ItemType::remington, 75000, "Shotgun", "Own it at the start of each mission."},
          {ItemType::magnum, 250000, "Hand Canon", "Own it at the start of each mission."},
      } {}

bool ShopData::buyItem(ItemType item) {
    if (Holds(boughtItems, item)) return false;
    boughtItems.push_back(item);
    if (item == ItemType::jetpack) {
        // The purchase stands without a player; only the immediate effect is skipped.
        if (PlayerController* player = PlayerController::instance()) player->activateJetpack();
    }
    return true;
}

bool ShopData::buyItemForMisstion(ItemType item) {
    PlayerController* player = PlayerController::instance();
    if (!player) {
        // Lending needs someone to lend to; refusing keeps the caller from charging.
        engine::Debug::LogError("ShopData: buyItemForMisstion without a player");
        return false;
    }
    // A reference to the player's own list, so the push_back below is what lends the item.
    std::vector<ItemType>& lent = player->missionItems();
    if (Holds(lent, item)) return false;
    lent.push_back(item);
    if (item == ItemType::godmode)
        player->enableGodMode();
    else if (item == ItemType::jetpack)
        player->activateJetpack();
    return true;
}

bool ShopData::UserHasItem(ItemType item) const {
    if (PlayerController* player = PlayerController::instance()) {
        // A lent item settles the question before the permanent list is looked at.
        if (Holds(player->missionItems(), item)) return true;
    } else {
        // Asked outside a mission: only the items owned for good can answer.
        engine::Debug::LogWarning("ShopData: UserHasItem without a player");
    }
    // Reads the live store's record, not this object's boughtItems, so the answer is the same
    // whichever ShopData is asked. Without a store or a record in it, nothing counts as owned for
    // good.
    const DataManager* store = DataManager::Instance.get();
    return store && store->ShopData && Holds(store->ShopData->boughtItems, item);
}

void ShopData::removeBoughtItem(ItemType item) {
    // Erases the first match only, which is enough because buyItem adds no duplicates. An item
    // that is not owned is ignored.
    auto it = std::find(boughtItems.begin(), boughtItems.end(), item);
    if (it != boughtItems.end()) boughtItems.erase(it);
}

}  // namespace saltmarrow
