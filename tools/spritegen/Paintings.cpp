/*
 * Paints four large menu and loading-screen pictures pixel by pixel into an in-memory image, then
 * copies the result to the canvas with grain and a vignette. A picture routine fills the whole
 * image with sky and sea first, then lays islands, ships, palms and lights over it from far to
 * near, so the order of calls is the depth order. Shapes are painted inside a pixel box given by
 * the caller, and texture comes from seeded noise with no random state, so a picture repeats from
 * run to run.
 */
#include "Paintings.h"

#include "Figure.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace spritegen::paint {

using namespace palette;

namespace {

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Eases from 0 at e0 to 1 at e1 with flat ends; x midway gives 0.5. The two edges must differ,
// since their difference is the divisor.
float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Value noise on an integer lattice, smooth between the points; the same
// numbers every run.
float Hash(int x, int y, uint32_t seed) {
    // Casting to unsigned makes negative lattice points wrap in a defined way instead of
    // overflowing a signed int. The low 24 bits are kept, so the result runs from 0 to 1
    // inclusive.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffffff) / float(0xffffff);
}
// Blends the hashes of the four lattice corners around the point. Flooring, rather than
// truncating, keeps the fractions in 0 to 1 for negative input as well, and easing them hides the
// creases between cells.
float Noise(float x, float y, uint32_t seed) {
    int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
    float fx = x - xi, fy = y - yi;
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    float a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed), c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}
// Sums noise at rising frequency and falling strength. Four octaves weigh 0.5, 0.25, 0.125 and
// 0.0625; dividing by their total, 0.9375, keeps the result in 0 to 1, which the thresholds below
// rely on. At least one octave is needed, or the division is 0 by 0.
float Fbm(float x, float y, uint32_t seed, int octaves = 4) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * Noise(x, y, seed + i * 17);
        norm += amp;
        x *= 2.03f;
        y *= 2.03f;
        amp *= 0.5f;
    }
    return sum / norm;
}

/// The picture being painted, straight RGB, y down.
struct Img {
    int w = kWidth, h = kHeight;
    std::vector<Rgba> px = std::vector<Rgba>(static_cast<size_t>(kWidth) * kHeight);
    // Row-major access without a bounds check; Over does the checking for callers that may step
    // outside the picture.
    Rgba& at(int x, int y) { return px[static_cast<size_t>(y) * w + x]; }
    // The colour's alpha and the coverage multiply into one mixing weight: alpha 0.5 at coverage
    // 0.5 gives 0.25. Pixels outside the picture are ignored, so things may hang over the border.
    void Over(int x, int y, Rgba c, float coverage) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        float a = Clamp01(c.a * coverage);
        if (a <= 0) return;
        at(x, y) = at(x, y).Mixed(c.WithAlpha(1), a);
    }
    /// A shape in pixel coordinates, anti-aliased, painted within its bounds only.
    void Fill(const Shape& s, Rgba c, int x0, int y0, int x1, int y1) {
        for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
                // Sampled at the pixel's centre. A distance of -0.5 or less covers the pixel
                // fully, 0 covers half of it and 0.5 or more none, so edges fade over one pixel.
                // This needs the shape's distances to be in pixels.
                float d = s(Vec2(x + 0.5f, y + 0.5f));
                if (d < 0.5f) Over(x, y, c, Clamp01(0.5f - d));
            }
    }
    /// A soft round light (sun, moon, lantern, muzzle flash).
    void Glow(Vec2 centre, float radius, Rgba c) {
        for (int y = std::max(0, int(centre.y - radius)); y < std::min(h, int(centre.y + radius) + 1); ++y)
            for (int x = std::max(0, int(centre.x - radius)); x < std::min(w, int(centre.x + radius) + 1); ++x) {
                // Strength falls with the square of the remaining distance: halfway out it is
                // 0.25, at the radius 0. The radius must be positive because it divides.
                float d = Length(Vec2(x + 0.5f, y + 0.5f) - centre) / radius;
                if (d < 1) Over(x, y, c, (1 - d) * (1 - d));
            }
    }
};

