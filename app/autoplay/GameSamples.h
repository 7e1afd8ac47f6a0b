#pragma once
// The soak run's measurements of the game process: one CSV line of its resident
// memory, open files, threads, objects alive and frame time.
#include "app/autoplay/Bot.h"
#include "app/autoplay/GameConnection.h"

#include <string>

namespace saltmarrow::autoplay {

/// Appends one line to `file` (writing the header first into a new file). `session` names the game
/// process: the mission it started at, 0 for the free game.
void WriteSample(const std::string& file, GameConnection& game, Bot& bot, int session);

}  // namespace saltmarrow::autoplay
