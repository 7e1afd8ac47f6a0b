#pragma once
// The nine interface sprite sheets, each loaded into an atlas that screens keep
// a reference to. Rebuilt by Initialize; until then every atlas is empty.
#include "ui/Atlas.h"

#include <memory>

namespace saltmarrow {

class AtlasManager {
public:
    static std::shared_ptr<Atlas> gorlundIconsAtlas;
    static std::shared_ptr<Atlas> gorlundInterfaceAtlas;
    static std::shared_ptr<Atlas> gorlundOptionsAtlas;
    static std::shared_ptr<Atlas> gorlundTargetsAtlas;
    static std::shared_ptr<Atlas> gorlundCrosshairsAtlas;
    static std::shared_ptr<Atlas> gorlundAchievementsAtlas;
    static std::shared_ptr<Atlas> gorlundShopItemsAtlas;
    static std::shared_ptr<Atlas> gorlundMinimapIconsAtlas;
    static std::shared_ptr<Atlas> gorlundRewardedItemsAtlas;

    /// Builds all nine atlases from "Sprites/Gorlund...". Screens that took an
    /// atlas before keep the one they have.
    static void Initialize();
};

}  // namespace saltmarrow
