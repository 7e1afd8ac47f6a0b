/*
 * Paints three animated scenes on a Canvas, each from nothing but the canvas size and t. Shapes
 * are laid down back to front, so the order of the calls decides what covers what. Lengths are
 * scaled by s, which is 1 on a canvas 256 high. Movements complete whole cycles as t goes from 0
 * to 1, so the end of a run meets its start.
 */
#include "Art.h"

#include <cmath>

namespace promogen {

namespace {
constexpr float kTau = 6.2831853f;
const Rgb kFoam{0.93f, 0.97f, 1.0f};
}  // namespace

void DrawLanternKeep(Canvas& c, float t) {
    const float w = c.width(), h = c.height(), s = h / 256.0f;
    c.VerticalGradient({0.05f, 0.07f, 0.2f}, {0.2f, 0.18f, 0.38f});
    // Remainders scatter the stars without a random source, so they hold still from frame to
    // frame.
    for (int i = 0; i < 14; ++i) c.Disc(std::fmod(i * 73.0f * s, w), (10 + (i * 37) % 90) * s, 1.6f * s, kFoam, 0.8f);
    c.Disc(w * 0.8f, 50 * s, 22 * s, {0.96f, 0.93f, 0.8f});
    // The keep: a tower on a rock, its lantern breathing with t.
    c.Triangle(w * 0.2f, h * 0.86f, w * 0.5f, h * 0.62f, w * 0.8f, h * 0.86f, {0.16f, 0.14f, 0.16f});
    c.Box(w * 0.42f, h * 0.3f, w * 0.58f, h * 0.75f, {0.82f, 0.78f, 0.7f});
    c.Box(w * 0.42f, h * 0.42f, w * 0.58f, h * 0.47f, {0.7f, 0.15f, 0.12f});
    c.Box(w * 0.42f, h * 0.58f, w * 0.58f, h * 0.63f, {0.7f, 0.15f, 0.12f});
    c.Triangle(w * 0.38f, h * 0.3f, w * 0.5f, h * 0.17f, w * 0.62f, h * 0.3f, {0.7f, 0.15f, 0.12f});
    // Swings between 0.1 and 1.0, so the halo dims but never goes out.
    const float glow = 0.55f + 0.45f * std::sin(t * kTau);
    c.Disc(w * 0.5f, h * 0.26f, 44 * s, {1.0f, 0.85f, 0.35f}, 0.25f * glow);
    c.Disc(w * 0.5f, h * 0.26f, 12 * s, {1.0f, 0.9f, 0.45f});
    c.Wave(h * 0.84f, 5 * s, kTau / w * 2, t * kTau, {0.1f, 0.2f, 0.42f});
    c.Wave(h * 0.9f, 4 * s, kTau / w * 3, -t * kTau, {0.08f, 0.14f, 0.3f});
}

void DrawTidewaterTycoon(Canvas& c, float t) {
    const float w = c.width(), h = c.height(), s = h / 256.0f;
    c.VerticalGradient({0.45f, 0.75f, 0.95f}, {0.95f, 0.85f, 0.6f});
    c.Disc(w * 0.78f, h * 0.22f, 26 * s, {1.0f, 0.86f, 0.35f});
    // A merchant ship rocking on the swell, the swell rolling by.
    const float bob = 5 * s * std::sin(t * kTau);
    // The ship's parts are all placed from x and y, so the bob moves it as one piece. y is the top
    // of the hull and grows downwards.
    const float x = w * 0.5f, y = h * 0.62f + bob;
    c.Box(x - 8 * s, y - 86 * s, x - 3 * s, y, {0.35f, 0.22f, 0.12f});
    c.Triangle(x - 2 * s, y - 84 * s, x - 2 * s, y - 14 * s, x + 54 * s, y - 18 * s, {0.97f, 0.95f, 0.88f});
    c.Triangle(x - 9 * s, y - 70 * s, x - 9 * s, y - 16 * s, x - 52 * s, y - 18 * s, {0.92f, 0.9f, 0.82f});
    c.Triangle(x - 3 * s, y - 98 * s, x - 3 * s, y - 86 * s, x + 18 * s, y - 92 * s, {0.85f, 0.2f, 0.15f});
    // Two triangles sharing a diagonal make the hull, 140 units wide on top and 98 below.
    c.Triangle(x - 70 * s, y, x + 70 * s, y, x + 50 * s, y + 24 * s, {0.45f, 0.26f, 0.12f});
    c.Triangle(x - 70 * s, y, x - 48 * s, y + 24 * s, x + 50 * s, y + 24 * s, {0.45f, 0.26f, 0.12f});
    // Drawn after the hull to overlap its bottom edge: at height 256 that edge is near 183 and
    // this wave near 179. The multiples of t are whole numbers, which keeps the loop closed.
    c.Wave(h * 0.7f, 7 * s, kTau / w * 2, t * kTau, {0.1f, 0.45f, 0.65f});
    c.Wave(h * 0.78f, 6 * s, kTau / w * 3, -t * kTau * 2, {0.06f, 0.35f, 0.55f});
    c.Wave(h * 0.86f, 4 * s, kTau / w * 4, t * kTau * 3, kFoam, 0.35f);
}

void DrawReefRunner(Canvas& c, float t) {
    const float w = c.width(), h = c.height(), s = h / 256.0f;
    c.VerticalGradient({0.1f, 0.75f, 0.8f}, {0.02f, 0.25f, 0.45f});
    // Coral along the floor, a runner fish crossing, bubbles rising.
    for (int i = 0; i < 6; ++i) {
        const float cx = (20 + i * 45) * s;
        c.Triangle(cx - 14 * s, h, cx, h - (50 + (i * 23) % 40) * s, cx + 14 * s, h, {0.95f, 0.4f + 0.08f * i, 0.45f});
    }
    // Runs from 60 units left of the canvas to 60 right of it. The tail reaches 58 behind the
    // centre, so the fish is out of sight when it jumps back.
    const float fx = std::fmod(t * (w + 120 * s), w + 120 * s) - 60 * s;
    const float fy = h * 0.48f + 10 * s * std::sin(t * kTau * 2);
    c.Triangle(fx - 34 * s, fy, fx - 58 * s, fy - 20 * s, fx - 58 * s, fy + 20 * s, {1.0f, 0.6f, 0.1f});
    c.Disc(fx, fy, 30 * s, {1.0f, 0.65f, 0.12f});
    // At 8 units from the centre a disc of radius 30 reaches 28.9, so the stripe ends at the
    // body's outline.
    c.Box(fx - 8 * s, fy - 29 * s, fx - 2 * s, fy + 29 * s, {1.0f, 1.0f, 1.0f}, 0.9f);
    c.Disc(fx + 14 * s, fy - 8 * s, 6 * s, {1, 1, 1});
    c.Disc(fx + 16 * s, fy - 8 * s, 3 * s, {0.05f, 0.05f, 0.1f});
    for (int i = 0; i < 8; ++i) {
        // Bubbles are an eighth of a cycle apart. Each fades to nothing as it nears the top, which
        // hides its return to the floor.
        const float phase = std::fmod(t + i / 8.0f, 1.0f);
        c.Disc((30 + i * 29) * s, h * (1 - phase), (3 + i % 3) * s, kFoam, 0.7f * (1 - phase));
    }
}

}  // namespace promogen
