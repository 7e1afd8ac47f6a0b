/*
 * Offers the player a mission item in return for a rewarded video. Enabling the component hides
 * the offer and starts a poll, which calls MakeOffer once a video is ready and then ends. A click
 * starts the video, and OnReward lends the item, hides the offer and starts the poll again. The
 * pick lives in currentItem, while rewardedItem holds what was last put on show.
 */
#include "shop/RewardedVideoEquipment.h"

#include "game/DataManager.h"
#include "game/ads/AdvertisingHelper.h"
#include "game/ads/AdvertisingSettings.h"
#include "game/analytics/RewardedVideoAnalytics.h"
#include "player/PlayerController.h"
#include "shop/EconomySounds.h"
#include "ui/Atlas.h"
#include "ui/AtlasManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

namespace saltmarrow {

void RewardedVideoEquipment::Awake() { gorlundRewardedItemsAtlas = AtlasManager::gorlundRewardedItemsAtlas; }

void RewardedVideoEquipment::OnEnable() {
    // Clears whatever the scene or an earlier enable left visible; the first check for a video
    // comes a full poll interval later.
    Hide();
    StartCoroutine(Poll());
}

void RewardedVideoEquipment::OnDisable() { StopAllCoroutines(); }

void RewardedVideoEquipment::OnDestroy() {
    AdvertisingHelper::RemoveRewardCallback(Ostrel::Ads::AdBoolCallback(this, &RewardedVideoEquipment::OnReward));
}

void RewardedVideoEquipment::Hide() {
    m_offered = false;
    if (content) content->SetActive(false);
    if (auto* b = button.get()) b->SetInteractable(false);
}

engine::Routine RewardedVideoEquipment::Poll() {
    while (true) {
        co_await engine::WaitForSeconds{kPollSeconds};
        if (AdvertisingHelper::IsRewardedReady()) {
            MakeOffer();
            // Polling ends with the first ready video; a renewal of the pick is not scheduled.
            co_return;
        }
    }
}

void RewardedVideoEquipment::MakeOffer() {
    // Checked again although Poll has just done so, because MakeOffer can also be called directly.
    if (!AdvertisingSettings::Current().rewarded_equipment_enabled || !AdvertisingHelper::IsRewardedReady()) {
        Hide();
        return;
    }
    DataManager* store = DataManager::Instance.get();
    shopData = store ? store->ShopData : nullptr;
    // The search starts at index 1, so the first mission item is not picked. With items 0 to 3 and
    // item 1 already held, it stops at 2. If none qualifies, currentItem keeps its earlier value,
    // which the checks below handle.
    if (shopData)
        for (size_t i = 1; i < shopData->missionItems.size(); ++i)
            if (!shopData->UserHasItem(shopData->missionItems[i].type)) {
                currentItem = shopData->missionItems[i];
                break;
            }
    if (!currentItem) {
        // Nothing has ever qualified: there is nothing to show or report.
        Hide();
        return;
    }
    if (shopData && shopData->UserHasItem(currentItem->type)) {
        // Nothing qualifies now and the earlier pick is lent or owned already: a video
        // for it would pay nothing, so nothing is offered.
        Hide();
        return;
    }
    if (auto* image = itemImage.get())
        image->sprite = gorlundRewardedItemsAtlas ? gorlundRewardedItemsAtlas->Get(currentItem->name) : nullptr;
    rewardedItem = currentItem;
    if (auto* b = button.get()) {
        // Offers repeat on the same button; without this, listeners would pile up and a third
        // offer's click would ask for three videos.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener(this, [this] { OnClick(); });
    }
    if (content) content->SetActive(true);
    if (auto* b = button.get()) b->SetInteractable(true);
    m_offered = true;
    RewardedVideoAnalytics::BonusEquipmentLogImpression(rewardedItem->name);
}

void RewardedVideoEquipment::OnClick() {
    AdvertisingHelper::ShowRewardedVideo(Ostrel::Ads::AdBoolCallback(this, &RewardedVideoEquipment::OnReward));
}

void RewardedVideoEquipment::OnReward(bool earned) {
    AdvertisingHelper::RemoveRewardCallback(Ostrel::Ads::AdBoolCallback(this, &RewardedVideoEquipment::OnReward));
    // A video not watched to the end leaves the offer up, so the player can click again.
    if (!earned || !rewardedItem) return;
    RewardedVideoAnalytics::BonusEquipmentLogWatched(rewardedItem->name);
    if (shopData) shopData->buyItemForMisstion(rewardedItem->type);
    EconomySounds::Cue(EconomyCue::Reward);
    Hide();
    // MakeOffer called directly can leave a poll still running; stopping it first keeps to one
    // poll at a time.
    StopAllCoroutines();
    StartCoroutine(Poll());
    if (PlayerController* player = engine::FindObjectOfType<PlayerController>()) player->NextWeapon();
}

// m_offered is tested too, because rewardedItem keeps its value after the offer is hidden.
std::string RewardedVideoEquipment::offeredItem() const { return m_offered && rewardedItem ? rewardedItem->name : ""; }

void RewardedVideoEquipment::Reflect(engine::TypeBuilder<RewardedVideoEquipment>& t) {
    t.Field("content", &RewardedVideoEquipment::content);
    t.Field("itemImage", &RewardedVideoEquipment::itemImage);
    t.Field("button", &RewardedVideoEquipment::button);
    t.Operation("OnClick", &RewardedVideoEquipment::OnClick);
    t.Operation("MakeOffer", &RewardedVideoEquipment::MakeOffer);
    t.Operation("OfferedItem", &RewardedVideoEquipment::offeredItem);
}

}  // namespace saltmarrow
