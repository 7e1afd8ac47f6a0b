// Interface symbols: money, controls, settings, map markers.
#include "Art.h"

#include <cmath>

namespace spritegen::art {

using namespace palette;

namespace {
// Used where std::cos and std::sin need radians; Turned and Arc take degrees.
constexpr float kPi = 3.14159265358979f;

// Subtracting the shape shrunk by width leaves a rim lying inside the original edge, so a band
// never widens the part it trims.
Shape Band(const Shape& s, float width) { return s - s.Grow(-width); }

// Joins each pair of neighbouring points with a capsule, which rounds both ends and joints. Fewer
// than two points leave the shape empty.
Shape Polyline(const std::vector<Vec2>& points, float radius) {
    Shape s;
    // Testing i + 1 rather than size() - 1 matters for an empty list, where the unsigned
    // subtraction would wrap to a huge count.
    for (size_t i = 0; i + 1 < points.size(); ++i) s = s | Capsule(points[i], points[i + 1], radius);
    return s;
}
}  // namespace

// Every tone is derived from the metal passed in, 0.7 for engraved lines and 1.15 for the raised
// cross. Scaled clamps at 1, so a very bright metal loses some of that contrast.
Figure Coin(Rgba metal) {
    Figure f;
    f.Add(Circle({50, 50}, 40), Lit(metal, 0.5f));
    f.Add(Ring({50, 50}, 32, 2.6f), Flat(metal.Scaled(0.7f)));
    // A doubloon's cross with four dots.
    Shape cross = Box({50, 50}, {5, 19}, 2) | Box({50, 50}, {19, 5}, 2);
    f.Add(cross, Inset(metal.Scaled(1.15f)));
    f.Add(Band(cross, 1.2f), Flat(metal.Scaled(0.7f)));
    for (Vec2 c : {Vec2{37, 37}, Vec2{63, 37}, Vec2{37, 63}, Vec2{63, 63}}) f.Add(Circle(c, 3), Flat(metal.Scaled(0.7f)));
    return f;
}

Figure CoinStack() {
    Figure f;
    // Runs from the bottom coin (y 82) up to the top one (y 52), because later layers cover
    // earlier ones and each coin must hide the back of the one below.
    for (int i = 0; i < 4; ++i) {
        float y = 82 - i * 10.0f;
        // The box fills the 6 units between the lower rim at y and the face at y - 6, giving the
        // coin its thickness.
        f.Add(Ellipse({38, y}, {26, 9}) | Box({38, y - 3}, {26, 3}), Lit(gold, 0.3f));
        f.Add(Ellipse({38, y - 6}, {26, 9}), Inset(gold.Scaled(1.08f)));
    }
    // At 0.58 the coin's radius of 40 becomes 23.2, so it covers x 46.8 to 93.2 and overlaps the
    // right side of the stack.
    f.Add(Coin().Fitted({50, 50}, 0.58f, {70, 56}));
    return f;
}

Figure HeartIcon() {
    Figure f;
    f.Add(Heart({50, 52}, 80), Lit(red, 0.7f));
    return f;
}

Figure StarIcon(bool lit) {
    Figure f;
    f.Add(Star({50, 53}, 44, 19, 5), Lit(lit ? gold : Rgba::Hex(0x5a5550), lit ? 0.6f : 0.2f));
    return f;
}

Figure Padlock(bool open) {
    Figure f;
    // Angle 0 points right and y grows downward, so 180 to 360 sweeps over the top. The arc's ends
    // at x 32 and 68 meet the two straight legs.
    Shape shackle = Arc({50, 42}, 18, 7, 180, 360) | Capsule({32, 42}, {32, 52}, 3.5f) | Capsule({68, 42}, {68, 52}, 3.5f);
    // Lift first, cut second: the raised left leg ends near y 43.5 and the box removes it from y
    // 36 down. Cutting before the lift would put the gap at y 24 to 32 instead.
    if (open) shackle = shackle.Moved({0, -12}) - Box({32, 40}, {5, 4});
    // Added before the body, which hides the lower ends of the closed legs.
    f.Add(shackle, Lit(steel, 0.5f));
    f.Add(BoxFromTo({22, 46}, {78, 90}, 7), Lit(gold, 0.45f));
    f.Add(Circle({50, 63}, 6) | Polygon({{46, 65}, {54, 65}, {56, 79}, {44, 79}}), Flat(socket));
    return f;
}

Figure Tick(Rgba color) {
    Figure f;
    f.Add(Polyline({{20, 52}, {40, 72}, {80, 28}}, 8), Lit(color, 0.4f));
    return f;
}

Figure Cross(Rgba color) {
    Figure f;
    // Both strokes form one shape, so the ink outline runs around the whole cross and does not cut
    // through the middle.
    f.Add(Capsule({24, 24}, {76, 76}, 8) | Capsule({76, 24}, {24, 76}, 8), Lit(color, 0.4f));
    return f;
}

Figure PauseSymbol(Rgba color) {
    Figure f;
    f.Add(Box({34, 50}, {9, 30}, 3) | Box({66, 50}, {9, 30}, 3), Lit(color));
    return f;
}

Figure PlaySymbol(Rgba color) {
    Figure f;
    // Growing the polygon by 2 also rounds its sharp corners.
    f.Add(Polygon({{30, 18}, {82, 50}, {30, 82}}).Grow(2), Lit(color));
    return f;
}

Figure Gear(Rgba color) {
    Figure f;
    Shape teeth;
    // Each tooth starts as the top one, y 5 to 23, and is turned about the centre. It reaches 3
    // units into the disc, whose top is at y 20, so no gap opens at its root.
    for (int i = 0; i < 8; ++i) teeth = teeth | Box({50, 14}, {7, 9}, 2).Turned(i * 45.0f, {50, 50});
    Shape gear = (Circle({50, 50}, 30) | teeth) - Circle({50, 50}, 11);
    f.Add(gear, Lit(color, 0.45f));
    f.Add(Ring({50, 50}, 20, 2), Flat(color.Scaled(0.75f)));
    return f;
}

Figure House() {
    Figure f;
    // Comes before the roof so that the roof covers the chimney's foot.
    f.Add(Box({68, 26}, {5, 10}, 1), Lit(red.Scaled(0.8f)));
    f.Add(BoxFromTo({24, 46}, {76, 88}, 3), Lit(lightWood));
    f.Add(Polygon({{12, 52}, {50, 14}, {88, 52}, {80, 56}, {50, 28}, {20, 56}}).Grow(1), Lit(red, 0.3f));
    f.Add(BoxFromTo({42, 62}, {58, 88}, 2), Lit(darkWood));
    return f;
}

Figure ArrowSymbol(bool right, Rgba color) {
    Figure f;
    // The arrow is modelled pointing left, with its tip at x 12; mirroring about x 50 moves the
    // tip to 88. Light is computed when drawing, so both directions are still lit from the top
    // left.
    Shape a = Polygon({{12, 50}, {46, 18}, {46, 38}, {86, 38}, {86, 62}, {46, 62}, {46, 82}}).Grow(2);
    if (right) a = a.MirroredX(50);
    f.Add(a, Lit(color, 0.3f));
    return f;
}

Figure VideoScreen() {
    Figure f;
    f.Add(BoxFromTo({10, 20}, {90, 80}, 10), Lit(blue, 0.4f));
    f.Add(Polygon({{40, 34}, {66, 50}, {40, 66}}).Grow(2), Inset(white));
    return f;
}

Figure GiftBox() {
    Figure f;
    // The bow loops go in first, so the lid and knot cover their inner ends.
    f.Add(Ellipse({36, 26}, {14, 9}).Turned(-20, {36, 26}) | Ellipse({64, 26}, {14, 9}).Turned(20, {64, 26}), Lit(gold));
    f.Add(BoxFromTo({18, 40}, {82, 88}, 4), Lit(red, 0.3f));
    f.Add(BoxFromTo({12, 30}, {88, 44}, 3), Lit(red.Scaled(1.1f), 0.3f));
    f.Add(Box({50, 60}, {7, 30}), Inset(gold, 0.3f));
    f.Add(Circle({50, 30}, 6), Lit(gold, 0.4f));
    return f;
}

Figure Chest() {
    Figure f;
    f.Add(BoxFromTo({12, 46}, {88, 88}, 4), Lit(wood, 0.2f));
    // The half plane keeps the part of the ellipse above y 46, which becomes the domed lid resting
    // on the box.
    f.Add(Ellipse({50, 46}, {38, 22}) & HalfPlane({0, 46}, {0, 1}), Lit(lightWood, 0.3f));
    // At a strap's outer edge, x 20 or 80, the lid's curve is at about y 32.5, so the strap tops
    // at y 32 just meet it. Taller straps would stick out above the lid.
    for (float x : {24.0f, 76.0f}) f.Add(Box({x, 60}, {4, 28}) & (BoxFromTo({12, 24}, {88, 88}, 4)), Inset(iron));
    f.Add(Box({50, 47}, {38, 3}), Lit(iron));
    f.Add(Box({50, 56}, {7, 8}, 2), Lit(gold, 0.5f));
    f.Add(Circle({50, 55}, 2), Flat(socket));
    return f;
}

Figure Speaker(bool muted) {
    Figure f;
    f.Add(Polygon({{14, 38}, {30, 38}, {52, 18}, {52, 82}, {30, 62}, {14, 62}}).Grow(1.5f), Lit(white));
    if (muted) {
        f.Add(Capsule({64, 36}, {88, 64}, 4.5f) | Capsule({88, 36}, {64, 64}, 4.5f), Lit(red));
    } else {
        // Both waves share the centre (52, 50) at the cone's mouth and open 50 degrees to either
        // side of straight right.
        f.Add(Arc({52, 50}, 16, 6, -50, 50), Lit(white));
        f.Add(Arc({52, 50}, 32, 6, -50, 50), Lit(white));
    }
    return f;
}

Figure MusicNote() {
    Figure f;
    f.Add(Polygon({{38, 22}, {84, 12}, {84, 26}, {38, 36}}) | Box({40, 50}, {3.5f, 28}) | Box({82, 42}, {3.5f, 28}), Lit(white));
    f.Add(Ellipse({30, 76}, {13, 10}).Turned(-20, {30, 76}) | Ellipse({72, 68}, {13, 10}).Turned(-20, {72, 68}), Lit(white));
    return f;
}

Figure InfoSymbol() {
    Figure f;
    f.Add(Circle({50, 50}, 42), Lit(blue, 0.5f));
    f.Add(Circle({50, 28}, 7) | Box({50, 62}, {7, 18}, 3), Inset(white));
    return f;
}

Figure TreasureMap() {
    Figure f;
    Shape sheet = Polygon({{10, 22}, {36, 14}, {64, 22}, {90, 14}, {90, 80}, {64, 88}, {36, 80}, {10, 88}});
    f.Add(sheet, Lit(parchment, 0.2f));
    // The fold lines run from y 10 to 90 while the sheet's edge zigzags, from 14 to 80 at x 36 and
    // from 22 to 88 at x 64. Intersecting with the sheet trims the overhang.
    f.Add((Box({36, 50}, {0.8f, 40}) | Box({64, 50}, {0.8f, 40})) & sheet, Flat(boneShade));
    f.Add(Polyline({{20, 72}, {30, 60}, {44, 62}, {52, 48}, {62, 40}}, 1.4f), Flat(brownBeard.WithAlpha(0.7f)));
    f.Add(Capsule({62, 30}, {76, 44}, 3.5f) | Capsule({76, 30}, {62, 44}, 3.5f), Inset(red));
    return f;
}

Figure Trophy() {
    Figure f;
    // The handles bulge outward, left and right, and come first so the bowl covers their inner
    // ends.
    f.Add(Arc({24, 38}, 12, 5, 90, 270) | Arc({76, 38}, 12, 5, -90, 90), Lit(gold));
    // Here the half plane keeps what lies below y 24, the opposite of the lid in Chest, and the
    // box adds the rim.
    f.Add((Circle({50, 30}, 28) & HalfPlane({0, 24}, {0, -1})) | Box({50, 24}, {28, 4}), Lit(gold, 0.6f));
    f.Add(Box({50, 66}, {5, 10}), Lit(darkGold));
    f.Add(BoxFromTo({28, 76}, {72, 90}, 3), Lit(darkWood));
    f.Add(Box({50, 83}, {12, 3}), Flat(gold));
    f.Add(Star({50, 38}, 10, 4.5f, 5), Inset(gold.Scaled(1.2f)));
    return f;
}

Figure Podium() {
    Figure f;
    f.Add(BoxFromTo({8, 56}, {36, 90}, 2), Lit(silver));
    f.Add(BoxFromTo({64, 66}, {92, 90}, 2), Lit(bronze));
    // The middle step is added last so its outline lies over the side steps along the shared edges
    // at x 36 and 64.
    f.Add(BoxFromTo({36, 40}, {64, 90}, 2), Lit(gold, 0.4f));
    f.Add(Star({50, 24}, 12, 5, 5), Lit(gold, 0.5f));
    return f;
}

Figure Medal(Rgba metal, Rgba ribbon) {
    Figure f;
    f.Add(Polygon({{22, 4}, {42, 4}, {58, 46}, {40, 52}}), Lit(ribbon));
    f.Add(Polygon({{78, 4}, {58, 4}, {42, 46}, {60, 52}}), Lit(ribbon.Scaled(0.85f)));
    // The star's notches lie at radius 31 and the disc has radius 29, so only a jagged fringe
    // shows around it. Disc and fringe also cover the lower ends of the ribbons.
    f.Add(Star({50, 62}, 37, 31, 16, -90), Lit(metal.Scaled(0.85f)));
    f.Add(Circle({50, 62}, 29), Lit(metal, 0.5f));
    f.Add(Ring({50, 62}, 23, 1.8f), Flat(metal.Scaled(0.7f)));
    return f;
}

Figure Compass() {
    Figure f;
    f.Add(Circle({50, 50}, 42), Lit(brass, 0.5f));
    f.Add(Circle({50, 50}, 34), Inset(parchment));
    // Each tick spans 26.5 to 33.5 units from the centre, just inside the face of radius 34.
    for (int i = 0; i < 8; ++i) f.Add(Box({50, 20}, {0.9f, 3.5f}).Turned(i * 45.0f, {50, 50}), Flat(darkWood));
    f.Add(Polygon({{50, 20}, {57, 50}, {43, 50}}), Inset(red));
    f.Add(Polygon({{50, 80}, {57, 50}, {43, 50}}), Inset(steel));
    f.Add(Circle({50, 50}, 3.5f), Lit(brass));
    return f;
}

Figure Clock() {
    Figure f;
    f.Add(Circle({50, 54}, 38), Lit(brass, 0.4f));
    f.Add(Circle({50, 54}, 30), Inset(white));
    f.Add(Box({50, 14}, {6, 4}, 1.5f), Lit(brass));
    // The hands are 22 and about 18 units long, so the longer one points to twelve and the shorter
    // one close to four.
    f.Add(Capsule({50, 54}, {50, 32}, 2.8f) | Capsule({50, 54}, {66, 62}, 2.8f), Flat(black));
    return f;
}

Figure Cartridges() {
    Figure f;
    for (int i = 0; i < 3; ++i) {
        // Centres fall at x 28, 50 and 72. The 16-unit sleeves leave gaps of 6, which two default
        // outlines of 3.2 just fill.
        float x = 28 + i * 22.0f;
        f.Add(BoxFromTo({x - 8, 40}, {x + 8, 88}, 2), Lit(parchment));
        f.Add(Circle({x, 36}, 8) | Box({x, 40}, {8, 4}), Lit(iron, 0.5f));
        // Slightly wider than the sleeve (8.2 against 8), so no sliver of paper shows at the
        // band's ends.
        f.Add(Box({x, 60}, {8.2f, 2}), Flat(red));
    }
    return f;
}

Figure ShipWheel() {
    Figure f;
    Shape spokes;
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4;
        Vec2 d{std::cos(a), std::sin(a)};
        // Spokes start at 10, under the hub of radius 11, and end at 44, beyond the rim, so their
        // outer ends form the handles.
        spokes = spokes | Capsule(Vec2{50, 50} + d * 10, Vec2{50, 50} + d * 44, 3.5f);
    }
    f.Add(spokes, Lit(wood));
    f.Add(Ring({50, 50}, 29, 8), Lit(lightWood, 0.3f));
    f.Add(Circle({50, 50}, 11), Lit(brass, 0.5f));
    return f;
}

