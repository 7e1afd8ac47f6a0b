// Weapons and shop items, drawn side-on and turned for a livelier read.
#include "Art.h"

#include <cmath>

namespace spritegen::art {

using namespace palette;

namespace {

const Rgba kOlive = Rgba::Hex(0x6f7d3c);

Shape Band(const Shape& s, float width) { return s - s.Grow(-width); }

// A curved, tapering blade along a quadratic curve from `hilt` to `tip`.
Shape CurvedBlade(Vec2 hilt, Vec2 control, Vec2 tip, float width) {
    // One side of the blade is the curve itself, the other is the same curve pushed sideways by a
    // shrinking width.
    std::vector<Vec2> spine, edge;
    const int steps = 16;
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        Vec2 p = hilt * ((1 - t) * (1 - t)) + control * (2 * (1 - t) * t) + tip * (t * t);
        // The derivative of the curve gives its direction, and the vector square to that is where
        // the width goes. Control must differ from hilt and from tip, or the direction has no
        // length at that end.
        Vec2 d = (control - hilt) * (2 * (1 - t)) + (tip - control) * (2 * t);
        Vec2 n = Normalize({-d.y, d.x});
        // The high power keeps the blade broad for long and narrows it late: a width of 8 is still
        // about 6.3 halfway and 0 at the tip.
        float w = width * (1.0f - std::pow(t, 2.2f));
        spine.push_back(p);
        edge.push_back(p + n * w);
    }
    std::vector<Vec2> poly = spine;
    // The second side is walked backwards, so the outline runs once round the blade instead of
    // crossing itself.
    for (int i = steps; i >= 0; --i) poly.push_back(edge[i]);
    return Polygon(poly);
}

// Burns downwards from the nozzle, with the measures scaled by size: for 8 the tip lies 18.4 units
// below it. The glow is added first so that it stays behind the flame.
Figure Flame(Vec2 nozzle, float size) {
    Figure f;
    Shape outer = Ellipse(nozzle + Vec2{0, size * 0.9f}, {size * 0.55f, size}) |
                  Polygon({nozzle + Vec2{-size * 0.5f, size * 1.0f}, nozzle + Vec2{size * 0.5f, size * 1.0f},
                           nozzle + Vec2{0, size * 2.3f}});
    Shape inner = Ellipse(nozzle + Vec2{0, size * 0.8f}, {size * 0.28f, size * 0.6f});
    f.Add(outer, GlowPaint(fire.WithAlpha(0.8f), size * 0.6f));
    f.Add(outer, Flat(fire));
    f.Add(inner, Flat(flame));
    return f;
}

}  // namespace

Figure Pistol(float length, Rgba metal) {
    Figure f;
    // Barrel, stock and fittings follow from length, while grip and lock stay put. A length of 36
    // puts the muzzle at x = 70 and the end of the stock at about 60; 52 moves the muzzle to 86.
    const float x1 = 34 + length;
    f.Add(BoxFromTo({34, 44}, {34 + length * 0.72f, 49.5f}, 2), Lit(wood));
    f.Add(BoxFromTo({34, 35.5f}, {x1, 44.5f}, 1.5f), Lit(metal, 0.5f));
    f.Add(Box({x1 - 2.5f, 40}, {2.6f, 5.8f}, 1), Lit(brass, 0.4f));
    f.Add(Box({34 + length * 0.5f, 40}, {1.8f, 5.3f}), Inset(brass));
    f.Add(Arc({41, 55}, 6, 2.2f, 0, 180), Lit(brass));
    f.Add(Capsule({41, 49}, {40, 56}, 1.3f), Flat(iron));
    // Added after the barrel and trigger guard so that the grip covers their rear ends.
    f.Add(Polygon({{18, 36}, {42, 36}, {46, 50}, {33, 54}, {23, 82}, {8, 78}, {12, 56}}), Lit(wood, 0.2f));
    f.Add(Ellipse({15, 80}, {8.5f, 5.5f}).Turned(-20, {15, 80}), Lit(brass, 0.4f));
    f.Add(Box({38, 45}, {7, 3.6f}, 1.5f), Lit(steel, 0.4f));
    f.Add(Polygon({{31, 37}, {28, 26}, {35, 23}, {37, 34}}), Lit(darkSteel));
    // The parts are laid out level and the finished figure is tilted as a whole, which keeps the
    // coordinates above easy to change.
    return f.Turned(-12, {50, 52});
}

