#pragma once
// A sprite sheet loaded once and indexed by sprite name, for screens that show
// many small pictures by name (mission targets, shop items, icons).
#include "engine/render/Sprite.h"

#include <memory>
#include <string>
#include <vector>

namespace saltmarrow {

class Atlas {
public:
    /// Every sprite stored under `resourcePath` ("Sprites/GorlundIcons"), in
    /// sheet order. A missing sheet gives an empty atlas.
    explicit Atlas(const std::string& resourcePath);
    /// An atlas over sprites already loaded.
    explicit Atlas(std::vector<std::shared_ptr<engine::Sprite>> sprites);
    Atlas() = default;

    /// The first sprite with exactly this name (case-sensitive), or null.
    std::shared_ptr<engine::Sprite> Get(const std::string& spriteName) const;

    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    /// names[i] is the name of sprites[i].
    std::vector<std::string> names;
};

}  // namespace saltmarrow
