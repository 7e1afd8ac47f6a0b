#include "game/objectives/Boss.h"

#include "game/missionflow/GameManager.h"

#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

void Boss::OnDestroy() {
    // Destruction for any reason counts, as long as the mission still runs
    // (a scene change destroys the controller too, and then it reads as gone).
    GameManager* flow = GameManager::Instance();
    if (flow && flow->controlsEnabled() && !flow->IsDestroyRequested()) flow->CompleteMission();
}

void Boss::Reflect(engine::TypeBuilder<Boss>&) {}

}  // namespace saltmarrow