Figure Musket() {
    Figure f;
    f.Add(Polygon({{4, 52}, {30, 46}, {40, 49}, {94, 46}, {94, 51}, {40, 55.5f}, {28, 62}, {6, 69}}), Lit(wood, 0.2f));
    f.Add(Capsule({38, 45.5f}, {98, 43.5f}, 2.7f), Lit(steel, 0.5f));
    f.Add(Capsule({44, 52.5f}, {92, 50}, 0.9f), Flat(darkWood));
    // The bands come after both stock and barrel, so they look wrapped around the two.
    for (float x : {58.0f, 76.0f, 91.0f}) f.Add(Box({x, 47.5f}, {1.7f, 4.8f}), Lit(brass));
    f.Add(Box({37, 51}, {6, 3.2f}, 1.2f), Lit(steel));
    f.Add(Polygon({{32, 47}, {29, 38}, {35, 36}, {37, 45}}), Lit(darkSteel));
    f.Add(Arc({42, 58}, 4.5f, 1.8f, 0, 180), Lit(brass));
    f.Add(Ellipse({7, 60}, {4, 9}).Turned(-15, {7, 60}), Inset(brass));
    return f.Turned(-35, {50, 50}).Placed(1.0f, {2, 4});
}

Figure Blunderbuss() {
    Figure f;
    f.Add(Polygon({{6, 50}, {34, 44}, {46, 48}, {80, 46}, {80, 53}, {46, 56}, {30, 62}, {8, 73}}), Lit(wood, 0.2f));
    f.Add(TaperedCapsule({40, 46.5f}, {80, 44}, 3.6f, 5.6f), Lit(brass, 0.45f));
    // The mouth flares from 12 units high at x = 78 to 28 at x = 96. The dark ellipse that follows
    // is centred on that wide end and a little smaller, which leaves a metal lip.
    f.Add(Polygon({{78, 38}, {96, 30}, {96, 58}, {78, 50}}), Lit(brass, 0.45f));
    f.Add(Ellipse({96, 44}, {2.4f, 12.5f}), Flat(socket));
    f.Add(Box({60, 45.5f}, {1.8f, 5.5f}), Inset(darkGold));
    f.Add(Box({40, 51}, {6, 3.2f}, 1.2f), Lit(steel));
    f.Add(Polygon({{35, 46}, {32, 37}, {38, 35}, {40, 44}}), Lit(darkSteel));
    f.Add(Arc({45, 58}, 4.5f, 1.8f, 0, 180), Lit(brass));
    return f.Turned(-25, {50, 50}).Placed(1.0f, {0, 4});
}

Figure HandCannon() {
    Figure f;
    f.Add(Polygon({{30, 54}, {46, 54}, {42, 88}, {26, 88}}), Lit(wood, 0.2f));
    f.Add(Box({34, 88}, {10, 3}, 1.5f), Lit(iron));
    f.Add(Circle({20, 48}, 6.5f), Lit(bronze, 0.4f));
    // The two radii differ, 9.5 at the breech and 12.5 at the front, so the barrel widens towards
    // the muzzle.
    f.Add(TaperedCapsule({28, 48}, {80, 44}, 9.5f, 12.5f), Lit(bronze, 0.5f));
    for (float x : {42.0f, 62.0f}) f.Add(Box({x, 46.5f}, {2.4f, 12.0f}, 1), Lit(darkGold));
    // The rim goes over the end of the barrel and the smaller dark bore on top of it.
    f.Add(Ellipse({86, 44}, {4.5f, 13.5f}), Lit(bronze, 0.4f));
    f.Add(Ellipse({87, 44}, {2.3f, 7}), Flat(socket));
    f.Add(Circle({32, 38.5f}, 1.6f), Flat(socket));
    return f.Turned(-14, {50, 55});
}

Figure Repeater() {
    Figure f;
    f.Add(Polygon({{6, 50}, {36, 40}, {42, 42}, {40, 60}, {12, 74}}), Lit(wood, 0.2f));
    // Barrels lie 8 apart with a radius of 3.3, which leaves 1.4 units between neighbours.
    for (float y : {38.0f, 46.0f, 54.0f}) f.Add(Capsule({36, y}, {92, y}, 3.3f), Lit(steel, 0.45f));
    // The clamps reach from y = 33.5 to 58.5, just past the outer barrels at 34.7 and 57.3, and
    // are added later so that they hold the bundle together.
    for (float x : {52.0f, 80.0f}) f.Add(Box({x, 46}, {2.6f, 12.5f}, 1), Lit(brass, 0.3f));
    for (float y : {38.0f, 46.0f, 54.0f}) f.Add(Circle({93, y}, 1.6f), Flat(socket));
    f.Add(Box({40, 58}, {6, 3.2f}, 1.2f), Lit(steel));
    f.Add(Arc({44, 65}, 4.5f, 1.8f, 0, 180), Lit(brass));
    return f.Turned(-20, {50, 50}).Placed(1.0f, {0, 3});
}

