// Heads of the factions and the other mission-target pictures.
#include "Art.h"

namespace spritegen::art {

using namespace palette;

namespace {

// A negative Grow shrinks the shape, so subtracting it leaves a rim of the given width inside s.
// The outer outline stays where it was.
Shape Band(const Shape& s, float width) { return s - s.Grow(-width); }

// The brows are placed relative to the eyes and scale with r. A positive browTilt lifts the outer
// ends and lowers the inner ones, which gives a stern look; a negative one does the opposite. With
// r = 2.8 and browTilt = 0.8 the outer end lies 7.52 above the eye centre and the inner end 5.36.
Figure Eyes(Vec2 left, Vec2 right, float r, Rgba browColor, float browTilt) {
    Figure f;
    f.Add(Circle(left, r), Flat(socket));
    f.Add(Circle(right, r), Flat(socket));
    f.Add(Circle(left + Vec2{-r * 0.35f, -r * 0.35f}, r * 0.35f), Flat(white.WithAlpha(0.8f)));
    f.Add(Circle(right + Vec2{-r * 0.35f, -r * 0.35f}, r * 0.35f), Flat(white.WithAlpha(0.8f)));
    f.Add(Capsule(left + Vec2{-r * 2, -r * 2.4f - browTilt}, left + Vec2{r * 1.6f, -r * 2.2f + browTilt}, 1.6f),
          Flat(browColor));
    f.Add(Capsule(right + Vec2{-r * 1.6f, -r * 2.2f + browTilt}, right + Vec2{r * 2, -r * 2.4f - browTilt}, 1.6f),
          Flat(browColor));
    return f;
}

// Features are fractions of r, so the head can be resized with one number. Eyes and mouth are left
// to the caller, because beards have to go between the face and those.
Figure Face(Vec2 c, float r) {
    Figure f;
    // Ears first, so the face overlaps them.
    f.Add(Circle(c + Vec2{-r * 0.95f, r * 0.1f}, r * 0.2f) | Circle(c + Vec2{r * 0.95f, r * 0.1f}, r * 0.2f),
          Lit(skin.Scaled(0.95f)));
    f.Add(Circle(c, r), Lit(skin, 0.25f));
    // A soft blush on the cheeks for warmth.
    f.Add(Circle(c + Vec2{-r * 0.52f, r * 0.30f}, r * 0.16f), Flat(red.WithAlpha(0.18f)));
    f.Add(Circle(c + Vec2{r * 0.52f, r * 0.30f}, r * 0.16f), Flat(red.WithAlpha(0.18f)));
    f.Add(Ellipse(c + Vec2{0, r * 0.18f}, {r * 0.15f, r * 0.2f}), Inset(skin.Scaled(0.9f)));
    return f;
}

// w is half the width of the brim: w = 40 around x = 50 reaches from 10 to 90. The other measures
// follow from it.
Figure TricornHat(Vec2 c, float w, Rgba felt, Rgba trim) {
    Figure f;
    // The half-plane cuts the ellipse off at 0.14 w below c. Uncut it would reach 0.30 w and show
    // beneath the brim, whose lower edge is at 0.20 w in the middle.
    Shape crown = Ellipse(c + Vec2{0, -w * 0.12f}, {w * 0.52f, w * 0.42f}) & HalfPlane(c + Vec2{0, w * 0.14f}, {0, 1});
    Shape brim = Polygon({c + Vec2{-w, w * 0.16f}, c + Vec2{-w * 0.5f, -w * 0.12f}, c + Vec2{0, -w * 0.02f},
                          c + Vec2{w * 0.5f, -w * 0.12f}, c + Vec2{w, w * 0.16f}, c + Vec2{w * 0.45f, w * 0.3f},
                          c + Vec2{0, w * 0.2f}, c + Vec2{-w * 0.45f, w * 0.3f}});
    f.Add(crown, Lit(felt, 0.25f));
    f.Add(brim, Lit(felt, 0.2f));
    f.Add(Band(brim, w * 0.07f), Flat(trim));
    return f;
}

// The bones go first so that the skull covers the point where they cross, 0.15 s below c.
Figure JollyRoger(Vec2 c, float s) {
    Figure f;
    f.Add(Capsule(c + Vec2{-s, -s * 0.6f}, c + Vec2{s, s * 0.9f}, s * 0.16f), Inset(bone));
    f.Add(Capsule(c + Vec2{s, -s * 0.6f}, c + Vec2{-s, s * 0.9f}, s * 0.16f), Inset(bone));
    f.Add(Circle(c + Vec2{0, -s * 0.1f}, s * 0.55f) | Box(c + Vec2{0, s * 0.42f}, {s * 0.3f, s * 0.22f}, s * 0.1f),
          Inset(bone));
    f.Add(Circle(c + Vec2{-s * 0.22f, -s * 0.05f}, s * 0.15f), Flat(socket));
    f.Add(Circle(c + Vec2{s * 0.22f, -s * 0.05f}, s * 0.15f), Flat(socket));
    return f;
}

}  // namespace

Figure Skull(Rgba eyeGlow) {
    Figure f;
    // Cranium and jaw are joined into one shape before painting, so they are shaded as a single
    // body without a seam.
    Shape head = Circle({50, 42}, 31) | Box({50, 68}, {20, 14}, 7);
    f.Add(head, Lit(bone, 0.35f));
    // Temples sink in under the cranium.
    f.Add(Ellipse({23, 58}, {6, 9}) & head, Flat(boneShade.WithAlpha(0.55f)));
    // At y = 58 the cranium ends near x = 76.6 while this ellipse reaches 83; the intersection
    // trims what would hang outside the head.
    f.Add(Ellipse({77, 58}, {6, 9}) & head, Flat(boneShade.WithAlpha(0.55f)));
    f.Add(Ellipse({38, 46}, {9, 10}), Flat(socket));
    f.Add(Ellipse({62, 46}, {9, 10}), Flat(socket));
    // A colour with zero alpha leaves the sockets empty. Otherwise the halo goes down first, then
    // the pupil, then the white glint on top.
    if (eyeGlow.a > 0) {
        f.Add(Circle({38, 47}, 3.5f), GlowPaint(eyeGlow, 6));
        f.Add(Circle({62, 47}, 3.5f), GlowPaint(eyeGlow, 6));
        f.Add(Circle({38, 47}, 3.2f), Flat(eyeGlow));
        f.Add(Circle({62, 47}, 3.2f), Flat(eyeGlow));
        f.Add(Circle({37, 46}, 1.2f), Flat(white));
        f.Add(Circle({61, 46}, 1.2f), Flat(white));
    }
    f.Add(Polygon({{50, 55}, {45.5f, 63}, {54.5f, 63}}), Flat(socket));
    f.Add(Box({50, 71}, {14, 1.3f}), Flat(boneShade.Scaled(0.7f)));
    for (float x : {40.0f, 46.5f, 53.5f, 60.0f}) f.Add(Box({x, 75}, {0.9f, 4.2f}), Flat(boneShade.Scaled(0.75f)));
    f.Add(Capsule({62, 14}, {57, 22}, 0.9f) | Capsule({57, 22}, {61, 28}, 0.9f), Flat(boneShade.Scaled(0.8f)));
    return f;
}

Figure SkeletonLeader() {
    // The skull is shrunk and moved 6 units down to make headroom for the crown, which is added
    // second so that it sits in front.
    Figure f = Skull(purple).Fitted({50, 50}, 0.86f, {50, 56});
    f.Add(Crown().Fitted({50, 50}, 0.62f, {50, 14}));
    return f;
}

Figure Pirate() {
    Figure f;
    f.Add(Face({50, 56}, 24));
    // The ellipse cuts an opening around the nose: the beard starts at y = 60, but in the middle
    // skin shows down to y = 65. Mouth and moustache are then painted over the beard.
    Shape beard = Polygon({{27, 60}, {73, 60}, {69, 79}, {50, 95}, {31, 79}}) - Ellipse({50, 56}, {16, 9});
    f.Add(beard, Lit(brownBeard, 0.15f));
    f.Add(Capsule({44, 73}, {56, 73}, 2.2f), Flat(socket));
    f.Add(Polygon({{35, 68}, {50, 64}, {65, 68}, {59, 71}, {50, 68.5f}, {41, 71}}), Lit(brownBeard.Scaled(0.8f)));
    f.Add(Eyes({41, 52}, {59, 52}, 2.8f, brownBeard, 0.8f));
    // The strap and patch must follow Eyes to hide the right eye. At x = 59 the strap is at y =
    // 52.3, so it runs through the middle of the patch.
    f.Add(Capsule({26, 42}, {74, 57}, 1.3f), Flat(black));
    f.Add(Ellipse({59, 52}, {7, 6}), Lit(black, 0.3f));
    f.Add(Ring({25, 64}, 3.6f, 1.8f), Lit(gold));
    // The hat comes after the face and the emblem after the hat; later parts cover earlier ones.
    f.Add(TricornHat({50, 30}, 40, black, gold));
    f.Add(JollyRoger({50, 25}, 7));
    return f;
}

Figure PirateCaptain(Rgba beardColor) {
    Figure f;
    f.Add(Face({50, 58}, 24));
    Shape beard = Polygon({{24, 60}, {76, 60}, {74, 80}, {60, 96}, {40, 96}, {26, 80}}) - Ellipse({50, 57}, {17, 9});
    f.Add(beard, Lit(beardColor, 0.15f));
    // Braids with red beads hang from the beard.
    f.Add(Capsule({42, 92}, {40, 99}, 2.5f), Lit(beardColor));
    f.Add(Capsule({58, 92}, {60, 99}, 2.5f), Lit(beardColor));
    // The beads follow the braids so that they appear threaded onto them.
    f.Add(Circle({42, 93}, 2.6f), Lit(red));
    f.Add(Circle({58, 93}, 2.6f), Lit(red));
    f.Add(Capsule({44, 75}, {56, 75}, 2.4f), Flat(socket));
    f.Add(Polygon({{32, 70}, {50, 65}, {68, 70}, {61, 73}, {50, 70}, {39, 73}}), Lit(beardColor.Scaled(0.8f)));
    f.Add(Eyes({41, 54}, {59, 54}, 3.0f, beardColor.Scaled(0.7f), -1.6f));
    f.Add(Capsule({63, 44}, {69, 62}, 1.0f), Flat(red.Scaled(0.8f)));
    // A captain's hat: taller crown, a red plume and the skull and bones.
    Figure hat = TricornHat({50, 30}, 46, black, gold);
    f.Add(Polygon({{64, 20}, {88, 2}, {94, 6}, {74, 24}}), Lit(red, 0.3f));
    f.Add(hat);
    f.Add(JollyRoger({50, 24}, 8.5f));
    return f;
}

Figure EnglishSoldier() {
    Figure f;
    f.Add(Box({50, 90}, {30, 12}, 8), Lit(redCoat, 0.2f));
    // The straps are added before the face, which keeps them on the coat and below the chin.
    f.Add(Capsule({26, 82}, {44, 100}, 3.0f) | Capsule({74, 82}, {56, 100}, 3.0f), Inset(white));
    f.Add(Face({50, 60}, 21));
    f.Add(Eyes({42, 59}, {58, 59}, 2.6f, brownBeard, -0.4f));
    f.Add(Polygon({{37, 70}, {50, 66}, {63, 70}, {57, 72.5f}, {50, 70}, {43, 72.5f}}), Lit(brownBeard));
    // Centre and radius match those of the face, so the strap follows its edge. Angles run from
    // the right through the bottom, as y grows downwards: 20 to 160 is the chin side.
    f.Add(Arc({50, 60}, 21, 1.8f, 20, 160), Flat(brass));
    Shape shako = Polygon({{30, 8}, {70, 8}, {67, 44}, {33, 44}});
    f.Add(shako, Lit(black, 0.25f));
    f.Add(Box({50, 12}, {19.6f, 2.4f}), Flat(white));
    // The peak straddles the lower edge of the shako at y = 44 and hides the straight cut.
    f.Add(Ellipse({50, 45}, {22, 4.5f}), Lit(black, 0.2f));
    f.Add(Star({50, 28}, 9.5f, 4.5f, 8), Lit(brass, 0.45f));
    f.Add(Circle({50, 28}, 3.2f), Inset(redCoat));
    f.Add(Ellipse({50, 5}, {5.5f, 7}), Lit(white));
    return f;
}

Figure BritishCaptain() {
    Figure f;
    f.Add(Box({50, 92}, {42, 12}, 9), Lit(redCoat, 0.2f));
    for (float x : {14.0f, 86.0f}) {
        f.Add(Ellipse({x, 85}, {12, 6}), Lit(gold, 0.4f));
        // The fringe fans out slightly: threads start 4 units apart and end 4.5 apart, so the
        // outermost goes from 8 to 9 units off centre.
        for (int i = -2; i <= 2; ++i) f.Add(Capsule({x + i * 4.0f, 89}, {x + i * 4.5f, 96}, 1.0f), Flat(darkGold));
    }
    f.Add(Polygon({{41, 76}, {59, 76}, {50, 94}}), Lit(white));
    const Rgba wig = Rgba::Hex(0xe8e4dc);
    // The curls come before the face, which covers their inner sides: they reach x = 34.5 on the
    // left, where the face already begins at 29.
    for (float x : {28.0f, 72.0f})
        for (float y : {52.0f, 63.0f, 73.0f}) f.Add(Circle({x, y}, 6.5f), Lit(wig));
    f.Add(Face({50, 58}, 21));
    f.Add(Eyes({42, 57}, {58, 57}, 2.6f, Rgba::Hex(0x8a7a6a), -1.2f));
    f.Add(Capsule({43, 69}, {57, 69}, 1.6f), Flat(socket));
    Shape bicorne = Polygon({{4, 36}, {22, 20}, {50, 10}, {78, 20}, {96, 36}, {76, 40}, {50, 34}, {24, 40}});
    f.Add(bicorne, Lit(black, 0.25f));
    f.Add(bicorne - bicorne.Grow(-3.0f), Flat(gold));
    f.Add(Circle({50, 27}, 6.5f), Lit(white));
    f.Add(Circle({50, 27}, 3.6f), Inset(redCoat));
    return f;
}

Figure Crate() {
    Figure f;
    Shape box = BoxFromTo({14, 34}, {86, 94}, 4);
    f.Add(box, Lit(wood, 0.15f));
    for (float y : {54.0f, 74.0f}) f.Add(Box({50, y}, {33, 1.1f}), Flat(darkWood));
    // The brace is clipped 6 units inside the box while the frame added next is 7 wide. That
    // overlap of one unit hides the ends of the brace without leaving a gap.
    f.Add(Capsule({22, 86}, {78, 42}, 4.5f) & box.Grow(-6), Inset(lightWood));
    f.Add(box - box.Grow(-7), Inset(lightWood));
    for (Vec2 c : {Vec2{18, 38}, Vec2{82, 38}, Vec2{18, 90}, Vec2{82, 90}}) {
        f.Add(Box(c, {4.5f, 4.5f}, 1), Lit(iron));
        f.Add(Circle(c, 1.2f), Flat(steel));
    }
    // The marker arrow says "bring it here".
    Shape arrow = Box({50, 9}, {5, 7}, 1.5f) | Polygon({{36, 14}, {64, 14}, {50, 29}});
    f.Add(arrow, Lit(gold, 0.4f));
    return f;
}

Figure Bomb(bool lit) {
    Figure f;
    f.Add(Circle({46, 60}, 31), Lit(iron, 0.6f));
    // The neck is turned about its own centre, so it tilts towards the fuse without moving away
    // from the ball.
    f.Add(Box({67, 32}, {7, 5}, 1.5f).Turned(45, {67, 32}), Lit(darkSteel, 0.3f));
    f.Add(Capsule({70, 28}, {76, 19}, 2.2f) | Capsule({76, 19}, {84, 15}, 2.2f), Lit(sand));
    if (lit) {
        f.Add(Circle({86, 14}, 4), GlowPaint(fire.WithAlpha(0.9f), 10));
        f.Add(Star({86, 14}, 11, 4, 8, -90), Flat(fire));
        // The points of an eight-pointed star are 45 degrees apart. Starting 20 degrees further
        // round puts the small star's points near the gaps of the large one.
        f.Add(Star({86, 14}, 6.5f, 2.5f, 8, -70), Flat(flame));
        f.Add(Circle({86, 14}, 2), Flat(white));
    }
    return f;
}

}  // namespace spritegen::art
