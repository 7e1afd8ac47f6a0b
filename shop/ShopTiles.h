#pragma once
// The item tiles under a shop's tile parent: their badges ("Check" owned, "New"
// affordable) and the "Selector" frame of the chosen one.
#include <string>

namespace engine {
class GameObject;
}

namespace saltmarrow::ShopTiles {

/// Destroys every tile.
void Clear(engine::GameObject* parent);
void SetBadges(engine::GameObject* tile, bool check, bool isNew);
/// Hides every "Selector"; on the tile named `name` shows it and hides "New".
void Select(engine::GameObject* parent, const std::string& name);
/// The first descendant named so (not `root` itself), or null.
engine::GameObject* FindChild(engine::GameObject* root, const std::string& name);

}  // namespace saltmarrow::ShopTiles
