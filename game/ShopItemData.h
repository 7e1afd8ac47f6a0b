#pragma once
// One entry of a shop catalogue, as shown in the shop and written to the shop file.
#include "game/ItemType.h"

#include "engine/serialize/TypeRegistry.h"

#include <string>

namespace saltmarrow {

class ShopItemData {
public:
    ItemType type = ItemType::ak47;
    int price = 0;
    std::string name;
    std::string description;

    /// Blank entry; the JSON reader fills it from the members present.
    ShopItemData() = default;
    ShopItemData(ItemType type, int price, std::string name, std::string description);

    bool operator==(const ShopItemData&) const = default;

    static void Reflect(engine::TypeBuilder<ShopItemData>& t) {
        t.Field("type", &ShopItemData::type);
        t.Field("price", &ShopItemData::price);
        t.Field("name", &ShopItemData::name);
        t.Field("description", &ShopItemData::description);
    }
};

}  // namespace saltmarrow
