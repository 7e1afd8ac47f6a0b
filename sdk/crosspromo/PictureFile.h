#pragma once
// A downloaded picture file made into a texture for the tile or the window.
#include "engine/render/Texture2D.h"

#include <memory>
#include <string>

namespace Ostrel::Core::CrossPromotion {

/// Pictures larger than this a side are refused.
inline constexpr int kMaxPictureSide = 4096;

/// The decoded picture as a texture, or null with `error` set (unreadable, not a
/// picture, too large).
std::shared_ptr<engine::Texture2D> LoadPictureTexture(const std::string& path, std::string& error);

}  // namespace Ostrel::Core::CrossPromotion
