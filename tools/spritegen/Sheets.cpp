/*
 * Declares the contents of the sprite sheets: which pictures go into each, at what size, under
 * what name and with what border. Small helpers compose figures in a 100-unit space, and Pic or
 * Drawn wraps them in a sprite definition holding a draw function. Composition happens while the
 * sheets are being built, but nothing is painted until a sheet is written and calls those
 * functions. The order of entries decides their place in the packed image, and names have to be
 * unique within a sheet, not across sheets.
 */
#include "Sheets.h"

#include "Art.h"
#include "ArtInterface.h"
#include "Paintings.h"

namespace spritegen {

using namespace palette;

namespace {

// For square pictures without a border. The lambda holds its own copy of the figure, so the
// definition remains usable after the function that built it has returned.
SpriteDef Pic(std::string name, int size, Figure figure) {
    return {std::move(name), size, size, [figure](Canvas& c) { figure.Draw(c); }, {0, 0, 0, 0}};
}

// For pictures that are not square, have a border or paint straight onto the canvas. The border is
// in sprite pixels, ordered left, bottom, right, top.
SpriteDef Drawn(std::string name, int w, int h, std::function<void(Canvas&)> draw, std::array<int, 4> border = {0, 0, 0, 0}) {
    return {std::move(name), w, h, std::move(draw), border};
}

// The item types every weapon component carries, in enumeration order.
const char* const kItemTypes[] = {"ak47",    "beretta", "desertEagle", "M4",       "magnum",   "remington",
                                  "rpg",     "jetpack", "godmode",     "unlimitedBombs", "grenade", "sword",
                                  "smallAxe", "largeAxe", "smallHammer", "largeHammer"};

// Shop entries by their shown name (both catalogues use these names).
struct NamedItem {
    // Becomes the sprite's name in the sheets, spaces included, so a change here changes the key
    // in the JSON.
    const char* name;
    // Chooses the drawing through art::Item; the rewarded sheet also tests it to leave an entry
    // out.
    const char* type;
};
// Shared by the shop and rewarded sheets. An entry added here appears in both unless RewardedItems
// skips it.
const NamedItem kShopItems[] = {{"Jetpack", "jetpack"},        {"Godmode", "godmode"},
                                {"Unlimited Bombs", "unlimitedBombs"}, {"Pistol Musket", "desertEagle"},
                                {"Musket", "M4"},              {"Shotgun", "remington"},
                                {"Hand Canon", "magnum"}};

// Layers paint in the order they are added: halo, disc, then the item at 78 percent so a rim of
// light stays visible around it. The disc is weaker than the halo: a glow alpha of 0.35 becomes
// 0.28.
Figure Glowing(Figure item, Rgba glow) {
    Figure f;
    f.Add(Circle({50, 50}, 40), GlowPaint(glow, 10));
    f.Add(Circle({50, 50}, 40), Flat(glow.WithAlpha(glow.a * 0.8f)));
    f.Add(item.Fitted({50, 50}, 0.78f, {50, 50}));
    return f;
}

// The plate is 100 by 72, so its middle is (50, 36), the point WithBadge places it by. Change the
// two together.
Figure VideoBadge() {
    Figure f;
    f.Add(BoxFromTo({0, 0}, {100, 72}, 16), Lit(green, 0.4f));
    f.Add(Polygon({{38, 16}, {70, 36}, {38, 56}}).Grow(2), Inset(white));
    return f;
}

// The badge is added last and so lies over the main picture. At scale 0.3 and (78, 80), a 100 by
// 72 badge covers x 63 to 93 and y 69.2 to 90.8, the lower right corner.
Figure WithBadge(Figure main, Figure badge, float scale, Vec2 at) {
    Figure f = main;
    f.Add(badge.Fitted({50, 36}, scale, at));
    return f;
}

Figure Dot(Rgba color) {
    Figure f;
    Paint p = Lit(color, 0.5f);
    // In design units. The sprite is 32 pixels across, so 8 units come to about 2.6 pixels; a
    // thinner line would nearly vanish at that size.
    p.outlineWidth = 8;
    f.Add(Circle({50, 50}, 30), p);
    return f;
}

// Points up, with a notch cut into its base at (50, 68). Both layers are symmetric about x = 50.
// The blue one has no outline, so the white one frames it.
Figure PlayerArrow() {
    Figure f;
    Paint p = Lit(white, 0.3f);
    p.outlineWidth = 7;
    f.Add(Polygon({{50, 8}, {86, 88}, {50, 68}, {14, 88}}), p);
    f.Add(Polygon({{50, 22}, {74, 76}, {50, 62}}), Flat(lightBlue));
    return f;
}

Figure OnDisc(Figure icon, Rgba disc) {
    Figure f;
    Paint p = Lit(disc, 0.4f);
    p.outlineWidth = 6;
    f.Add(Circle({50, 50}, 44), p);
    // Scaled to 60 units and set 2 units below centre. The farthest corner of that square is then
    // 43.9 from the disc's centre, just within its radius of 44, so a larger scale could let
    // corners stick out.
    f.Add(icon.Fitted({50, 50}, 0.6f, {50, 52}));
    return f;
}

// Crosshairs are white with a dark edge so they read on sky and sand alike.
Paint Reticle(Rgba color = white) {
    Paint p = Flat(color);
    // Flat paint comes without an outline, so it is switched on again here. On a 64 pixel sprite,
    // 2.6 units are about 1.7 pixels.
    p.outline = true;
    p.outlineWidth = 2.6f;
    return p;
}

// Takes the whole mark as one shape, so the dark edge follows the joined silhouette. Adding the
// parts as separate layers would outline them one by one and draw dark lines where they meet.
Figure CrosshairFigure(Shape shape, Rgba color = white) {
    Figure f;
    f.Add(shape, Reticle(color));
    return f;
}

// Eight icons of 64 pixels fit in a row: with gaps they take 2 + 8 * 66 = 530 of the 532 pixels.
// The 36 listed here and the 16 item types make 52 sprites in seven rows.
SheetDef Icons() {
    SheetDef s{"GorlundIcons", 532, {}};
    const int n = 64;
    s.sprites = {
        Pic("Coin", n, art::Coin()),
        Pic("Cash", n, art::CoinStack()),
        Pic("Heart", n, art::HeartIcon()),
        Pic("Star", n, art::StarIcon(true)),
        Pic("StarEmpty", n, art::StarIcon(false)),
        Pic("Lock", n, art::Padlock(false)),
        Pic("Unlock", n, art::Padlock(true)),
        Pic("Check", n, art::Tick()),
        Pic("Close", n, art::Cross()),
        Pic("Pause", n, art::PauseSymbol()),
        Pic("Play", n, art::PlaySymbol()),
        Pic("Settings", n, art::Gear()),
        Pic("Home", n, art::House()),
        Pic("Back", n, art::ArrowSymbol(false)),
        Pic("Next", n, art::ArrowSymbol(true)),
        Pic("Video", n, art::VideoScreen()),
        Pic("Gift", n, art::GiftBox()),
        Pic("Shop", n, art::Chest()),
        Pic("Skull", n, art::Skull(Rgba{0, 0, 0, 0})),
        Pic("Sound", n, art::Speaker(false)),
        Pic("SoundOff", n, art::Speaker(true)),
        Pic("Music", n, art::MusicNote()),
        Pic("Info", n, art::InfoSymbol()),
        Pic("Map", n, art::TreasureMap()),
        Pic("Trophy", n, art::Trophy()),
        Pic("Leaderboard", n, art::Podium()),
        Pic("Achievements", n, art::Medal(gold, red)),
        Pic("Compass", n, art::Compass()),
        Pic("Clock", n, art::Clock()),
        Pic("Ammo", n, art::Cartridges()),
        Pic("Bomb", n, art::Bomb(true)),
        Pic("WantedStarOn", n, art::StarIcon(true)),
        Pic("WantedStarOff", n, art::StarIcon(false)),
        Pic("Mission", n, art::Exclamation(gold)),
        Pic("Restart", n, art::RestartArrow()),
        Pic("Quit", n, art::Door()),
    };
    // The type string serves both as the drawing key and as the sprite name, so a type must not
    // repeat a name already in the list above.
    for (const char* type : kItemTypes) s.sprites.push_back(Pic(type, n, art::Item(type)));
    return s;
}

// The borders leave a middle part to stretch: a 128 pixel panel with 32 on each side keeps 64, and
// a 20 pixel high bar with 9 keeps 2 rows. The ribbon has no top or bottom border, so it is
// divided across its width alone. Keep the borders in step with the sizes, since two opposite ones
// must fit inside the sprite.
SheetDef Interface() {
    SheetDef s{"GorlundInterface", 1024, {}};
    s.sprites = {
        Drawn("PanelParchment", 128, 128, [](Canvas& c) { art::Parchment(c); }, {32, 32, 32, 32}),
        Drawn("PanelWood", 128, 128, [](Canvas& c) { art::WoodPanel(c); }, {28, 28, 28, 28}),
        Drawn("PanelDark", 96, 96, [](Canvas& c) { art::DarkPanel(c); }, {28, 28, 28, 28}),
        Drawn("ButtonGreen", 160, 64, [](Canvas& c) { art::Button(c, green); }, {24, 24, 24, 24}),
        Drawn("ButtonRed", 160, 64, [](Canvas& c) { art::Button(c, red); }, {24, 24, 24, 24}),
        Drawn("ButtonBlue", 160, 64, [](Canvas& c) { art::Button(c, blue); }, {24, 24, 24, 24}),
        Drawn("ButtonGold", 160, 64, [](Canvas& c) { art::Button(c, gold); }, {24, 24, 24, 24}),
        Drawn("ButtonGrey", 160, 64, [](Canvas& c) { art::Button(c, Rgba::Hex(0x8d8780)); }, {24, 24, 24, 24}),
        Drawn("Ribbon", 256, 72, [](Canvas& c) { art::Ribbon(c, red); }, {64, 0, 64, 0}),
        Drawn("Frame", 96, 96, [](Canvas& c) { art::Frame(c, gold, 9); }, {24, 24, 24, 24}),
        Drawn("Tile", 128, 128, [](Canvas& c) { art::Tile(c, false); }, {28, 28, 28, 28}),
        Drawn("TileSelected", 128, 128, [](Canvas& c) { art::Tile(c, true); }, {28, 28, 28, 28}),
        Drawn("ProgressBarBack", 96, 32, [](Canvas& c) { art::Bar(c, Rgba::Hex(0x3a2e28), true); }, {14, 14, 14, 14}),
        Drawn("ProgressBarFill", 96, 32, [](Canvas& c) { art::Bar(c, gold, false); }, {14, 14, 14, 14}),
        Drawn("HealthBarBack", 64, 20, [](Canvas& c) { art::Bar(c, Rgba::Hex(0x2a2222), true); }, {9, 9, 9, 9}),
        Drawn("HealthBarFill", 64, 20, [](Canvas& c) { art::Bar(c, red, false); }, {9, 9, 9, 9}),
        Drawn("EnemyHealthFill", 64, 20, [](Canvas& c) { art::Bar(c, Rgba::Hex(0xe8702a), false); }, {9, 9, 9, 9}),
        Pic("New", 64, art::Burst(red)),
        Drawn("JoystickBase", 192, 192, [](Canvas& c) { art::JoystickBase(c); }),
        Drawn("JoystickKnob", 96, 96, [](Canvas& c) { art::JoystickKnob(c); }),
        Drawn("ButtonAttack", 112, 112, [](Canvas& c) { art::RoundHudButton(c, art::Cutlass()); }),
        Drawn("ButtonFire", 112, 112, [](Canvas& c) { art::RoundHudButton(c, art::Pistol(44, steel)); }),
        Drawn("ButtonJump", 112, 112, [](Canvas& c) { art::RoundHudButton(c, art::ChevronUp(2)); }),
        Drawn("ButtonGrenade", 112, 112, [](Canvas& c) { art::RoundHudButton(c, art::Bomb(true)); }),
        Drawn("ButtonUp", 112, 112, [](Canvas& c) { art::RoundHudButton(c, art::ChevronUp(1)); }),
        Drawn("ButtonDown", 112, 112, [](Canvas& c) {
            // Half a turn about the centre makes the down arrow from the up arrow, so the two stay
            // matched when the drawing changes.
            art::RoundHudButton(c, art::ChevronUp(1).Turned(180, {50, 50}));
        }),
        Drawn("ButtonChangeWeapon", 112, 112, [](Canvas& c) { art::RoundHudButton(c, art::CycleArrows()); }),
        Drawn("ButtonPause", 112, 112, [](Canvas& c) { art::RoundHudButton(c, art::PauseSymbol()); }),
        Drawn("ButtonUse", 112, 112, [](Canvas& c) { art::RoundHudButton(c, art::Hand()); }),
        Drawn("ButtonShop", 112, 112, [](Canvas& c) { art::RoundHudButton(c, art::Chest()); }),
        Drawn("ButtonJetpack", 112, 112, [](Canvas& c) { art::RoundHudButton(c, art::Jetpack()); }),
        Drawn("MissionMarker", 64, 96, [](Canvas& c) { art::MissionMarker(c); }),
        Drawn("Spinner", 64, 64, [](Canvas& c) { art::Spinner(c); }),
        Pic("CoinSmall", 32, art::Coin()),
    };
    return s;
}

// Several names, such as Sound, Restart and Quit, also occur in the icon sheet. That is allowed
// because duplicates are checked one sheet at a time, and the same art calls keep the pictures
// alike.
SheetDef Options() {
    SheetDef s{"GorlundOptions", 520, {}};
    const int n = 64;
    s.sprites = {
        Drawn("SliderBackground", 96, 24, [](Canvas& c) { art::Bar(c, Rgba::Hex(0x3a2e28), true); }, {11, 11, 11, 11}),
        Drawn("SliderFill", 96, 24, [](Canvas& c) { art::Bar(c, gold, false); }, {11, 11, 11, 11}),
        Drawn("SliderHandle", 48, 48, [](Canvas& c) { art::JoystickKnob(c); }),
        Drawn("ToggleOn", 96, 48, [](Canvas& c) { art::Toggle(c, true); }),
        Drawn("ToggleOff", 96, 48, [](Canvas& c) { art::Toggle(c, false); }),
        Drawn("CheckboxOn", 48, 48, [](Canvas& c) { art::Checkbox(c, true); }),
        Drawn("CheckboxOff", 48, 48, [](Canvas& c) { art::Checkbox(c, false); }),
        Pic("Sound", n, art::Speaker(false)),
        Pic("SoundOff", n, art::Speaker(true)),
        Pic("Music", n, art::MusicNote()),
        Pic("Effects", n, art::Burst(fire)),
        Pic("Sensitivity", n, art::Eye()),
        Pic("Graphics", n, art::Gem()),
        Pic("Controls", n, art::Gamepad()),
        Pic("Vibration", n, art::Phone()),
        Pic("Language", n, art::Globe()),
        Pic("Privacy", n, art::Shield()),
        Pic("RateUs", n, art::StarIcon(true)),
        Pic("QualityLow", n, art::SignalBars(1)),
        Pic("QualityMedium", n, art::SignalBars(2)),
        Pic("QualityHigh", n, art::SignalBars(3)),
        Pic("Credits", n, art::Scroll()),
        Pic("Restart", n, art::RestartArrow()),
        Pic("Quit", n, art::Door()),
    };
    return s;
}

// At 128 pixels three portraits fit in a row; a fourth would need 522 of the 520 pixels, so the
// eight take three rows.
SheetDef Targets() {
    SheetDef s{"GorlundTargets", 520, {}};
    s.sprites = {
        Pic("Delivery", 128, art::Crate()),
        Pic("Skeleton", 128, art::Skull(ghostGreen)),
        Pic("Detonate", 128, art::Bomb(true)),
        Pic("Pirate", 128, art::Pirate()),
        Pic("Boss1", 128, art::SkeletonLeader()),
        Pic("Boss", 128, art::PirateCaptain(blackBeard)),
        Pic("English", 128, art::EnglishSoldier()),
        Pic("Boss2", 128, art::BritishCaptain()),
    };
    return s;
}

SheetDef Crosshairs() {
    SheetDef s{"GorlundCrosshairs", 400, {}};
    const int n = 64;
    // Four strokes around the centre, leaving the middle open for the dot. The aim crosshair
    // reuses them enlarged by 1.25, which moves a stroke from 14..36 to 5..32.5 and takes it
    // across that crosshair's ring.
    Shape ticks = Capsule({50, 14}, {50, 36}, 3) | Capsule({50, 64}, {50, 86}, 3) | Capsule({14, 50}, {36, 50}, 3) |
                  Capsule({64, 50}, {86, 50}, 3);
    Shape dot = Circle({50, 50}, 4);
    Shape brackets;
    // One corner bracket at the upper left, repeated by quarter turns about the centre. The union
    // starts from an empty shape, which adds nothing of its own.
    for (int i = 0; i < 4; ++i)
        brackets = brackets | (Capsule({14, 30}, {14, 14}, 3.5f) | Capsule({14, 14}, {30, 14}, 3.5f)).Turned(i * 90.0f, {50, 50});
    Shape shotgun;
    // Four arcs of 60 degrees with 30 degrees between their end points: 15 to 75, 105 to 165 and
    // so on. The rounded ends narrow the gaps a little.
    for (int i = 0; i < 4; ++i) shotgun = shotgun | Arc({50, 50}, 36, 5, i * 90.0f + 15, i * 90.0f + 75);
    Shape cannon = Ring({50, 50}, 30, 4.5f);
    // The triangles point inwards with their tips 26 units from the centre, so they cut through
    // the ring, whose band runs from 27.75 to 32.25.
    for (int i = 0; i < 4; ++i) cannon = cannon | Polygon({{50, 24}, {56, 10}, {44, 10}}).Turned(i * 90.0f, {50, 50});
    s.sprites = {
        Pic("CrosshairDot", n, CrosshairFigure(Circle({50, 50}, 7))),
        Pic("CrosshairCross", n, CrosshairFigure(ticks | dot)),
        Pic("CrosshairCircle", n, CrosshairFigure(Ring({50, 50}, 26, 5) | dot)),
        Pic("CrosshairShotgun", n, CrosshairFigure(shotgun | dot)),
        Pic("CrosshairBow", n, CrosshairFigure(Capsule({26, 40}, {50, 60}, 3.5f) | Capsule({74, 40}, {50, 60}, 3.5f) | dot |
                                               Capsule({50, 70}, {50, 86}, 2.5f))),
        Pic("CrosshairCannon", n, CrosshairFigure(cannon | dot)),
        Pic("CrosshairLocked", n, CrosshairFigure(brackets | dot, red)),
        Pic("CrosshairAim", n, CrosshairFigure(Ring({50, 50}, 22, 3.5f) | ticks.Scaled(1.25f, {50, 50}) | dot)),
        Pic("HitMarker", n, CrosshairFigure((Capsule({22, 22}, {38, 38}, 3.5f) | Capsule({62, 62}, {78, 78}, 3.5f) |
                                             Capsule({78, 22}, {62, 38}, 3.5f) | Capsule({22, 78}, {38, 62}, 3.5f)))),
    };
    return s;
}

// A medal is drawn for each award from its metal and ribbon colours, with a small emblem on top.
// Five of 96 pixels fit in a row.
SheetDef Achievements() {
    SheetDef s{"GorlundAchievements", 500, {}};
    const int n = 96;
    struct Award {
        const char* name;
        // Held by value, so the table owns its pictures and the loop below can scale them without
        // touching the art functions again.
        Figure emblem;
        Rgba metal;
        Rgba ribbon;
    };
    const Award awards[] = {
        {"FirstSteps", art::Compass(), bronze, blue},
        {"Castaway", art::Palm(), bronze, sea},
        {"BoneBreaker", art::Skull(Rgba{0, 0, 0, 0}), silver, green},
        {"PirateHunter", art::Pirate(), silver, red},
        {"RedcoatBane", art::EnglishSoldier(), silver, blue},
        {"Demolisher", art::Bomb(true), silver, fire},
        {"Treasure", art::Chest(), gold, purple},
        {"HighFlyer", art::Jetpack(), gold, lightBlue},
        {"Untouchable", art::Charm(), gold, white},
        {"Arsenal", art::Musket(), gold, darkWood},
        {"Captain", art::ShipWheel(), gold, red},
        {"Legend", art::Crown(), gold, purple},
    };
    for (const Award& a : awards) {
        Figure f = art::Medal(a.metal, a.ribbon);
        // At 0.4 scale the 100-unit emblem spans 30 to 70 across and 42 to 82 down, which puts it
        // on the lower part of the medal.
        f.Add(a.emblem.Fitted({50, 50}, 0.4f, {50, 62}));
        s.sprites.push_back(Pic(a.name, n, f));
    }
    // The lambda is called on the spot, and its finished figure goes to Pic. It uses the same
    // scale and position as the awards, so a locked medal lines up with an unlocked one.
    s.sprites.push_back(Pic("Locked", n, [] {
        Figure f = art::Medal(Rgba::Hex(0x77706a), Rgba::Hex(0x5a5550));
        f.Add(art::Padlock(false).Fitted({50, 50}, 0.4f, {50, 62}));
        return f;
    }()));
    s.sprites.push_back(Pic("Leaderboard", 64, art::Podium()));
    // The icon sheet draws a medal under this same name, so the two sheets are not interchangeable
    // for it.
    s.sprites.push_back(Pic("Achievements", 64, art::Trophy()));
    return s;
}

// The shown name becomes the sprite name, while the type picks the drawing.
SheetDef ShopItems() {
    SheetDef s{"GorlundShopItems", 520, {}};
    for (const NamedItem& item : kShopItems) s.sprites.push_back(Pic(item.name, 128, art::Item(item.type)));
    return s;
}

// Plain markers are 32 pixels and those with a symbol on a disc are 48, to leave the symbol enough
// room. A row is as high as its tallest sprite, so the first one, mixing both sizes, takes 48. The
// mask is filled straight onto the canvas instead of going through a Figure, so it gets no figure
// shadow.
SheetDef MinimapIcons() {
    SheetDef s{"GorlundMinimapIcons", 300, {}};
    const int n = 32;
    s.sprites = {
        Pic("Player", n, PlayerArrow()),
        Pic("Enemy", n, Dot(red)),
        Pic("Ally", n, Dot(lightBlue)),
        Pic("People", n, Dot(Rgba::Hex(0xd0c8b8))),
        Pic("Boss", 48, OnDisc(art::Skull(red), red.Scaled(0.7f))),
        Pic("Mission", 48, OnDisc(art::Exclamation(gold), Rgba::Hex(0x3a2e28))),
        Pic("Objective", 48, OnDisc(art::Flag(), Rgba::Hex(0x3a2e28))),
        Pic("Delivery", 48, OnDisc(art::Crate(), Rgba::Hex(0x3a2e28))),
        Pic("Detonate", 48, OnDisc(art::Bomb(true), Rgba::Hex(0x3a2e28))),
        Pic("Boat", 48, OnDisc(art::Boat(), sea)),
        Pic("Police", 48, OnDisc(art::PoliceBadge(), blue)),
        Pic("Shop", 48, OnDisc(art::Chest(), Rgba::Hex(0x3a2e28))),
        Pic("Turret", 48, OnDisc(art::HandCannon(), red.Scaled(0.7f))),
        Drawn("ViewCone", 96, 96, [](Canvas& c) { art::ViewCone(c); }),
        Drawn("MinimapFrame", 256, 256, [](Canvas& c) { art::MinimapFrame(c); }),
        Drawn("MinimapMask", 128, 128, [](Canvas& c) { c.Fill(Circle({50, 50}, 49), white); }),
    };
    return s;
}

SheetDef RewardedItems() {
    SheetDef s{"GorlundRewardedItems", 520, {}};
    for (const NamedItem& item : kShopItems) {
        // Making a std::string compares the text; two const char pointers would compare addresses
        // instead.
        if (std::string(item.type) == "unlimitedBombs") continue;  // not lent for a mission
        // The glow goes behind the item and the badge in front of both, so the wrapping order
        // matters.
        Figure f = WithBadge(Glowing(art::Item(item.type), flame.WithAlpha(0.35f)), VideoBadge(), 0.3f, {78, 80});
        s.sprites.push_back(Pic(item.name, 128, f));
    }
    return s;
}

// The menus' own pictures: the title emblem and the painted backdrops.
Figure TitleEmblem() {
    // Added from back to front: the wheel, the two crossed blades, then the skull, which sits over
    // the point where the blades cross.
    Figure f;
    f.Add(art::ShipWheel().Fitted({50, 50}, 0.82f, {50, 50}));
    Figure blade = art::Cutlass().Fitted({50, 50}, 0.78f, {50, 50});
    f.Add(blade);  // the blade lies on a diagonal: a quarter turn crosses it
    // Turning the fitted blade about (50, 50), the centre it was fitted to, keeps the cross
    // centred.
    f.Add(blade.Turned(90, {50, 50}));
    f.Add(art::Skull(ghostGreen).Fitted({50, 50}, 0.5f, {50, 48}));
    return f;
}

// The emblem and the board share a row: 2 + 256 + 2 + 256 + 2 is 518 of the 520 pixels. The
// board's borders divide it across its width alone.
SheetDef MenuArt() {
    SheetDef s{"MenuArt", 520, {}};
    s.sprites = {
        Pic("TitleEmblem", 256, TitleEmblem()),
        Drawn("TitleBoard", 256, 96, [](Canvas& c) { art::Ribbon(c, Rgba::Hex(0x7a3a1c)); }, {72, 0, 72, 0}),
    };
    return s;
}

// The sheet is one picture plus a 2 pixel gap on either side wide, so pictures stack one per row.
// Three of them give a height of 2 + 3 * 542 = 1628.
SheetDef Painting(const char* sheetName, std::vector<const char*> pictures) {
    SheetDef s{sheetName, paint::kWidth + 4, {}};
    for (const char* p : pictures) {
        std::string name = p;
        // The name is captured as a std::string copy because drawing happens after this loop has
        // ended. It must be one that paint::Paint knows, as it selects the picture as well as
        // naming the sprite.
        s.sprites.push_back(Drawn(name, paint::kWidth, paint::kHeight, [name](Canvas& c) { paint::Paint(c, name); }));
    }
    return s;
}

}  // namespace

// Returns finished definitions by value. Their draw functions own the figures and names they need,
// so the list can be copied or moved before it is written.
std::vector<SheetDef> AllSheets() {
    // The order the game's atlas manager builds them in, then the menus' sheets.
    return {Icons(), Interface(), Options(), Targets(), Crosshairs(), Achievements(), ShopItems(), MinimapIcons(),
            RewardedItems(), MenuArt(), Painting("MenuBackground", {"MenuHorizon"}),
            Painting("LoadingScreens", {"WreckIsle", "BoneCity", "FortIsland"})};
}

}  // namespace spritegen
