/*
 * Holds the shared atlases as static pointers, aimed first at empty atlases and later at ones
 * loaded from the sprite sheets. Initialize swaps the pointers rather than filling the existing
 * atlases, so code has to read a pointer after that call to reach the loaded sprites.
 */
#include "ui/AtlasManager.h"

namespace saltmarrow {

// Starts as an empty atlas, not a null pointer, so a Get before Initialize finds no name and
// returns null.
std::shared_ptr<Atlas> AtlasManager::gorlundIconsAtlas = std::make_shared<Atlas>();
std::shared_ptr<Atlas> AtlasManager::gorlundInterfaceAtlas = std::make_shared<Atlas>();
std::shared_ptr<Atlas> AtlasManager::gorlundOptionsAtlas = std::make_shared<Atlas>();
std::shared_ptr<Atlas> AtlasManager::gorlundTargetsAtlas = std::make_shared<Atlas>();
std::shared_ptr<Atlas> AtlasManager::gorlundCrosshairsAtlas = std::make_shared<Atlas>();
std::shared_ptr<Atlas> AtlasManager::gorlundAchievementsAtlas = std::make_shared<Atlas>();
std::shared_ptr<Atlas> AtlasManager::gorlundShopItemsAtlas = std::make_shared<Atlas>();
std::shared_ptr<Atlas> AtlasManager::gorlundMinimapIconsAtlas = std::make_shared<Atlas>();
std::shared_ptr<Atlas> AtlasManager::gorlundRewardedItemsAtlas = std::make_shared<Atlas>();

// Calling it again loads all sheets anew; each previous atlas is destroyed once nobody else shares
// it.
void AtlasManager::Initialize() {
    gorlundIconsAtlas = std::make_shared<Atlas>("Sprites/GorlundIcons");
    gorlundInterfaceAtlas = std::make_shared<Atlas>("Sprites/GorlundInterface");
    gorlundOptionsAtlas = std::make_shared<Atlas>("Sprites/GorlundOptions");
    gorlundTargetsAtlas = std::make_shared<Atlas>("Sprites/GorlundTargets");
    gorlundCrosshairsAtlas = std::make_shared<Atlas>("Sprites/GorlundCrosshairs");
    gorlundAchievementsAtlas = std::make_shared<Atlas>("Sprites/GorlundAchievements");
    gorlundShopItemsAtlas = std::make_shared<Atlas>("Sprites/GorlundShopItems");
    gorlundMinimapIconsAtlas = std::make_shared<Atlas>("Sprites/GorlundMinimapIcons");
    gorlundRewardedItemsAtlas = std::make_shared<Atlas>("Sprites/GorlundRewardedItems");
}

}  // namespace saltmarrow
