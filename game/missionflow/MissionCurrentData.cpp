#include "game/missionflow/MissionCurrentData.h"

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

MissionCurrentData* MissionCurrentData::GetOrCreate() {
    if (MissionCurrentData* live = Instance()) return live;
    engine::GameObject* go = engine::GameObject::CreateIn(engine::SceneManager::PersistentScene(), "MissionCurrentData");
    return go->AddComponent<MissionCurrentData>();
}

void MissionCurrentData::Awake() {
    if (!s_Instance.Claim(this)) {
        // The record of an earlier scene lives on; this one is a copy from a scene we came back to.
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    current = 0;
}

void MissionCurrentData::OnDestroy() {
    s_Instance.Clear(this);
}

void MissionCurrentData::Reflect(engine::TypeBuilder<MissionCurrentData>& t) {
    t.Field("current", &MissionCurrentData::current);
    t.Field("currentMission", &MissionCurrentData::currentMission);
}

}  // namespace saltmarrow
