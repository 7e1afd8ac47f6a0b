#pragma once
// Registers the scenes' and menus' components: the splash, the main menu and
// its mission list, the pause menu, the end-of-game panel and the small
// scene-change and presentation pieces.
namespace saltmarrow {

void RegisterMenuTypes();

}  // namespace saltmarrow
