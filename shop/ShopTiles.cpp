/*
 * Takes the tiles as direct children of one parent and finds their badges by name at any depth
 * below, keeping no selection beyond the "Selector" objects' active flags.
 */
#include "shop/ShopTiles.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <vector>

namespace saltmarrow::ShopTiles {

engine::GameObject* FindChild(engine::GameObject* root, const std::string& name) {
    engine::GameObject* found = nullptr;
    root->VisitHierarchy([&](engine::GameObject* go) {
        // The visit runs on after a match, so the check on found is what keeps the first.
        if (!found && go != root && go->name() == name) found = go;
    });
    return found;
}

namespace {
void SetShown(engine::GameObject* tile, const char* child, bool shown) {
    if (engine::GameObject* go = FindChild(tile, child)) go->SetActive(shown);
}
}  // namespace

void Clear(engine::GameObject* parent) {
    // Collected first because detaching shifts the indexes: with three tiles, detaching index 0
    // while counting up would make index 1 the third tile and skip the second.
    std::vector<engine::GameObject*> tiles;
    for (int i = 0; i < parent->transform()->childCount(); ++i) tiles.push_back(parent->transform()->GetChild(i)->gameObject());
    for (engine::GameObject* tile : tiles) {
        // Out of the list at once, so a rebuild in the same frame starts from nothing.
        tile->transform()->SetParent(nullptr, false);
        engine::Destroy(tile);
    }
}

void SetBadges(engine::GameObject* tile, bool check, bool isNew) {
    SetShown(tile, "Check", check);
    SetShown(tile, "New", isNew);
    SetShown(tile, "Selector", false);
}

void Select(engine::GameObject* parent, const std::string& name) {
    for (int i = 0; i < parent->transform()->childCount(); ++i) {
        engine::GameObject* tile = parent->transform()->GetChild(i)->gameObject();
        SetShown(tile, "Selector", false);
        // Tiles sharing the name are all selected; with no match, none is.
        if (tile->name() == name) {
            SetShown(tile, "Selector", true);
            SetShown(tile, "New", false);
        }
    }
}

}  // namespace saltmarrow::ShopTiles
