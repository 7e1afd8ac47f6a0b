/*
 * Each time the object is enabled, a coroutine waits timeToDisable seconds and switches it off;
 * enabling it again starts a new wait.
 */
#include "game/scenes/DisableAfterTime.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void DisableAfterTime::OnEnable() { StartCoroutine(DisableLater()); }

engine::Routine DisableAfterTime::DisableLater() {
    co_await engine::WaitForSeconds{timeToDisable};
    gameObject()->SetActive(false);
}

void DisableAfterTime::Reflect(engine::TypeBuilder<DisableAfterTime>& t) {
    t.Field("timeToDisable", &DisableAfterTime::timeToDisable);
}

}  // namespace saltmarrow
