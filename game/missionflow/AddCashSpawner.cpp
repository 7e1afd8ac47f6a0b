/*
 * Clones the label template under this object and passes the amount to the clone's CashAddFloat,
 * which does the paying; if the template or that component is missing, an error is logged and
 * nothing is paid.
 */
#include "game/missionflow/AddCashSpawner.h"

#include "game/missionflow/CashAddFloat.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void AddCashSpawner::SpawnAddCash(int value) {
    if (!templateObject) {
        engine::Debug::LogError("AddCashSpawner: no label template; ", value, " cash is not paid");
        return;
    }
    engine::GameObject* label = engine::Instantiate(templateObject.get(), transform());
    auto* cash = label ? label->GetComponent<CashAddFloat>() : nullptr;
    if (!cash) {
        engine::Debug::LogError("AddCashSpawner: the label template has no CashAddFloat");
        // Otherwise the useless copy would stay behind as a child.
        if (label) engine::Destroy(label);
        return;
    }
    // This also activates the copy.
    cash->AddCash(value);
}

void AddCashSpawner::Reflect(engine::TypeBuilder<AddCashSpawner>& t) {
    t.Field("template", &AddCashSpawner::templateObject);
    t.Operation("SpawnAddCash", &AddCashSpawner::SpawnAddCash);
}

}  // namespace saltmarrow
