/*
 * Builds a filled catalogue entry, moving both strings into place instead of copying them again.
 */
#include "game/ShopItemData.h"

#include <utility>

namespace saltmarrow {

ShopItemData::ShopItemData(ItemType type_, int price_, std::string name_, std::string description_)
    : type(type_), price(price_), name(std::move(name_)), description(std::move(description_)) {}

}  // namespace saltmarrow
