#include "game/RemoteMissionSettings.h"

#include "engine/core/Find.h"

namespace saltmarrow {

engine::Ref<RemoteMissionSettings> RemoteMissionSettings::instance;
RemoteMissionSettings::OnDataReadyDelegate RemoteMissionSettings::OnDataReady;

void RemoteMissionSettings::Awake() {
    if (!instance) {
        instance = this;
        return;
    }
    if (instance.get() != this) engine::Destroy(this);
}

RemoteMissionSettings* RemoteMissionSettings::Current() {
    if (RemoteMissionSettings* live = instance.get()) return live;
    return engine::FindObjectOfType<RemoteMissionSettings>();
}

}  // namespace saltmarrow
