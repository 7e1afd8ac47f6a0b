/*
 * Pays a cash amount after a short animation: AddCash stores the amount and activates the object,
 * OnEnable starts Rise, and Rise moves the label, then adds the money to DataManager and destroys
 * the object.
 */
#include "game/missionflow/CashAddFloat.h"

#include "game/DataManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace saltmarrow {

void CashAddFloat::Awake() { m_rect = GetComponent<engine::ui::RectTransform>(); }

void CashAddFloat::AddCash(int value) {
    // Set before activation, because OnEnable starts the routine that pays this amount.
    m_moneyToAdd = value;
    if (cashText) cashText->text = "+" + std::to_string(value) + "$";
    gameObject()->SetActive(true);
}

void CashAddFloat::OnEnable() { StartCoroutine(Rise()); }

engine::Routine CashAddFloat::Rise() {
    float t = kRiseSeconds;
    while (t > 0) {
        t -= engine::Time::deltaTime();
        if (engine::ui::RectTransform* rect = m_rect.get()) {
            // At the default speed of 120 the label climbs about 60 units in its half second.
            rect->anchoredPosition.y += speed * engine::Time::deltaTime();
        }
        co_await engine::NextFrame{};
    }
    if (DataManager* data = DataManager::Instance.get()) data->AddMoney(m_moneyToAdd);
    else engine::Debug::LogError("CashAddFloat: no data store; ", m_moneyToAdd, " cash is lost");
    // Cleared so that enabling the label again before it is destroyed pays 0.
    m_moneyToAdd = 0;
    gameObject()->SetActive(false);
    engine::Destroy(gameObject(), 0.5f);
}

void CashAddFloat::Reflect(engine::TypeBuilder<CashAddFloat>& t) {
    t.Field("speed", &CashAddFloat::speed);
    t.Field("cashText", &CashAddFloat::cashText);
    // The empty setter makes the amount read-only through reflection.
    t.Property<int>("moneyToAdd", [](const CashAddFloat& c) { return c.moneyToAdd(); }, [](CashAddFloat&, int) {});
    t.Operation("AddCash", &CashAddFloat::AddCash);
}

}  // namespace saltmarrow
