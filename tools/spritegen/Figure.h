#pragma once
// A picture as an ordered list of painted parts, so the same drawing can be
// placed at any size inside another sprite (an item on a medal, a bomb on a
// button) and still get one soft shadow under its whole silhouette.
#include "Canvas.h"

#include <vector>

namespace spritegen {

namespace palette {
inline const Rgba ink = Rgba::Hex(0x1d1410);
inline const Rgba wood = Rgba::Hex(0x9a6132);
inline const Rgba darkWood = Rgba::Hex(0x5e3a1f);
inline const Rgba lightWood = Rgba::Hex(0xc98b4f);
inline const Rgba steel = Rgba::Hex(0xaab4bf);
inline const Rgba darkSteel = Rgba::Hex(0x58626d);
inline const Rgba iron = Rgba::Hex(0x3b4048);
inline const Rgba brass = Rgba::Hex(0xd2a33c);
inline const Rgba gold = Rgba::Hex(0xf5c531);
inline const Rgba darkGold = Rgba::Hex(0xa87414);
inline const Rgba silver = Rgba::Hex(0xd7dde3);
inline const Rgba bronze = Rgba::Hex(0xc07a3e);
inline const Rgba bone = Rgba::Hex(0xf0e8d0);
inline const Rgba boneShade = Rgba::Hex(0xb9ab86);
inline const Rgba socket = Rgba::Hex(0x2b2320);
inline const Rgba skin = Rgba::Hex(0xeab58c);
inline const Rgba red = Rgba::Hex(0xd23a2f);
inline const Rgba redCoat = Rgba::Hex(0xb8261f);
inline const Rgba white = Rgba::Hex(0xf7f4ec);
inline const Rgba black = Rgba::Hex(0x2d2826);
inline const Rgba blue = Rgba::Hex(0x2f74c0);
inline const Rgba lightBlue = Rgba::Hex(0x6fc3f0);
inline const Rgba green = Rgba::Hex(0x4cb050);
inline const Rgba ghostGreen = Rgba::Hex(0x8dff6e);
inline const Rgba sea = Rgba::Hex(0x1f8fb8);
inline const Rgba sand = Rgba::Hex(0xe9cf8f);
inline const Rgba parchment = Rgba::Hex(0xf0dcaa);
inline const Rgba leather = Rgba::Hex(0x80502a);
inline const Rgba fire = Rgba::Hex(0xff8a1f);
inline const Rgba flame = Rgba::Hex(0xffe066);
inline const Rgba purple = Rgba::Hex(0x9560d0);
inline const Rgba brownBeard = Rgba::Hex(0x6b3f22);
inline const Rgba blackBeard = Rgba::Hex(0x2a2222);
}  // namespace palette

/// Paint for a lit, outlined part.
Paint Lit(Rgba base, float gloss = 0.0f);
/// Paint for a flat detail drawn on top of a part (no outline, no bevel).
Paint Flat(Rgba base);
/// A soft glow of `radius` around the shape.
Paint GlowPaint(Rgba color, float radius);
/// Lit but without an outline: for parts that sit inside another part.
Paint Inset(Rgba base, float gloss = 0.0f);

struct Layer {
    Shape shape;
    Paint paint;
};

class Figure {
public:
    Figure& Add(const Shape& shape, const Paint& paint);
    Figure& Add(const Figure& other);
    /// The same figure scaled by `scale` about the origin, then moved by `offset`.
    Figure Placed(float scale, Vec2 offset) const;
    /// Scaled about `center` and moved so that `center` lands on `to`.
    Figure Fitted(Vec2 center, float scale, Vec2 to) const;
    Figure Turned(float degrees, Vec2 pivot) const;
    /// Union of every outlined part with its outline.
    Shape Silhouette() const;
    void Draw(Canvas& canvas, bool shadow = true) const;
    bool empty() const { return m_layers.empty(); }

private:
    std::vector<Layer> m_layers;
};

}  // namespace spritegen
