#pragma once
// The pictures of the publisher's other games in the local catalogue. `t` runs
// 0..1 over one loop of a clip, so the last frame leads back into the first.
#include "Drawing.h"

namespace promogen {

void DrawLanternKeep(Canvas& c, float t);
void DrawTidewaterTycoon(Canvas& c, float t);
void DrawReefRunner(Canvas& c, float t);

}  // namespace promogen
