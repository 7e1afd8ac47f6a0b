/*
 * Decodes a picture file, refuses one that is empty or too large a side, and copies its pixels
 * into a new texture, turning the row order over on the way. The size is checked before the
 * texture is allocated.
 */
#include "sdk/crosspromo/PictureFile.h"

#include "engine/net/Picture.h"

#include <algorithm>

namespace Ostrel::Core::CrossPromotion {

std::shared_ptr<engine::Texture2D> LoadPictureTexture(const std::string& path, std::string& error) {
    auto picture = engine::Picture::LoadFile(path, &error);
    if (!picture || picture->empty()) {
        if (error.empty()) error = "not a picture";
        return nullptr;
    }
    if (picture->width > kMaxPictureSide || picture->height > kMaxPictureSide) {
        error = "picture too large: " + std::to_string(picture->width) + "x" + std::to_string(picture->height);
        return nullptr;
    }
    auto texture = std::make_shared<engine::Texture2D>(picture->width, picture->height);
    // Pictures are top row first, textures bottom row first.
    const size_t row = static_cast<size_t>(picture->width) * 4;
    // With a height of 3, picture row 0 lands in texture row 2, row 1 stays and row 2 lands in row
    // 0.
    for (int y = 0; y < picture->height; ++y)
        std::copy_n(picture->pixels.data() + y * row, row, texture->data().data() + (picture->height - 1 - y) * row);
    texture->Apply();
    return texture;
}

}  // namespace Ostrel::Core::CrossPromotion