Figure Crown() {
    Figure f;
    Shape crown = Polygon({{16, 72}, {12, 26}, {32, 48}, {50, 16}, {68, 48}, {88, 26}, {84, 72}});
    f.Add(crown, Lit(gold, 0.6f));
    f.Add(Box({50, 72}, {35, 7}, 2), Lit(darkGold.Scaled(1.2f), 0.3f));
    for (Vec2 c : {Vec2{12, 24}, Vec2{50, 14}, Vec2{88, 24}}) f.Add(Circle(c, 5), Lit(gold));
    for (Vec2 c : {Vec2{30, 72}, Vec2{50, 72}, Vec2{70, 72}}) f.Add(Circle(c, 4), Inset(red, 0.5f));
    return f;
}

Figure Eye() {
    Figure f;
    // Two circles of radius 50 with centres 60 apart overlap in a lens from y 30 to 70. Its
    // corners are at x 10 and 90, since half the width is sqrt(2500 - 900) = 40.
    Shape eye = Circle({50, 80}, 50) & Circle({50, 20}, 50);
    f.Add(eye, Lit(white));
    f.Add(Circle({50, 50}, 15), Inset(blue));
    f.Add(Circle({50, 50}, 7), Flat(black));
    f.Add(Circle({45, 45}, 3), Flat(white));
    return f;
}