// The pictures fill this in by position, so reordering or inserting a field silently shifts their
// colours and numbers. The seed drives the clouds; the swell and the glints use seed + 5 and seed
// + 9 to get patterns of their own.
struct Sky {
    Rgba top, horizon, sun;
    Vec2 sunAt;
    float sunRadius;
    float horizonY;  // sea level on the picture
    Rgba seaNear, seaFar;
    Rgba cloud;
    float cloudiness;
    uint32_t seed;
};

// Sets each pixel directly, without blending, so it has to come first: anything painted earlier
// would be lost.
void PaintSkyAndSea(Img& img, const Sky& s) {
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            Rgba c;
            if (y < s.horizonY) {
                // The power keeps the top colour dominant high up: halfway down the sky t is about
                // 0.33, not 0.5.
                float t = std::pow(Clamp01(y / s.horizonY), 1.6f);
                c = s.top.Mixed(s.horizon, t);
                // Brushed clouds, stretched along the horizon and thinning towards it.
                float n = Fbm(x / 190.0f, y / 55.0f, s.seed);
                // Cloud appears where the noise passes 1 - cloudiness and is full 0.22 above that.
                // With cloudiness 0.42 that means noise from 0.58 to 0.80. At the horizon 40
                // percent of the cover remains.
                float cover = Smooth(1 - s.cloudiness, 1 - s.cloudiness + 0.22f, n) * (1 - 0.6f * t);
                Rgba lit = s.cloud.Mixed(s.sun, Clamp01(1 - Length(Vec2(float(x), float(y)) - s.sunAt) / 520.0f) * 0.6f);
                c = c.Mixed(lit, cover * 0.85f);
            } else {
                // Runs from 0 at the horizon to nearly 1 at the bottom row. It widens the swell
                // strokes and the sun's road below, which makes the flat rows read as perspective.
                float t = Clamp01((y - s.horizonY) / (img.h - s.horizonY));
                c = s.seaFar.Mixed(s.seaNear, std::pow(t, 0.7f));
                // Swell: dark and light brush strokes that grow towards the viewer.
                float band = Fbm(x / (60.0f + 240.0f * t), (y - s.horizonY) / (2.0f + 14.0f * t), s.seed + 5);
                c = c.Scaled(0.9f + 0.22f * band);
                // The sun's road on the water.
                float dx = std::fabs(x - s.sunAt.x) / (30.0f + 260.0f * t);
                // Noise under 0.62 gives no sparkle, so the road breaks into separate glints. Its
                // half width grows from 30 pixels at the horizon to about 290 at the bottom.
                float glint = Smooth(0.62f, 0.8f, Fbm(x / 9.0f, y / 2.5f, s.seed + 9)) * Clamp01(1 - dx);
                c = c.Mixed(s.sun, glint * 0.8f);
            }
            img.at(x, y) = c;
        }
    // Painted after the sea so the light can spill onto the water: a sun of radius 34 at y 250
    // glows 153 pixels out, past a horizon at 330. The disc follows and stays crisp on top of its
    // halo.
    img.Glow(s.sunAt, s.sunRadius * 4.5f, s.sun.WithAlpha(0.35f));
    img.Fill(Circle(s.sunAt, s.sunRadius), s.sun.Mixed(white, 0.5f), int(s.sunAt.x - s.sunRadius - 2),
             int(s.sunAt.y - s.sunRadius - 2), int(s.sunAt.x + s.sunRadius + 3), int(s.sunAt.y + s.sunRadius + 3));
}

