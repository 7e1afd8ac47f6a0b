/*
 * Pairs loaded sprites with a parallel list of their names, which lookups scan from the front.
 */
#include "ui/Atlas.h"

#include "engine/ui/SpriteSheet.h"

#include <algorithm>

namespace saltmarrow {

Atlas::Atlas(const std::string& resourcePath) : Atlas(engine::ui::SpriteLibrary::LoadAll(resourcePath)) {}

Atlas::Atlas(std::vector<std::shared_ptr<engine::Sprite>> loaded) : sprites(std::move(loaded)) {
    names.reserve(sprites.size());
    // A null sprite still takes an empty name, so both lists keep the same indices.
    for (const auto& s : sprites) names.push_back(s ? s->name : std::string());
}

std::shared_ptr<engine::Sprite> Atlas::Get(const std::string& spriteName) const {
    auto it = std::find(names.begin(), names.end(), spriteName);
    if (it == names.end()) return nullptr;
    return sprites[static_cast<size_t>(it - names.begin())];
}

}  // namespace saltmarrow