Figure Gem() {
    Figure f;
    Shape gem = Polygon({{26, 22}, {74, 22}, {92, 40}, {50, 88}, {8, 40}});
    f.Add(gem, Lit(lightBlue, 0.6f));
    f.Add(Polygon({{26, 22}, {74, 22}, {62, 40}, {38, 40}}), Flat(white.WithAlpha(0.35f)));
    // The line's round ends would poke out past the stone's corners at x 8 and 92, so it is
    // clipped to the gem.
    f.Add(Polyline({{8, 40}, {92, 40}}, 0.9f) & gem, Flat(blue));
    f.Add(Polyline({{38, 40}, {50, 88}, {62, 40}}, 0.9f), Flat(blue));
    return f;
}

Figure Gamepad() {
    Figure f;
    Shape pad = Box({50, 48}, {38, 18}, 14) | Circle({22, 62}, 14) | Circle({78, 62}, 14);
    f.Add(pad, Lit(darkSteel, 0.4f));
    f.Add(Box({26, 50}, {10, 3}) | Box({26, 50}, {3, 10}), Flat(white));
    // The four buttons sit 8 units above, right, left and below (72, 52); move them together to
    // keep the diamond.
    f.Add(Circle({72, 44}, 4), Inset(green));
    f.Add(Circle({80, 52}, 4), Inset(red));
    f.Add(Circle({64, 52}, 4), Inset(blue));
    f.Add(Circle({72, 60}, 4), Inset(gold));
    return f;
}