Figure RocketTube() {
    Figure f;
    // The tube is drawn already tilted and is not turned at the end. Its slope of -22 over 66 is
    // about -18.4 degrees, the angle used for the bands and nearly that of the grip and sight;
    // moving a or b means changing those angles too.
    Vec2 a{12, 60}, b{78, 38};
    f.Add(Box({44, 66}, {4, 11}, 1.5f).Turned(-18, {44, 66}), Lit(wood));
    f.Add(Capsule(a, b, 9), Lit(kOlive, 0.3f));
    for (float t : {0.15f, 0.55f, 0.92f}) {
        // Bands are placed by their share of the way from a to b: t = 0.15 gives (21.9, 56.7).
        Vec2 c = a + (b - a) * t;
        f.Add(Box(c, {2.2f, 10.2f}, 1).Turned(-18.4f, c), Lit(brass));
    }
    f.Add(TaperedCapsule({80, 37}, {97, 31}, 8, 1.5f), Lit(red, 0.4f));
    f.Add(Box({52, 36}, {5, 2.5f}, 1).Turned(-18, {52, 36}), Lit(iron));
    return f;
}

Figure Cutlass() {
    Figure f;
    Shape blade = CurvedBlade({36, 66}, {74, 54}, {92, 8}, 8);
    f.Add(blade, Lit(steel, 0.6f));
    // A much thinner blade with nearly the same curve, shifted a little, draws a dark line along
    // the steel.
    f.Add(CurvedBlade({38, 63}, {72, 52}, {88, 14}, 1.6f).Moved({1.5f, -0.5f}), Flat(darkSteel.WithAlpha(0.6f)));
    f.Add(Arc({32, 74}, 13, 3.2f, 100, 240), Lit(brass));
    f.Add(Capsule({24, 58}, {46, 80}, 3.4f), Lit(brass, 0.4f));
    f.Add(Capsule({31, 75}, {16, 89}, 4.2f), Lit(leather));
    for (float t : {0.3f, 0.55f, 0.8f}) {
        // The wraps use the grip's own end points, so t = 0.3 gives (26.5, 79.2). If the grip
        // above moves, these must move with it. The offset of (3, 3) runs almost square to the
        // grip.
        Vec2 c = Vec2{31, 75} + (Vec2{16, 89} - Vec2{31, 75}) * t;
        f.Add(Capsule(c + Vec2{-3, -3}, c + Vec2{3, 3}, 0.7f), Flat(darkWood));
    }
    f.Add(Circle({13, 92}, 4.8f), Lit(brass, 0.5f));
    return f;
}

Figure Axe(bool large) {
    Figure f;
    // The head's points are measured from top, so head and handle move together. The large axe
    // starts higher because its handle is longer.
    const float top = large ? 8 : 24;
    f.Add(Capsule({50, 96}, {50, top}, large ? 4.0f : 3.4f), Lit(wood, 0.2f));
    Shape head = Polygon({{52, top + 6}, {66, top}, {84, top - 8}, {90, top + 16}, {84, top + 38}, {66, top + 28},
                          {52, top + 22}});
    // Shrinking about a point on the handle side keeps the small head attached; scaling about its
    // middle would pull it away from the handle.
    if (!large) head = head.Scaled(0.85f, {52, top + 14});
    // Mirroring about x = 50, the line of the handle, turns the single blade into a double one.
    if (large) head = head.Symmetric(50);
    f.Add(head, Lit(steel, 0.55f));
    f.Add(Band(head, 3.5f) & HalfPlane({84, 0}, {-1, 0}), Flat(white.WithAlpha(0.35f)));
    if (large) f.Add(head & HalfPlane({0, 0}, {-1, 0}) & HalfPlane({100, 0}, {1, 0}) & Box({50, top + 14}, {5, 12}), Flat(darkSteel));
    f.Add(Box({50, 88}, {4.6f, 2}, 1), Lit(leather));
    // The double head is wide: shrink it to keep both blades inside the picture.
    return f.Turned(30, {50, 54}).Fitted({50, 54}, large ? 0.8f : 1.0f, {50, 52});
}

Figure Hammer(bool large) {
    Figure f;
    const float headY = large ? 26 : 30;
    f.Add(Capsule({50, 96}, {50, headY}, large ? 4.5f : 3.4f), Lit(wood, 0.2f));
    // Half the width and height of the head; the bands below are placed from it, so they fit both
    // sizes.
    Vec2 half = large ? Vec2{28, 16} : Vec2{17, 9};
    Shape head = Box({50, headY}, half, large ? 3.0f : 2.0f);
    f.Add(head, Lit(large ? iron : darkSteel, 0.45f));
    // The bands sit at 62 percent of the half-width, 17.36 units from the middle on the large
    // head, and stand 0.8 above and below it so they show as raised.
    for (float s : {-1.0f, 1.0f}) f.Add(Box({50 + s * half.x * 0.62f, headY}, {2.2f, half.y + 0.8f}, 1), Lit(steel));
    f.Add(Box({50, 88}, {5, 2.2f}, 1), Lit(leather));
    return f.Turned(-30, {50, 56});
}

