#pragma once
// The sheets the game loads from "Sprites/": the nine interface sheets and the menus' own.
#include "Sheet.h"

#include <vector>

namespace spritegen {

std::vector<SheetDef> AllSheets();

}  // namespace spritegen
