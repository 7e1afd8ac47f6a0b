/*
 * Declares free functions that build a picture and hand it back as a Figure value. Because the
 * result is a value, a caller can turn it, scale it or add it to another figure before drawing, as
 * SkeletonLeader does with Skull and Crown. Colour parameters with a palette default let the same
 * symbol be reused in another tint.
 */
#pragma once
// The game's pictures as figures in a 100 x 100 design space.
#include "Figure.h"

#include <string>

namespace spritegen::art {

// Characters and mission targets.
Figure Skull(Rgba eyeGlow);
Figure SkeletonLeader();
Figure Pirate();
Figure PirateCaptain(Rgba beard);
Figure EnglishSoldier();
Figure BritishCaptain();
Figure Crate();
Figure Bomb(bool lit);

// Items and weapons, by item type name ("ak47", "jetpack", ...).
Figure Item(const std::string& itemType);
Figure Jetpack();
Figure Charm();
Figure BombBag();
// barrelLength is in design units, measured from x = 34 to the muzzle before the figure is tilted:
// 36 puts the muzzle at x = 70.
Figure Pistol(float barrelLength, Rgba metal);
Figure Musket();
Figure Blunderbuss();
Figure HandCannon();
Figure Repeater();
Figure RocketTube();
Figure Cutlass();
// The large form mirrors the blade to the other side of the handle.
Figure Axe(bool large);
Figure Hammer(bool large);

// Symbols.
Figure Coin(Rgba metal = palette::gold);
Figure CoinStack();
Figure HeartIcon();
Figure StarIcon(bool lit);
Figure Padlock(bool open);
Figure Tick(Rgba color = palette::green);
Figure Cross(Rgba color = palette::red);
Figure PauseSymbol(Rgba color = palette::white);
Figure PlaySymbol(Rgba color = palette::white);
Figure Gear(Rgba color = palette::steel);
Figure House();
Figure ArrowSymbol(bool right, Rgba color = palette::white);
Figure VideoScreen();
Figure GiftBox();
Figure Chest();
Figure Speaker(bool muted);
Figure MusicNote();
Figure InfoSymbol();
Figure TreasureMap();
Figure Trophy();
Figure Podium();
Figure Medal(Rgba metal, Rgba ribbon);
Figure Compass();
Figure Clock();
Figure Cartridges();
Figure ShipWheel();
Figure Crown();
Figure Eye();
Figure Gem();
Figure Gamepad();
Figure Phone();
Figure Globe();
Figure Shield();
Figure Burst(Rgba color);
Figure SignalBars(int lit);
Figure Door();
Figure RestartArrow();
Figure Scroll();
Figure ChevronUp(int count, Rgba color = palette::white);
Figure CycleArrows();
Figure Hand();
Figure Flag();
Figure Boat();
Figure PoliceBadge();
Figure Palm();
Figure Exclamation(Rgba color);

}  // namespace spritegen::art