Figure Jetpack() {
    Figure f;
    // The two halves stand 19 units either side of x = 50. In each, flame, nozzle and barrel are
    // added in that order, so the nozzle hides the top of the flame and the barrel the top of the
    // nozzle.
    for (float x : {31.0f, 69.0f}) {
        f.Add(Flame({x, 76}, 8));
        f.Add(Polygon({{x - 7, 68}, {x + 7, 68}, {x + 5, 78}, {x - 5, 78}}), Lit(darkSteel));
        Shape barrel = BoxFromTo({x - 15, 12}, {x + 15, 70}, 11);
        f.Add(barrel, Lit(wood, 0.25f));
        for (float sx : {-7.0f, 0.0f, 7.0f}) f.Add(Box({x + sx, 41}, {0.7f, 27}) & barrel, Flat(darkWood));
        // Hoops are cut to the barrel's outline grown by 0.8, so they stand out a little at the
        // sides without square ends.
        for (float y : {24.0f, 58.0f}) f.Add(Box({x, y}, {16, 2.4f}) & barrel.Grow(0.8f), Lit(iron));
    }
    // The barrels end at x = 46 and begin again at 54; this plate spans 42 to 58 and so joins
    // them.
    f.Add(BoxFromTo({42, 20}, {58, 62}, 3), Lit(leather));
    f.Add(Box({50, 41}, {5.5f, 5.5f}, 1.2f), Lit(brass, 0.5f));
    f.Add(Box({50, 41}, {2.5f, 2.5f}, 0.6f), Flat(leather));
    return f;
}

Figure Charm() {
    Figure f;
    // The pale rays come first, leaving only what reaches past the gold disc in view.
    f.Add(Star({50, 60}, 48, 30, 12, -90), Flat(flame.WithAlpha(0.35f)));
    f.Add(Arc({50, 40}, 30, 2.8f, 200, 340), Lit(gold));
    f.Add(Circle({50, 62}, 27), Lit(gold, 0.5f));
    f.Add(Ring({50, 62}, 20, 2.2f), Flat(darkGold));
    // An octagon repeats after 45 degrees; turning it by half of that sets flat sides instead of
    // corners at the top and sides.
    f.Add(RegularPolygon({50, 62}, 13, 8, -22.5f), Lit(lightBlue, 0.7f));
    f.Add(Box({50, 33}, {4.5f, 4}, 1.5f), Lit(gold));
    f.Add(Star({62, 50}, 6, 1.5f, 4, 0), Flat(white));
    return f;
}

Figure BombBag() {
    Figure f;
    // The order matters: the middle bomb is last and therefore in front of the other two.
    const Vec2 bombs[] = {{33, 36}, {67, 36}, {50, 29}};
    for (Vec2 c : bombs) {
        f.Add(Capsule(c + Vec2{6, -12}, c + Vec2{10, -18}, 1.6f), Lit(sand));
        f.Add(Circle(c, 14), Lit(iron, 0.55f));
    }
    // The sack is added after the bombs and hides their lower parts, so they seem to stick out of
    // its mouth.
    Shape sack = Ellipse({50, 70}, {35, 26}) | Box({50, 48}, {26, 8}, 4);
    f.Add(sack, Lit(leather, 0.15f));
    f.Add(Box({50, 47}, {28, 3.6f}, 1.5f), Lit(sand));
    f.Add(Ring({40, 72}, 8, 3.6f) | Ring({60, 72}, 8, 3.6f), Lit(gold, 0.4f));
    return f;
}

// Translates item type names into pictures. The comparison is exact and case-sensitive, so "M4"
// matches but "m4" does not. Two names share the Pistol builder and differ in barrel length and
// metal.
Figure Item(const std::string& t) {
    if (t == "ak47") return Repeater();
    if (t == "beretta") return Pistol(36, darkSteel);
    if (t == "desertEagle") return Pistol(52, steel);
    if (t == "M4") return Musket();
    if (t == "magnum") return HandCannon();
    if (t == "remington") return Blunderbuss();
    if (t == "rpg") return RocketTube();
    if (t == "jetpack") return Jetpack();
    if (t == "godmode") return Charm();
    if (t == "unlimitedBombs") return BombBag();
    if (t == "grenade") return Bomb(true);
    if (t == "sword") return Cutlass();
    if (t == "smallAxe") return Axe(false);
    if (t == "largeAxe") return Axe(true);
    if (t == "smallHammer") return Hammer(false);
    if (t == "largeHammer") return Hammer(true);
    // An unknown name is not reported: the caller gets a figure to which nothing was added. A new
    // item type needs a line above, or its picture stays empty.
    return Figure{};
}

}  // namespace spritegen::art
