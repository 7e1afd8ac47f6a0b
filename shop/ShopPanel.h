#pragma once
// The item shop's panel. Permanent mode sells the catalogue's items for good;
// the in-game mode lends the mission items for the current mission, or gives the
// selected one for watching a rewarded video. Rebuilt from the saved shop record
// each time it opens and after every purchase.
#include "game/ShopItemData.h"

#include "sdk/ads/AdCallback.h"

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class Atlas;
class ShopData;

class ShopPanel : public engine::Component {
public:
    static constexpr const char* kBack = "Back";
    static constexpr const char* kBuy = "BuyButton";
    static constexpr const char* kWatchVideo = "WatchVideoToBuy";
    static constexpr float kRevealStepSeconds = 0.1f;
    static constexpr float kNotEnoughCashSeconds = 1.0f;

    engine::Ref<engine::GameObject> background;
    engine::Ref<engine::GameObject> header;
    /// One tile: an image, a button and children "Check", "New" and "Selector".
    engine::Ref<engine::GameObject> shopItemTemplate;
    engine::Ref<engine::GameObject> shopItems;
    engine::Ref<engine::GameObject> shopBackButton;
    engine::Ref<engine::GameObject> information;
    engine::Ref<engine::GameObject> informationHeader;
    engine::Ref<engine::GameObject> informationDescription;
    engine::Ref<engine::GameObject> buyButton;
    engine::Ref<engine::GameObject> buyButtonText;
    engine::Ref<engine::GameObject> owned;
    engine::Ref<engine::GameObject> notEnoughCash;
    engine::Ref<engine::GameObject> cash;
    engine::Ref<engine::GameObject> cashValue;
    engine::Ref<engine::GameObject> rewardedVideoButton;
    /// True: the mission items, lent; false: the permanent items. Set by the opener.
    bool inGameShop = false;

    /// The reward handler of the panel that started last.
    static Ostrel::Ads::AdBoolCallback rewardCallback;

    void OnButton(const std::string& name);
    void OnButton(const ShopItemData& item);
    void OnButton(const ShopItemData* item, const std::string& name);
    /// Buys (or lends) `item`: false when the money is short or the item is not on sale here.
    bool BuyItem(const ShopItemData& item);
    void BuildShopItems();
    void generateShoptItems(const std::vector<ShopItemData>& items);
    void UpdateInformation(const ShopItemData& item);
    void UpdateCash();

    /// The selected item (automation reads it).
    const ShopItemData& currentItemData() const { return currentItem; }
    const std::string& shownItemName() const { return informationShopItem; }
    /// The opening routine has shown every part.
    bool opened() const { return m_opened; }
    /// Selects the tile of the item named so, as a click on it does.
    void SelectItem(const std::string& name);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<ShopPanel>& t);

private:
    void OnReward(bool earned);
    engine::GameObject* Window();
    engine::Routine Open();
    engine::Routine WarnNotEnoughCash();
    void RebuildKeepingSelection();
    const std::vector<ShopItemData>* ActiveList() const;
    static std::shared_ptr<ShopData> Record();

    std::shared_ptr<Atlas> gorlundShopItemsAtlas;
    ShopItemData currentItem;
    std::string informationShopItem;
    bool alreadyBought = false;
    bool canAfford = false;
    bool m_opened = false;
    engine::CoroutineHandle m_warning;
};

}  // namespace saltmarrow