Figure Phone() {
    Figure f;
    f.Add(BoxFromTo({32, 12}, {68, 88}, 7), Lit(black, 0.3f));
    f.Add(BoxFromTo({36, 20}, {64, 76}, 2), Flat(lightBlue));
    f.Add(Circle({50, 82}, 2.5f), Flat(steel));
    // Vibration marks: arcs of radius 30 centred on the phone, reaching x 20 and 80 while the body
    // spans 32 to 68.
    f.Add(Arc({50, 50}, 30, 3.5f, 150, 210) | Arc({50, 50}, 30, 3.5f, -30, 30), Lit(white));
    return f;
}

Figure Globe() {
    Figure f;
    f.Add(Circle({50, 50}, 40), Lit(sea, 0.4f));
    f.Add(Polygon({{30, 24}, {50, 20}, {52, 36}, {40, 44}, {44, 60}, {32, 66}, {24, 46}}) & Circle({50, 50}, 40),
          Inset(green));
    f.Add(Polygon({{60, 44}, {78, 40}, {82, 62}, {68, 78}, {58, 64}}) & Circle({50, 50}, 40), Inset(green));
    f.Add(Ellipse({50, 50}, {16, 40}).Outline(1.5f) | Box({50, 50}, {40, 0.8f}), Flat(white.WithAlpha(0.45f)));
    return f;
}