/// An island silhouette: a ridge of bumps over a base line, shaded top to bottom
/// and hazed into the sky with distance (haze 0 = near, 1 = lost in the air).
struct Bump {
    // The width is a falloff, not an extent: that far from x the bump still has about 37 percent
    // of its height. It must not be 0.
    float x, width, height;
};
// Works column by column, filling from the ridge down to baseY and leaving what lies below baseY
// untouched. To cover the foreground, a near island therefore takes the picture's bottom, 540, as
// its base.
void PaintIsland(Img& img, float baseY, std::vector<Bump> bumps, Rgba top, Rgba bottom, Rgba haze, float hazeAmount,
                 uint32_t seed) {
    for (int x = 0; x < img.w; ++x) {
        float ridge = 0;
        for (const Bump& b : bumps) {
            float d = (x - b.x) / b.width;
            // Taking the highest bump instead of the sum lets neighbours overlap without piling up
            // above their given heights.
            ridge = std::max(ridge, b.height * std::exp(-d * d));
        }
        if (ridge < 0.5f) continue;
        ridge *= 0.92f + 0.16f * Fbm(x / 23.0f, 0.5f, seed);  // a ragged, painted edge
        const float topY = baseY - ridge;
        for (int y = std::max(0, int(topY)); y < std::min(img.h, int(baseY) + 1); ++y) {
            float t = Clamp01((y - topY) / std::max(1.0f, ridge));
            Rgba c = top.Mixed(bottom, t).Mixed(haze, hazeAmount);
            // Softens the first row by how much of it lies under the ridge: with topY 100.3, row
            // 100 gets 0.7 and the rows below clamp to 1.
            float edge = Clamp01(y + 1 - topY);
            img.Over(x, y, c, edge);
        }
    }
}

// The trunk is six tapered pieces along a curve whose sideways part grows with t squared, so it
// leaves the ground upright and bends near the top. Sizes scale with height: at 200 the trunk
// radius goes from 9 pixels to 5. The leaves are painted second and hide the trunk's end.
void PaintPalm(Img& img, Vec2 foot, float height, float lean, Rgba trunk, Rgba leaves) {
    const Vec2 top = foot + Vec2(lean, -height);
    Shape trunkShape;
    for (int i = 0; i < 6; ++i) {
        float a = i / 6.0f, b = (i + 1) / 6.0f;
        auto along = [&](float t) { return foot + Vec2(lean * t * t, -height * t); };
        trunkShape = trunkShape | TaperedCapsule(along(a), along(b), height * (0.045f - 0.02f * a), height * (0.045f - 0.02f * b));
    }
    const int pad = int(height * 0.9f);
    img.Fill(trunkShape, trunk, int(foot.x - pad), int(top.y - pad), int(foot.x + pad), int(foot.y + 4));
    Shape fronds;
    for (int i = 0; i < 7; ++i) {
        // Angles run from -170 to -14 degrees, which with y down fans the fronds from left over
        // the top to right. The odd ones are shifted by 6 degrees to break the regular spacing.
        float angle = -170.0f + i * 26.0f + (i % 2) * 6.0f;
        Vec2 dir = Rotate(Vec2(1, 0), angle);
        Vec2 mid = top + dir * (height * 0.32f) + Vec2(0, -height * 0.05f);
        // The drop grows with how sideways the frond points, so those near the horizontal droop
        // most and the upright ones hardly at all.
        Vec2 tip = top + dir * (height * 0.55f) + Vec2(0, height * 0.18f * std::fabs(dir.x));
        fronds = fronds | TaperedCapsule(top, mid, height * 0.05f, height * 0.035f) |
                 TaperedCapsule(mid, tip, height * 0.035f, height * 0.006f);
    }
    img.Fill(fronds, leaves, int(top.x - pad), int(top.y - pad), int(top.x + pad), int(top.y + pad));
}

