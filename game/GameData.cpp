#include "game/GameData.h"

namespace saltmarrow {

bool GameData::mobile = false;

}  // namespace saltmarrow