Figure Shield() {
    Figure f;
    Shape s = Polygon({{16, 16}, {50, 8}, {84, 16}, {80, 56}, {50, 92}, {20, 56}});
    f.Add(s, Lit(blue, 0.4f));
    // The band lies within the shield's edge, leaving the blue layer's outline visible around it.
    f.Add(Band(s, 6), Inset(silver));
    // Fitted scales the lock's outline and bevel along with its shape, so at 0.42 its edges are
    // thinner than the shield's.
    f.Add(Padlock(false).Fitted({50, 52}, 0.42f, {50, 50}));
    return f;
}

Figure Burst(Rgba color) {
    Figure f;
    f.Add(Star({50, 50}, 44, 26, 10, -90), Lit(color, 0.4f));
    // Ten points are 36 degrees apart, and -72 is half a step from -90, so the inner tips aim at
    // the outer star's notches. Both lie at radius 26, so the tips just reach them.
    f.Add(Star({50, 50}, 26, 14, 10, -72), Inset(flame));
    return f;
}

Figure SignalBars(int lit) {
    Figure f;
    for (int i = 0; i < 3; ++i) {
        // Heights are 22, 44 and 66 units, measured up from the common base at y 88.
        float h = 22 + i * 22.0f;
        // Bars light from the left: a count of 0 or less leaves them all grey, and 3 or more
        // lights them all.
        f.Add(BoxFromTo({16 + i * 26.0f, 88 - h}, {36 + i * 26.0f, 88}, 3),
              Lit(i < lit ? green : Rgba::Hex(0x5a5550), i < lit ? 0.4f : 0.0f));
    }
    return f;
}