void PaintShip(Img& img, Vec2 waterline, float size, Rgba hull, Rgba sail, bool wrecked) {
    const float s = size / 100.0f;
    // Maps ship units to pixels with the origin on the waterline. At size 190 one unit is 1.9
    // pixels, so the hull, from -55 to 62, spans about 222 pixels.
    auto P = [&](float x, float y) { return waterline + Vec2(x * s, y * s); };
    Shape body = Polygon({P(-55, -12), P(50, -14), P(62, -26), P(40, 4), P(-45, 4)});
    Shape castle = BoxFromTo(P(-55, -26), P(-32, -10), 2 * s);
    Shape masts;
    for (float mx : {-20.0f, 12.0f, 38.0f})
        masts = masts | BoxFromTo(P(mx - 1.4f, wrecked ? -46 : -92), P(mx + 1.4f, -12));
    Shape sails;
    if (!wrecked) {
        for (auto [mx, h] : {std::pair{-20.0f, 62.0f}, std::pair{12.0f, 72.0f}, std::pair{38.0f, 50.0f}})
            sails = sails | Polygon({P(mx - 15, -h - 14), P(mx + 15, -h - 14), P(mx + 18, -20), P(mx - 18, -20)});
    }
    Shape whole = body | castle | masts;
    const int x0 = int(waterline.x - 70 * s), x1 = int(waterline.x + 70 * s);
    const int y0 = int(waterline.y - 110 * s), y1 = int(waterline.y + 8 * s);
    if (wrecked) {
        // Broken in two and heeled over on the sand.
        whole = whole.Turned(-14, waterline) - Polygon({P(2, -60), P(14, -60), P(4, 10), P(-8, 10)});
    }
    // Nothing beyond this box is painted, whatever the shape holds, so taller masts or a longer
    // hull need the bounds above widened too.
    img.Fill(whole, hull, x0, y0, x1, y1);
    // A wreck has no sails; testing first saves walking the box for a shape that covers nothing.
    if (!sails.empty()) img.Fill(sails, sail, x0, y0, x1, y1);
}

// Goes from the horizon forward. The far islands sit at 331 and 333, just under the sea line at
// 330, and fade more the farther they are. The beach is painted after the hill to cover its foot,
// and it rises to about 430 near x 160, so palm feet at 450 stand in sand.
void PaintMenuHorizon(Img& img) {
    Sky sky{Rgba::Hex(0x2b5c8f), Rgba::Hex(0xf7c47a), Rgba::Hex(0xffe3a0), {650, 250}, 34, 330,
            Rgba::Hex(0x0e4a6b), Rgba::Hex(0x3f8fb0), Rgba::Hex(0xfbe2c4), 0.42f, 11};
    PaintSkyAndSea(img, sky);
    const Rgba haze = sky.horizon;
    PaintIsland(img, 331, {{120, 90, 40}, {260, 70, 26}, {820, 120, 34}}, Rgba::Hex(0x54708a), Rgba::Hex(0x6a7f90),
                haze, 0.55f, 3);
    PaintIsland(img, 333, {{500, 70, 22}, {590, 60, 30}}, Rgba::Hex(0x4e6a5c), Rgba::Hex(0x5f7869), haze, 0.35f, 4);
    PaintShip(img, {420, 338}, 70, Rgba::Hex(0x3a2a22).Mixed(haze, 0.25f), Rgba::Hex(0xf2e6cc).Mixed(haze, 0.2f), false);
    // The near island: a green hill over a sandy beach, with palms.
    PaintIsland(img, 470, {{120, 260, 150}, {360, 140, 90}}, Rgba::Hex(0x3f7a36), Rgba::Hex(0x2b5a2a), haze, 0.0f, 5);
    PaintIsland(img, 540, {{160, 420, 110}, {520, 260, 70}}, sand, Rgba::Hex(0xc9a968), haze, 0.0f, 6);
    for (auto [x, h, lean] : {std::tuple{90.0f, 210.0f, 40.0f}, std::tuple{170.0f, 250.0f, -30.0f},
                              std::tuple{300.0f, 170.0f, 55.0f}})
        PaintPalm(img, {x, 450}, h, lean, Rgba::Hex(0x5e3a1f), Rgba::Hex(0x2f6b2a));
}

