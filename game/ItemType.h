/*
 * Numbers the items 0 to 15 and pairs each number with a text name, so code compares integers
 * while saved data holds words. The enumeration and the name table are kept by hand, so a new item
 * needs an entry in both.
 */
#pragma once
// The item and weapon types of the shop. Weapon components carry one of these as
// their weapon type; the values are saved by name.
#include "engine/serialize/EnumNames.h"

namespace saltmarrow {

// Data saved by name doesn't depend on these numbers, but code that casts to int does.
enum class ItemType : int {
    ak47 = 0,
    beretta = 1,
    desertEagle = 2,
    M4 = 3,
    magnum = 4,
    remington = 5,
    rpg = 6,
    jetpack = 7,
    godmode = 8,
    unlimitedBombs = 9,
    grenade = 10,
    sword = 11,
    smallAxe = 12,
    largeAxe = 13,
    smallHammer = 14,
    largeHammer = 15,
};

}  // namespace saltmarrow

// The quoted text is what saved data is matched against: respelling "ak47" here would orphan
// values already stored under that name.
ENGINE_ENUM_NAMES(saltmarrow::ItemType,
                  {saltmarrow::ItemType::ak47, "ak47"},
                  {saltmarrow::ItemType::beretta, "beretta"},
                  {saltmarrow::ItemType::desertEagle, "desertEagle"},
                  {saltmarrow::ItemType::M4, "M4"},
                  {saltmarrow::ItemType::magnum, "magnum"},
                  {saltmarrow::ItemType::remington, "remington"},
                  {saltmarrow::ItemType::rpg, "rpg"},
                  {saltmarrow::ItemType::jetpack, "jetpack"},
                  {saltmarrow::ItemType::godmode, "godmode"},
                  {saltmarrow::ItemType::unlimitedBombs, "unlimitedBombs"},
                  {saltmarrow::ItemType::grenade, "grenade"},
                  {saltmarrow::ItemType::sword, "sword"},
                  {saltmarrow::ItemType::smallAxe, "smallAxe"},
                  {saltmarrow::ItemType::largeAxe, "largeAxe"},
                  {saltmarrow::ItemType::smallHammer, "smallHammer"},
                  {saltmarrow::ItemType::largeHammer, "largeHammer"})