Figure Door() {
    Figure f;
    f.Add(BoxFromTo({24, 10}, {76, 92}, 3), Lit(darkWood));
    // The free edge at x 64 runs from y 20 to 88, shorter than the edge at x 28, which makes the
    // leaf look ajar.
    f.Add(Polygon({{28, 14}, {64, 20}, {64, 88}, {28, 90}}), Lit(wood, 0.2f));
    f.Add(Circle({56, 54}, 3.5f), Lit(brass));
    f.Add(Polygon({{70, 50}, {92, 50}, {92, 42}, {100, 54}, {92, 66}, {92, 58}, {70, 58}}), Lit(red));
    return f;
}

Figure RestartArrow() {
    Figure f;
    // The sweep of 280 degrees leaves a gap at the upper left. The arrowhead sits on the -60 end,
    // near (65, 26).
    f.Add(Arc({50, 52}, 30, 11, -60, 220), Lit(white));
    f.Add(Polygon({{58, 8}, {82, 28}, {54, 38}}).Grow(1.5f), Lit(white));
    return f;
}

Figure Scroll() {
    Figure f;
    f.Add(BoxFromTo({22, 18}, {78, 82}, 2), Lit(parchment, 0.2f));
    f.Add(Capsule({16, 16}, {84, 16}, 7) | Capsule({16, 84}, {84, 84}, 7), Lit(parchment.Scaled(0.92f), 0.3f));
    for (float y : {34.0f, 46.0f, 58.0f, 70.0f}) f.Add(Box({50, y}, {20, 1.4f}), Flat(boneShade.Scaled(0.7f)));
    f.Add(Capsule({60, 74}, {90, 30}, 2.2f) | TaperedCapsule({90, 30}, {96, 6}, 2.2f, 6.0f), Lit(white));
    return f;
}

