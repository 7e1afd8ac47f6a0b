#pragma once
// The nine sheets the game loads from "Sprites/".
#include "Sheet.h"

#include <vector>

namespace spritegen {

std::vector<SheetDef> AllSheets();

}  // namespace spritegen
