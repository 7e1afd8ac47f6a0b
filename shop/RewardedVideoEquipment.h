#pragma once
// The HUD's offer of one mission item for a rewarded video: polls every 10 s
// for a ready video, then offers the first mission item (after the first) the
// player has neither lent nor owned.
#include "game/ShopItemData.h"

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <memory>
#include <optional>

namespace engine {
template <typename T> class TypeBuilder;
namespace ui {
class Button;
class Image;
}  // namespace ui
}  // namespace engine

namespace saltmarrow {

class Atlas;
class ShopData;

class RewardedVideoEquipment : public engine::Component {
public:
    static constexpr float kPollSeconds = 10.0f;

    engine::Ref<engine::GameObject> content;
    engine::Ref<engine::ui::Image> itemImage;
    engine::Ref<engine::ui::Button> button;

    void OnClick();
    /// Makes the offer now (the poll does this once a video is ready).
    void MakeOffer();
    /// The offered item's name; empty while nothing is offered.
    std::string offeredItem() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<RewardedVideoEquipment>& t);

private:
    engine::Routine Poll();
    void Hide();
    void OnReward(bool earned);

    std::shared_ptr<Atlas> gorlundRewardedItemsAtlas;
    std::shared_ptr<ShopData> shopData;
    std::optional<ShopItemData> currentItem;
    std::optional<ShopItemData> rewardedItem;
    bool m_offered = false;
};

}  // namespace saltmarrow