Figure ChevronUp(int count, Rgba color) {
    Figure f;
    Shape s;
    // Centres the series around y 50 before the fixed shift of 10: two chevrons start at 38 and
    // get y values of 48 and 72.
    float step = 24.0f, start = 50 - (count - 1) * step * 0.5f;
    for (int i = 0; i < count; ++i) {
        float y = start + i * step + 10;
        // Collecting the chevrons in one shape means all outlines are painted before the fill, so
        // one chevron's ink cannot cover its neighbour.
        s = s | Polyline({{20, y + 12}, {50, y - 14}, {80, y + 12}}, 7);
    }
    f.Add(s, Lit(color));
    return f;
}

Figure CycleArrows() {
    Figure f;
    f.Add(Arc({50, 50}, 30, 9, 200, 330) | Polygon({{80, 18}, {86, 46}, {60, 38}}).Grow(1), Lit(white));
    // This is the first arrow turned half a circle about (50, 50), so (80, 18) becomes (20, 82).
    // Change both together.
    f.Add(Arc({50, 50}, 30, 9, 20, 150) | Polygon({{20, 82}, {14, 54}, {40, 62}}).Grow(1), Lit(white));
    return f;
}

Figure Hand() {
    Figure f;
    Shape fingers;
    const float xs[] = {32, 44, 56, 68};
    const float tops[] = {30, 18, 20, 30};
    // Fingers 12 apart with radius 5.5 leave slits of 1 unit, which the outline fills with ink to
    // separate them.
    for (int i = 0; i < 4; ++i) fingers = fingers | Capsule({xs[i], 60}, {xs[i], tops[i]}, 5.5f);
    Shape hand = fingers | Box({50, 66}, {23, 20}, 10) | Capsule({26, 70}, {12, 50}, 6);
    f.Add(hand, Lit(skin, 0.3f));
    return f;
}

Figure Flag() {
    Figure f;
    f.Add(Capsule({24, 92}, {24, 10}, 3.2f), Lit(wood));
    f.Add(Polygon({{27, 12}, {88, 20}, {76, 34}, {88, 48}, {27, 46}}), Lit(red, 0.3f));
    f.Add(Circle({24, 9}, 4.5f), Lit(gold));
    return f;
}

Figure Boat() {
    Figure f;
    f.Add(Polygon({{52, 12}, {52, 60}, {84, 60}}), Lit(white));
    f.Add(Capsule({50, 66}, {50, 10}, 2.2f), Lit(darkWood));
    // Follows the mast so that the hull hides its foot.
    f.Add(Polygon({{8, 62}, {92, 62}, {78, 84}, {22, 84}}), Lit(wood, 0.2f));
    f.Add(Box({50, 68}, {38, 1.4f}), Flat(darkWood));
    return f;
}

Figure PoliceBadge() {
    Figure f;
    f.Add(Star({50, 52}, 44, 28, 6, -90), Lit(gold, 0.5f));
    f.Add(Circle({50, 52}, 18), Inset(blue, 0.4f));
    f.Add(Star({50, 52}, 10, 4.5f, 5), Flat(gold));
    return f;
}

Figure Palm() {
    Figure f;
    f.Add(TaperedCapsule({46, 94}, {54, 30}, 6, 4), Lit(lightWood));
    // The upright frond, -90, is listed last so that it lies on top of the others.
    for (float a : {-160.0f, -120.0f, -60.0f, -20.0f, -90.0f}) {
        float r = a * kPi / 180;
        // Squashing the sine and adding 0.35 makes the outer fronds droop: -90 gives a tip at (54,
        // 20), while -20 gives about (91.6, 35.8), below the crown at y 30.
        Vec2 tip = Vec2{54, 30} + Vec2{std::cos(r), std::sin(r) * 0.6f + 0.35f} * 40;
        f.Add(TaperedCapsule({54, 30}, tip, 7, 1.5f), Lit(green, 0.3f));
    }
    f.Add(Circle({50, 34}, 4.5f) | Circle({58, 35}, 4.5f), Lit(darkWood));
    return f;
}

Figure Exclamation(Rgba color) {
    Figure f;
    f.Add(TaperedCapsule({50, 16}, {50, 60}, 9, 6) | Circle({50, 80}, 8), Lit(color, 0.4f));
    return f;
}

}  // namespace spritegen::art
