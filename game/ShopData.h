#pragma once
// The shop inventory: what the player owns for good and the two catalogues the
// shop sells from. Written whole to the shop file; a fresh record carries the
// built-in catalogues, a loaded one keeps whatever was saved.
#include "game/ItemType.h"
#include "game/ShopItemData.h"

#include "engine/core/Delegate.h"
#include "engine/serialize/TypeRegistry.h"

#include <vector>

namespace saltmarrow {

/// Called with the amount added whenever the money grows.
using MoneyListener = engine::Delegate<int>::Function;

class ShopData {
public:
    /// Raised by the data store's money setter when money grows (not saved).
    static engine::Delegate<int> OnMoneyAdded;

    std::vector<ItemType> boughtItems;
    std::vector<ShopItemData> missionItems;
    std::vector<ShopItemData> avaibleItems;

    /// A fresh record: the starting weapons and the built-in catalogues.
    ShopData();

    /// Takes ownership of `item` for good; false when it is owned already.
    /// Takes no money: the caller does.
    bool buyItem(ItemType item);
    /// Lends `item` to the live player for the current mission; false when it
    /// has it already or when there is no player.
    bool buyItemForMisstion(ItemType item);
    /// True when the live player has `item` for this mission or the live data
    /// store's record owns it for good.
    bool UserHasItem(ItemType item) const;
    void removeBoughtItem(ItemType item);

    // The money event is static and never written.
    static void Reflect(engine::TypeBuilder<ShopData>& t) {
        t.Field("boughtItems", &ShopData::boughtItems);
        t.Field("missionItems", &ShopData::missionItems);
        t.Field("avaibleItems", &ShopData::avaibleItems);
    }

    bool operator==(const ShopData& other) const {
        return boughtItems == other.boughtItems && missionItems == other.missionItems &&
               avaibleItems == other.avaibleItems;
    }
};

}  // namespace saltmarrow
