#pragma once
// `saltmarrow autoplay`: the bot plays a run of missions and reports on each.
#include "app/autoplay/AutoplayOptions.h"

#include <string>

namespace saltmarrow::autoplay {

/// Plays the missions `options` names with the game at `executable`; returns the exit code
/// (0 when every mission was completed).
int RunAutoplay(const AutoplayOptions& options, const std::string& executable);

}  // namespace saltmarrow::autoplay
