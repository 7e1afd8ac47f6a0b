// Panels, buttons and bars. These are drawn straight into their rectangle
// (not as square figures) because they are nine-sliced or stretched.
#include "ArtInterface.h"

#include <algorithm>
#include <cmath>

namespace spritegen::art {

using namespace palette;

namespace {
Shape Band(const Shape& s, float width) { return s - s.Grow(-width); }
}  // namespace

// inset keeps a margin free around the body; with the default of 4 a 200-unit width gives a body
// from 4 to 196.
void RoundedPanel(Canvas& c, Rgba face, Rgba rim, float radius, float rimWidth, float inset) {
    const float w = c.designWidth(), h = c.designHeight();
    Shape body = BoxFromTo({inset, inset}, {w - inset, h - inset}, radius);
    Paint p = Lit(face, 0.0f);
    // The bevel is as wide as the rim, so the shaded edge of the face lies where the rim is then
    // painted.
    p.bevelWidth = rimWidth;
    p.bevel = 0.25f;
    p.gradient = 0.12f;
    c.Draw(body, p);
    c.Draw(Band(body, rimWidth), Inset(rim, 0.25f));
}

void Button(Canvas& c, Rgba face) {
    const float w = c.designWidth(), h = c.designHeight();
    // A darker lip under the face makes the button read as pressable.
    Shape lip = BoxFromTo({4, 10}, {w - 4, h - 4}, 18);
    Shape body = BoxFromTo({4, 4}, {w - 4, h - 12}, 18);
    c.Shadow(lip.Grow(3.2f), 3, 0.3f, {0, 2});
    c.Draw(lip, Lit(face.Scaled(0.62f)));
    Paint p = Lit(face, 0.55f);
    p.bevelWidth = 7;
    c.Draw(body, p);
    // The gloss covers the upper part of the face, from 9 to about 37 when h = 100. It needs h
    // above roughly 33.4, or its bottom edge would come out above its top.
    Shape shine = BoxFromTo({14, 9}, {w - 14, (h - 12) * 0.42f}, 9);
    c.Fill(shine, Rgba{1, 1, 1, 0.22f});
}

void Bar(Canvas& c, Rgba face, bool track) {
    const float w = c.designWidth(), h = c.designHeight();
    // Half the inner height makes the ends fully round: h = 40 gives r = 16.
    float r = (h - 8) * 0.5f;
    Shape body = BoxFromTo({4, 4}, {w - 4, h - 4}, r);
    if (track) {
        c.Draw(body, Lit(face, 0.0f));
        // A dark strip along the top makes the track look sunken, where the filled bar gets a
        // light one and looks raised.
        c.Fill(BoxFromTo({8, 8}, {w - 8, h * 0.45f}, r * 0.6f), Rgba{0, 0, 0, 0.25f});
    } else {
        Paint p = Lit(face, 0.5f);
        // The bevel may not exceed the end radius, or it would pass the middle of a thin bar: h =
        // 20 gives r = 6 and so a bevel of 6 instead of 8.
        p.bevelWidth = std::min(8.0f, r);
        c.Draw(body, p);
        c.Fill(BoxFromTo({10, 8}, {w - 10, h * 0.4f}, r * 0.5f), Rgba{1, 1, 1, 0.3f});
    }
}

// Stretches in width alone; the vertical positions are fixed and reach down to y = 92. The tails
// go first, as the band overlaps their inner 14 units on either side.
void Ribbon(Canvas& c, Rgba face) {
    const float w = c.designWidth();
    Shape tails = Polygon({{2, 24}, {40, 24}, {40, 92}, {2, 92}, {16, 58}}) |
                  Polygon({{w - 2, 24}, {w - 40, 24}, {w - 40, 92}, {w - 2, 92}, {w - 16, 58}});
    c.Draw(tails, Lit(face.Scaled(0.7f)));
    Shape band = BoxFromTo({26, 8}, {w - 26, 80}, 4);
    c.Shadow(band.Grow(3.2f));
    c.Draw(band, Lit(face, 0.4f));
    c.Fill(Box({w * 0.5f, 16}, {w * 0.5f - 32, 1.5f}) | Box({w * 0.5f, 72}, {w * 0.5f - 32, 1.5f}), gold.WithAlpha(0.8f));
}

void Frame(Canvas& c, Rgba metal, float width) {
    const float w = c.designWidth(), h = c.designHeight();
    Shape outer = BoxFromTo({4, 4}, {w - 4, h - 4}, 12);
    // Subtracting the shrunken copy leaves the middle unpainted, so whatever is already on the
    // canvas there stays visible.
    Shape ring = outer - outer.Grow(-width);
    c.Draw(ring, Lit(metal, 0.5f));
    for (Vec2 p : {Vec2{12, 12}, Vec2{w - 12, 12}, Vec2{12, h - 12}, Vec2{w - 12, h - 12}})
        c.Draw(Circle(p, 5), Lit(metal.Scaled(1.1f), 0.6f));
}

void Tile(Canvas& c, bool selected) {
    const float w = c.designWidth(), h = c.designHeight();
    Shape body = BoxFromTo({5, 5}, {w - 5, h - 5}, 12);
    // The glow must precede the body, which then covers all but the light spilling over its edge.
    if (selected) c.Glow(body, flame.WithAlpha(0.9f), 5);
    c.Draw(body, Lit(parchment, 0.0f));
    c.Draw(Band(body, 6), Inset(selected ? gold : lightWood, 0.3f));
}

void WoodPanel(Canvas& c) {
    const float w = c.designWidth(), h = c.designHeight();
    Shape body = BoxFromTo({4, 4}, {w - 4, h - 4}, 10);
    c.Draw(body, Lit(wood, 0.0f));
    // Seams are 24 units apart and stop short of the bottom edge: h = 100 gives 24, 48 and 72. The
    // rim painted next covers their ends.
    for (float y = 24; y < h - 8; y += 24) c.Fill(Box({w * 0.5f, y}, {w * 0.5f - 10, 1.0f}), darkWood);
    c.Draw(Band(body, 8), Inset(darkWood, 0.2f));
    for (Vec2 p : {Vec2{14, 14}, Vec2{w - 14, 14}, Vec2{14, h - 14}, Vec2{w - 14, h - 14}})
        c.Draw(Circle(p, 4), Lit(iron, 0.5f));
}

void Parchment(Canvas& c) {
    const float w = c.designWidth(), h = c.designHeight();
    Shape body = BoxFromTo({4, 4}, {w - 4, h - 4}, 14);
    c.Draw(body, Lit(parchment, 0.0f));
    // The stain lies between 6 and 16 units from the canvas edge, and the thin line below it
    // starts at 20, so the two do not touch.
    c.Fill(Band(body.Grow(-2), 10), Rgba::Hex(0xc9a66b, 0.45f));
    c.Fill(Band(body.Grow(-16), 1.5f), Rgba::Hex(0xb08850, 0.6f));
}

void DarkPanel(Canvas& c) {
    const float w = c.designWidth(), h = c.designHeight();
    Shape body = BoxFromTo({3, 3}, {w - 3, h - 3}, 22);
    // A plain fill with partial alpha lets the picture behind the panel show through.
    c.Fill(body, Rgba{0.06f, 0.05f, 0.05f, 0.72f});
    c.Fill(Band(body, 3), Rgba{1, 1, 1, 0.18f});
}

void Toggle(Canvas& c, bool on) {
    const float w = c.designWidth(), h = c.designHeight();
    Shape track = BoxFromTo({6, 14}, {w - 6, h - 14}, (h - 28) * 0.5f);
    c.Draw(track, Lit(on ? green : Rgba::Hex(0x77706a), 0.2f));
    // The knob sits half a height from whichever end is active: a 160 x 80 switch has it at x = 40
    // when off and at x = 120 when on. Its radius of 32 makes it stand out above the track, which
    // is 52 high.
    Vec2 knob{on ? w - h * 0.5f : h * 0.5f, h * 0.5f};
    Shape k = Circle(knob, h * 0.5f - 8);
    c.Shadow(k.Grow(3.2f), 3, 0.3f);
    c.Draw(k, Lit(white, 0.5f));
}

// Uses fixed coordinates and does not ask for the canvas size, so it expects a square of 100
// units.
void Checkbox(Canvas& c, bool checked) {
    Shape box = BoxFromTo({10, 10}, {90, 90}, 14);
    c.Draw(box, Lit(parchment, 0.2f));
    c.Draw(Band(box, 6), Inset(lightWood));
    if (checked) Tick().Fitted({50, 50}, 0.9f, {52, 46}).Draw(c);
}

void RoundHudButton(Canvas& c, const Figure& icon) {
    Shape disc = Circle({50, 50}, 44);
    c.Fill(disc, Rgba{0.08f, 0.06f, 0.05f, 0.45f});
    c.Fill(Ring({50, 50}, 44, 4), Rgba{1, 1, 1, 0.75f});
    // A full 100 x 100 icon becomes 56 x 56, whose diagonal of about 79 still fits the disc, 88
    // across.
    icon.Fitted({50, 50}, 0.56f, {50, 50}).Draw(c);
}

void JoystickBase(Canvas& c) {
    c.Fill(Circle({50, 50}, 47), Rgba{0.08f, 0.06f, 0.05f, 0.35f});
    c.Fill(Ring({50, 50}, 46, 3), Rgba{1, 1, 1, 0.7f});
    c.Fill(Ring({50, 50}, 30, 1.2f), Rgba{1, 1, 1, 0.25f});
    // One arrow at the top is turned about the centre in quarter turns to mark the four
    // directions.
    for (int i = 0; i < 4; ++i)
        c.Fill(Polygon({{50, 8}, {56, 15}, {44, 15}}).Turned(i * 90.0f, {50, 50}), Rgba{1, 1, 1, 0.75f});
}

void JoystickKnob(Canvas& c) {
    Shape knob = Circle({50, 50}, 40);
    c.Shadow(knob.Grow(3.2f));
    c.Draw(knob, Lit(Rgba::Hex(0xe8e2d6), 0.6f));
    c.Fill(Ring({50, 50}, 26, 2), Rgba{0, 0, 0, 0.15f});
}

void MissionMarker(Canvas& c) {
    const float w = c.designWidth();
    Vec2 top{w * 0.5f, 40};
    // The tip lies at y = 148, so this needs a canvas taller than the usual 100 units. The
    // triangle starts 18 below the centre with a half-width of 26, just inside the circle's 26.5
    // at that height, so the sides join without a step.
    Shape pin = Circle(top, 32) | Polygon({{top.x - 26, top.y + 18}, {top.x + 26, top.y + 18}, {top.x, 148}});
    c.Shadow(pin.Grow(3.2f));
    c.Draw(pin, Lit(gold, 0.5f));
    c.Draw(Circle(top, 23), Inset(Rgba::Hex(0xfff4c8)));
    Exclamation(red).Fitted({50, 50}, 0.42f, top).Draw(c, false);
}

void Spinner(Canvas& c) {
    for (int i = 0; i < 10; ++i) {
        // Ten dots at 36 degrees close the circle. From first to last the radius grows from 4 to
        // 8.05 and the alpha from 0.2 to 0.92, which suggests a turning trail in a still picture.
        float a = i * 36.0f;
        Shape dot = Circle({50, 12}, 4.0f + i * 0.45f).Turned(a, {50, 50});
        c.Fill(dot, white.WithAlpha(0.2f + 0.08f * i));
    }
}

void MinimapFrame(Canvas& c) {
    c.Draw(Ring({50, 50}, 45, 7), Lit(lightWood, 0.4f));
    c.Draw(Ring({50, 50}, 41, 1.4f), Inset(darkWood));
    Figure north;
    north.Add(Polygon({{50, -1}, {58, 14}, {42, 14}}), Lit(red, 0.3f));
    north.Draw(c, false);
}

void ViewCone(Canvas& c) {
    // The circle is centred on the tip of the triangle. The far corners are about 88.6 units away,
    // so a radius of 84 rounds them off, while the middle of the far side, at 78, is untouched.
    Shape cone = Polygon({{50, 92}, {8, 14}, {92, 14}}) & Circle({50, 92}, 84);
    c.FillGradient(cone, Rgba{1, 1, 1, 0.0f}, Rgba{1, 1, 1, 0.45f});
}

}  // namespace spritegen::art