void PaintWreckIsle(Img& img) {
    Sky sky{Rgba::Hex(0x3f8fd2), Rgba::Hex(0xbfe6f2), Rgba::Hex(0xfff6d8), {790, 90}, 28, 300,
            Rgba::Hex(0x127a9a), Rgba::Hex(0x52b9cc), white, 0.35f, 21};
    PaintSkyAndSea(img, sky);
    PaintIsland(img, 302, {{700, 110, 28}, {880, 90, 20}}, Rgba::Hex(0x5f8a86), Rgba::Hex(0x7aa09a), sky.horizon, 0.5f, 7);
    PaintIsland(img, 540, {{420, 600, 170}, {900, 200, 80}}, sand, Rgba::Hex(0xd1b070), sky.horizon, 0.0f, 8);
    // The beach crest here is near y 379, so a waterline of 400 sets the hull down in the sand
    // rather than on the sea.
    PaintShip(img, {560, 400}, 190, Rgba::Hex(0x4a3020), white, true);
    for (auto [x, h, lean] : {std::tuple{120.0f, 260.0f, 50.0f}, std::tuple{230.0f, 220.0f, -40.0f}})
        PaintPalm(img, {x, 430}, h, lean, Rgba::Hex(0x6b4424), Rgba::Hex(0x2f7a2e));
}

void PaintBoneCity(Img& img) {
    Sky sky{Rgba::Hex(0x0c1430), Rgba::Hex(0x2d3f5e), Rgba::Hex(0xdfe8d8), {220, 110}, 30, 330,
            Rgba::Hex(0x08182a), Rgba::Hex(0x1c3550), Rgba::Hex(0x56627a), 0.45f, 31};
    PaintSkyAndSea(img, sky);
    // The walled town on its hill, lit by a green glow from within.
    PaintIsland(img, 360, {{560, 260, 90}, {820, 160, 60}}, Rgba::Hex(0x1e2a2c), Rgba::Hex(0x141c1e), sky.horizon, 0.1f, 9);
    Shape town;
    for (int i = 0; i < 9; ++i) {
        // Heights vary from 40 to 70 but are hashed from the index, so the skyline is the same in
        // every run. Towers stand at 1, 4 and 7; the tallest possible roof tip is y 140, inside
        // the fill box that starts at 130.
        float x = 400 + i * 55.0f, h = 40 + 30 * Hash(i, 3, 5);
        town = town | BoxFromTo({x, 280 - h}, {x + 44, 300});
        if (i % 3 == 1) town = town | BoxFromTo({x + 8, 240 - h}, {x + 36, 300}) | Polygon({{x + 4, 242 - h}, {x + 22, 210 - h}, {x + 40, 242 - h}});
    }
    town = town | BoxFromTo({380, 290}, {900, 320});
    img.Fill(town, Rgba::Hex(0x2a3432), 370, 130, 910, 330);
    for (int i = 0; i < 14; ++i) {
        Vec2 w{410 + i * 35.0f + 9 * Hash(i, 1, 2), 250 + 40 * Hash(i, 2, 2)};
        // The halo goes first so that the small window pane painted next keeps a hard, bright
        // edge.
        img.Glow(w, 16, ghostGreen.WithAlpha(0.5f));
        img.Fill(BoxFromTo(w - Vec2(3, 4), w + Vec2(3, 4)), Rgba::Hex(0xc8ff9a), int(w.x) - 5, int(w.y) - 6, int(w.x) + 6, int(w.y) + 7);
    }
    img.Glow({640, 260}, 260, ghostGreen.WithAlpha(0.12f));
    PaintIsland(img, 540, {{200, 380, 130}, {700, 300, 60}}, Rgba::Hex(0x3a3a34), Rgba::Hex(0x22221e), sky.horizon, 0.0f, 10);
}

