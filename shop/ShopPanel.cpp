/*
 * Runs one shop window, either the permanent shop or the mission shop, as inGameShop decides.
 * Enabling it hides the children, and the Open coroutine then reveals them step by step and
 * selects the first item. Buttons and tiles all end in one OnButton, which tells commands from
 * item names. currentItem carries the choice from a tile to the buy button and to the rewarded
 * video. After a purchase or a reward the tiles are rebuilt and the selection is put back.
 */
#include "shop/ShopPanel.h"

#include "game/DataManager.h"
#include "game/ads/AdvertisingHelper.h"
#include "game/analytics/CurrencyAnalytics.h"
#include "player/PlayerController.h"
#include "shop/EconomySounds.h"
#include "shop/ShopTiles.h"
#include "ui/Atlas.h"
#include "ui/AtlasManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Find.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/BackStack.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/Text.h"

#include <algorithm>

namespace saltmarrow {

Ostrel::Ads::AdBoolCallback ShopPanel::rewardCallback;

namespace {

bool Holds(const std::vector<ItemType>& items, ItemType item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// An unset reference or an object without a Text is passed over, so a scene may leave out texts it
// does not need.
void SetText(const engine::Ref<engine::GameObject>& go, const std::string& value) {
    if (auto* text = go ? go->GetComponent<engine::ui::Text>() : nullptr) text->text = value;
}

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

// Looked up on each call rather than kept, so the panel follows the store's current record; null
// when there is no store.
std::shared_ptr<ShopData> ShopPanel::Record() {
    DataManager* store = DataManager::Instance.get();
    return store ? store->ShopData : nullptr;
}

// The pointer leads into the record's own vector, and the local shared_ptr is gone on return. Use
// it at once, and don't hold it across a wait or a change to the record. Null means there is no
// record.
const std::vector<ShopItemData>* ShopPanel::ActiveList() const {
    std::shared_ptr<ShopData> record = Record();
    if (!record) return nullptr;
    return inGameShop ? &record->missionItems : &record->avaibleItems;
}

void ShopPanel::Awake() {
    gorlundShopItemsAtlas = AtlasManager::gorlundShopItemsAtlas;
    auto hook = [this](const engine::Ref<engine::GameObject>& go, const char* name) {
        auto* button = go ? go->GetComponent<engine::ui::Button>() : nullptr;
        if (!button) return;
        // The listener outlives this call, so it captures its own copy of the command.
        const std::string command = name;
        button->onClick.AddListener(this, [this, command] { OnButton(command); });
    };
    hook(buyButton, kBuy);
    hook(shopBackButton, kBack);
    if (rewardedVideoButton) hook(rewardedVideoButton, kWatchVideo);
}

void ShopPanel::Start() { rewardCallback = Ostrel::Ads::AdBoolCallback(this, &ShopPanel::OnReward); }

void ShopPanel::OnEnable() {
    // Stays false until the last step of Open, so opened() tells when the reveal is complete.
    m_opened = false;
    for (int i = 0; i < transform()->childCount(); ++i) transform()->GetChild(i)->gameObject()->SetActive(false);
    if (rewardedVideoButton) rewardedVideoButton->SetActive(AdvertisingHelper::IsRewardedReady());
    StartCoroutine(Open());
    // Escape (or a gamepad's B) leaves the shop as its back button does.
    engine::ui::BackStack::Push(Window(), [this] { OnButton(nullptr, kBack); });
}

// Undoes OnEnable: the back entry goes, and a reveal or warning still waiting is stopped.
void ShopPanel::OnDisable() {
    engine::ui::BackStack::Remove(Window());
    StopAllCoroutines();
    // The coroutine behind this handle has just been stopped; clearing it keeps a later refusal
    // from stopping a stale one.
    m_warning = {};
}

// The window the panel shows in: its parent, or the panel itself at the top.
engine::GameObject* ShopPanel::Window() {
    engine::Transform* parent = transform()->parent();
    return parent ? parent->gameObject() : gameObject();
}

void ShopPanel::OnDestroy() {
    // Keeps a video that ends after the panel is gone from calling into it.
    AdvertisingHelper::RemoveRewardCallback(Ostrel::Ads::AdBoolCallback(this, &ShopPanel::OnReward));
}

// The waits use real time, so the reveal goes on while the mission's time is stopped. The tiles
// come after one step, the information after two, the cash after three, and the back button after
// four.
engine::Routine ShopPanel::Open() {
    Show(background, true);
    Show(header, true);
    co_await engine::WaitForSecondsRealtime{kRevealStepSeconds};
    Show(shopItems, true);
    BuildShopItems();
    co_await engine::WaitForSecondsRealtime{kRevealStepSeconds};
    Show(information, true);
    if (const auto* list = ActiveList(); list && !list->empty()) {
        // The tiles must exist by now, as selecting looks one up by name. An empty list skips this
        // and leaves currentItem unchanged.
        currentItem = list->front();
        OnButton(currentItem);
        // Keyboard and gamepad players start on the chosen tile rather than behind the window.
        if (auto* events = engine::ui::PointerEventSystem::current(); events && shopItems)
            events->SetSelectedGameObject(ShopTiles::FindChild(shopItems.get(), currentItem.name));
    }
    co_await engine::WaitForSecondsRealtime{kRevealStepSeconds};
    Show(cash, true);
    UpdateCash();
    co_await engine::WaitForSecondsRealtime{kRevealStepSeconds};
    Show(shopBackButton, true);
    m_opened = true;
}

void ShopPanel::Update() {
    if (rewardedVideoButton) {
        const bool ready = AdvertisingHelper::IsRewardedReady();
        // Readiness can change while the shop is open; SetActive is called only when the state
        // differs, not on every frame.
        if (rewardedVideoButton->activeSelf() != ready) rewardedVideoButton->SetActive(ready);
    }
}

// Carries no item: given an item's name, this frames its tile but leaves currentItem and the
// information as they were. SelectItem makes a full choice by name.
void ShopPanel::OnButton(const std::string& name) { OnButton(nullptr, name); }

void ShopPanel::OnButton(const ShopItemData& item) { OnButton(&item, item.name); }

// Command names are compared first, so an item named like one of the commands would run that
// command instead of being selected.
void ShopPanel::OnButton(const ShopItemData* item, const std::string& name) {
    if (name == kWatchVideo) {
        AdvertisingHelper::ShowRewardedVideo(rewardCallback);
    } else if (name == kBack) {
        Window()->SetActive(false);
        // The mission shop opens with time stopped, so leaving has to start it again.
        engine::Time::SetTimeScale(1);
    } else if (name == kBuy) {
        if (BuyItem(currentItem)) {
            EconomySounds::Cue(EconomyCue::Purchase);
            // Rebuilt because the purchase changes what is owned and how much money is left, and
            // the badges depend on both.
            RebuildKeepingSelection();
            UpdateCash();
        } else {
            EconomySounds::Cue(EconomyCue::Refused);
            if (notEnoughCash) {
                notEnoughCash->SetActive(true);
                // A second refusal restarts the countdown; otherwise the first timer would hide
                // the warning too early.
                if (m_warning) StopCoroutine(m_warning);
                m_warning = StartCoroutine(WarnNotEnoughCash());
            }
        }
    } else {
        if (shopItems) ShopTiles::Select(shopItems.get(), name);
        if (item) {
            const ShopItemData chosen = *item;  // the tile's item may be rebuilt below
            UpdateInformation(chosen);
            currentItem = chosen;
        }
    }
}

// Finds the item by name in the active list and chooses it as a tile click would. The first match
// wins, and an unknown name changes nothing but the log.
void ShopPanel::SelectItem(const std::string& name) {
    if (const auto* list = ActiveList())
        for (const ShopItemData& item : *list)
            if (item.name == name) {
                OnButton(item);
                return;
            }
    engine::Debug::LogWarning("ShopPanel: no item '", name, "' in this shop");
}

engine::Routine ShopPanel::WarnNotEnoughCash() {
    co_await engine::WaitForSecondsRealtime{kNotEnoughCashSeconds};
    Show(notEnoughCash, false);
    // The coroutine is about to end, so its handle is dropped and the next refusal has nothing to
    // stop.
    m_warning = {};
}

// Every check comes before the first change, so a false result means that neither the money nor
// the record was touched. Purchases in the permanent shop are then saved; mission purchases do not
// start a save here.
bool ShopPanel::BuyItem(const ShopItemData& item) {
    DataManager* store = DataManager::Instance.get();
    const auto* list = ActiveList();
    if (!store || !list) {
        engine::Debug::LogError("ShopPanel: no data store to buy '", item.name, "' from");
        return false;
    }
    // Only what this shop sells, at the price it sells it for: a stale or made-up
    // item is never charged or granted.
    const bool onSale = std::any_of(list->begin(), list->end(), [&](const ShopItemData& entry) {
        return entry.type == item.type && entry.price == item.price && entry.name == item.name;
    });
    if (!onSale) {
        engine::Debug::LogError("ShopPanel: '", item.name, "' is not sold in the ", inGameShop ? "in-game" : "permanent",
                                " shop; nothing bought");
        return false;
    }
    // A negative price would pass the money check and pay the player: 100 minus -50 makes 150.
    if (item.price < 0) {
        engine::Debug::LogError("ShopPanel: '", item.name, "' has a negative price (", item.price, "); nothing bought");
        return false;
    }
    const int money = store->money();
    // Having exactly the price is enough: 500 buys an item at 500 and leaves 0.
    if (money < item.price) {
        engine::Debug::Log("ShopPanel: ", money, " is not enough for '", item.name, "' at ", item.price);
        return false;
    }
    // Cannot be null here, since ActiveList returned a list from this same record.
    ShopData& record = *store->ShopData;
    const bool added = inGameShop ? record.buyItemForMisstion(item.type) : record.buyItem(item.type);
    // The money goes only when the record reports the item as added, so a declined one is not
    // charged.
    if (added) {
        store->SetMoney(money - item.price);
        CurrencyAnalytics::Spend(item.price, item.name);
    }
    // Both files go to the background writer: their durable writes cost the main
    // thread more than the rest of a purchase. Later saves wait for them.
    if (!inGameShop)
        store->SaveInBackground([](bool ok) {
            if (!ok)
                engine::Debug::LogError("ShopPanel: saving after a purchase failed; the purchase stays in memory and is "
                                        "saved again on the next focus change");
        });
    return true;
}

// The rebuild makes every tile anew, so the chosen one gets its frame back; a keyboard or
// gamepad focus that went with the old tiles (or with the buy button, hidden once the item
// is owned) moves to the chosen tile.
void ShopPanel::RebuildKeepingSelection() {
    // Must come before the selection, which would otherwise frame a tile about to be cleared.
    BuildShopItems();
    UpdateInformation(currentItem);
    if (!shopItems) return;
    ShopTiles::Select(shopItems.get(), currentItem.name);
    auto* events = engine::ui::PointerEventSystem::current();
    if (!events) return;
    engine::GameObject* focused = events->currentSelectedGameObject();
    // A focus that is still usable stays where it is. Destruction is also checked because an old
    // tile may be marked for removal and yet still be active.
    if (focused && focused->activeInHierarchy() && !focused->IsDestroyRequested()) return;
    events->SetSelectedGameObject(ShopTiles::FindChild(shopItems.get(), currentItem.name));
}

void ShopPanel::BuildShopItems() {
    if (const auto* list = ActiveList()) {
        const std::vector<ShopItemData> items = *list;  // tiles keep copies; the record may change under them
        generateShoptItems(items);
    }
}

void ShopPanel::generateShoptItems(const std::vector<ShopItemData>& items) {
    if (!shopItems || !shopItemTemplate) {
        engine::Debug::LogError("ShopPanel: shopItems or shopItemTemplate is not set");
        return;
    }
    // Old tiles go first, or each rebuild would add a second set.
    ShopTiles::Clear(shopItems.get());
    std::shared_ptr<ShopData> record = Record();
    DataManager* store = DataManager::Instance.get();
    const int money = store ? store->money() : 0;
    PlayerController* player = PlayerController::instance();
    for (const ShopItemData& item : items) {
        engine::GameObject* tile =
            engine::Instantiate(shopItemTemplate.get(), transform()->position(), transform()->rotation());
        tile->transform()->SetParent(shopItems->transform(), false);
        tile->transform()->SetLocalScale({1, 1, 1});
        // The name is the tile's key: selection and focus find the tile by it.
        tile->SetName(item.name);
        // Makes the copy visible even when the template itself is kept hidden.
        tile->SetActive(true);
        if (auto* image = tile->GetComponent<engine::ui::Image>())
            image->sprite = gorlundShopItemsAtlas ? gorlundShopItemsAtlas->Get(item.name) : nullptr;
        // This flag and canAfford are members rewritten for each tile, so after the loop they
        // describe the last one.
        alreadyBought = record && Holds(record->boughtItems, item.type);
        // In a mission, what the player already carries counts as held too, even if it was not
        // bought for good.
        if (inGameShop && player) alreadyBought = alreadyBought || Holds(player->missionItems(), item.type);
        canAfford = item.price < money;
        // A held item does not get the affordable badge, however much money there is.
        ShopTiles::SetBadges(tile, alreadyBought, canAfford && !alreadyBought);
        if (auto* button = tile->GetComponent<engine::ui::Button>()) {
            // Drops listeners the copy may have brought from the template, so a click selects only
            // this item.
            button->onClick.RemoveAllListeners();
            // The item is captured by value, as the loop's reference does not outlive the rebuild.
            button->onClick.AddListener(this, [this, item] { OnButton(item); });
        }
    }
}

void ShopPanel::UpdateInformation(const ShopItemData& item) {
    informationShopItem = item.name;
    SetText(informationHeader, item.name);
    SetText(informationDescription, item.description);
    SetText(buyButtonText, "Buy " + std::to_string(item.price));
    std::shared_ptr<ShopData> record = Record();
    // Only permanent purchases count here: an item lent for the mission keeps its buy button.
    const bool ownedForGood = record && Holds(record->boughtItems, item.type);
    Show(buyButton, !ownedForGood);
    Show(owned, ownedForGood);
    // A warning about the item chosen before does not carry over to this one.
    Show(notEnoughCash, false);
}

void ShopPanel::UpdateCash() {
    DataManager* store = DataManager::Instance.get();
    // Without a store this shows "$0".
    SetText(cashValue, "$" + std::to_string(store ? store->money() : 0));
}

void ShopPanel::OnReward(bool earned) {
    AdvertisingHelper::RemoveRewardCallback(rewardCallback);
    if (!earned) return;
    std::shared_ptr<ShopData> record = Record();
    if (!record) return;
    // Lends whatever item is selected when the video ends, without touching the money.
    record->buyItemForMisstion(currentItem.type);
    EconomySounds::Cue(EconomyCue::Reward);
    RebuildKeepingSelection();
    // The player is looked up in the scene, as the menu's shop may have none.
    if (PlayerController* player = engine::FindObjectOfType<PlayerController>()) player->NextWeapon();
}

void ShopPanel::Reflect(engine::TypeBuilder<ShopPanel>& t) {
    t.Field("background", &ShopPanel::background);
    t.Field("header", &ShopPanel::header);
    t.Field("shopItemTemplate", &ShopPanel::shopItemTemplate);
    t.Field("shopItems", &ShopPanel::shopItems);
    t.Field("shopBackButton", &ShopPanel::shopBackButton);
    t.Field("information", &ShopPanel::information);
    t.Field("informationHeader", &ShopPanel::informationHeader);
    t.Field("informationDescription", &ShopPanel::informationDescription);
    t.Field("buyButton", &ShopPanel::buyButton);
    t.Field("buyButtonText", &ShopPanel::buyButtonText);
    t.Field("owned", &ShopPanel::owned);
    t.Field("notEnoughCash", &ShopPanel::notEnoughCash);
    t.Field("cash", &ShopPanel::cash);
    t.Field("cashValue", &ShopPanel::cashValue);
    t.Field("rewardedVideoButton", &ShopPanel::rewardedVideoButton);
    t.Field("inGameShop", &ShopPanel::inGameShop);
    // OnButton is overloaded; the cast picks the version that takes a name.
    t.Operation("OnButton", static_cast<void (ShopPanel::*)(const std::string&)>(&ShopPanel::OnButton));
    t.Operation("SelectItem", &ShopPanel::SelectItem);
    t.Operation("BuildShopItems", &ShopPanel::BuildShopItems);
    t.Operation("UpdateCash", &ShopPanel::UpdateCash);
    t.Operation("IsOpened", &ShopPanel::opened);
    t.Operation("ShownItem", &ShopPanel::shownItemName);
}

}  // namespace saltmarrow
