/*
 * Claims the shared instance slot on Awake, and searches the loaded scenes when a caller asks
 * while the slot is empty.
 */
#include "game/RemoteMissionSettings.h"

#include "engine/core/Find.h"

namespace saltmarrow {

RemoteMissionSettings::OnDataReadyDelegate RemoteMissionSettings::OnDataReady;

void RemoteMissionSettings::Awake() {
    if (!instance.Claim(this)) engine::Destroy(this);
}

RemoteMissionSettings* RemoteMissionSettings::Current() {
    if (RemoteMissionSettings* live = instance.get()) return live;
    return engine::FindObjectOfType<RemoteMissionSettings>();
}

}  // namespace saltmarrow