void PaintFortIsland(Img& img) {
    Sky sky{Rgba::Hex(0x3c2340), Rgba::Hex(0xf08a4a), Rgba::Hex(0xffc070), {150, 300}, 40, 360,
            Rgba::Hex(0x2a1c2a), Rgba::Hex(0x7a4a48), Rgba::Hex(0x8a5a6a), 0.5f, 41};
    PaintSkyAndSea(img, sky);
    PaintIsland(img, 362, {{620, 300, 170}, {880, 160, 110}}, Rgba::Hex(0x4a3a36), Rgba::Hex(0x2e2422), sky.horizon, 0.15f, 11);
    // The fort on the heights: walls, bastions and a flag.
    Shape fort = BoxFromTo({470, 170}, {800, 215}) | BoxFromTo({450, 150}, {505, 215}) | BoxFromTo({765, 150}, {820, 215}) |
                 BoxFromTo({600, 120}, {660, 175}) | BoxFromTo({628, 70}, {632, 122});
    // Twelve teeth, 14 wide and 28 apart, run from x 472 to 794 within the wall's 470 to 800. They
    // reach down to 172, past the wall's top at 170, so no seam shows.
    for (int i = 0; i < 12; ++i) fort = fort | BoxFromTo({472 + i * 28.0f, 160}, {486 + i * 28.0f, 172});
    img.Fill(fort, Rgba::Hex(0x6e5a52), 440, 60, 830, 220);
    img.Fill(Polygon({{632, 72}, {670, 80}, {632, 90}}), redCoat, 630, 70, 672, 92);
    // Broadsides from the ships in the bay: flashes and drifting smoke.
    PaintShip(img, {300, 372}, 90, Rgba::Hex(0x24181a), Rgba::Hex(0xd8c0a8), false);
    // Five muzzle flashes, each trailed by four puffs that drift right and upwards while growing
    // from radius 26 to 44.
    for (int i = 0; i < 5; ++i) {
        Vec2 flash{330 + i * 12.0f, 356};
        img.Glow(flash, 22, flame.WithAlpha(0.9f));
        for (int k = 0; k < 4; ++k)
            img.Glow(flash + Vec2(20 + k * 16.0f, -8 - k * 9.0f), 26 + 6 * k, Rgba::Hex(0xd8c8c0).WithAlpha(0.35f));
    }
    img.Glow({560, 200}, 40, fire.WithAlpha(0.7f));
    PaintIsland(img, 540, {{820, 420, 120}, {300, 200, 40}}, Rgba::Hex(0x3a2a2a), Rgba::Hex(0x201616), sky.horizon, 0.0f, 12);
}

}  // namespace

// A name that matches none of the four leaves the image at its default pixels, which still go
// through the finishing pass without an error. The rectangle begun on the canvas should be kWidth
// by kHeight, as pixels are copied one to one.
void Paint(Canvas& canvas, const std::string& picture) {
    Img img;
    if (picture == "MenuHorizon") PaintMenuHorizon(img);
    else if (picture == "WreckIsle") PaintWreckIsle(img);
    else if (picture == "BoneCity") PaintBoneCity(img);
    else if (picture == "FortIsland") PaintFortIsland(img);
    // A faint canvas grain and a vignette give the painted look.
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            float grain = 0.975f + 0.05f * Fbm(x / 5.0f, y / 5.0f, 99, 2);  // a soft canvas, not pixel noise
            float vx = (x - img.w * 0.5f) / (img.w * 0.5f), vy = (y - img.h * 0.5f) / (img.h * 0.5f);
            // The squared distance is 0 in the centre, 1 at the middle of an edge and about 2 in a
            // corner, so brightness there is 1, 0.89 and 0.78.
            float vignette = 1.0f - 0.22f * Smooth(0.5f, 1.5f, vx * vx + vy * vy);
            canvas.Put(x, y, img.at(x, y).Scaled(grain * vignette));
        }
}

}  // namespace spritegen::paint
