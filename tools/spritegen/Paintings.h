#pragma once
// The large painted pictures of the menus: the main menu's island horizon and
// the three loading screens. They are painted pixel by pixel (sky, sea, layered
// island silhouettes, soft light), which is far quicker at this size than
// covering the whole picture once per shape, and gives a brushed look.
#include "Canvas.h"

#include <string>

namespace spritegen::paint {

/// Picture size in pixels (16:9; the canvases stretch it to the screen).
inline constexpr int kWidth = 960;
inline constexpr int kHeight = 540;

/// Paints `picture` ("MenuHorizon", "WreckIsle", "BoneCity", "FortIsland")
/// into the canvas rectangle selected by Begin.
void Paint(Canvas& canvas, const std::string& picture);

}  // namespace spritegen::paint
