/*
 * The panel registers itself as the shared instance in Awake and reads the played mission from
 * MissionCurrentData. OnEnable can only hide the elements; EnablePanel shows them and chooses the
 * label. Update then rewrites the remaining count each frame from GameManager's kill counter.
 */
#include "game/objectives/MissionTarget.h"

#include "game/missionflow/GameManager.h"
#include "game/missionflow/MissionCurrentData.h"

#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace saltmarrow {

engine::Ref<MissionTarget> MissionTarget::s_instance;

namespace {
// The pointer leads into the record itself, so callers fetch it anew on each call instead of
// storing it.
const Mission* PlayedMission() {
    MissionCurrentData* record = MissionCurrentData::Instance();
    return record ? &record->currentMission : nullptr;
}
}  // namespace

void MissionTarget::Awake() { s_instance = this; }

void MissionTarget::OnDestroy() {
    // The check keeps a panel destroyed late from clearing the registration of another that woke
    // after it.
    if (s_instance.get() == this) s_instance = nullptr;
}

void MissionTarget::ShowElements(bool shown) {
    if (targetText) targetText->SetEnabled(shown);
    if (targetAmount) targetAmount->SetEnabled(shown);
    if (targetImage) targetImage->SetEnabled(shown);
    // The panel's own backdrop goes with what it frames.
    if (auto* backdrop = GetComponent<engine::ui::Image>()) backdrop->SetEnabled(shown);
}

void MissionTarget::EnablePanel() {
    // The free game has no objective, whichever of this panel and the mission
    // flow woke first.
    MissionCurrentData* record = MissionCurrentData::Instance();
    // A current mission of 0 stands for the free game, and a missing record is treated the same
    // way.
    ShowElements(record && record->current != 0);
    const Mission* m = PlayedMission();
    // An amount of 0 means there is nothing to count and gives an empty text; 8 gives "x8".
    if (targetAmount && m) targetAmount->text = m->targetAmount == 0 ? "" : "x" + std::to_string(m->targetAmount);
    if (!targetText || !m) return;
    if (m->missionType == MissionType::steal) targetText->text = "Steal:";
    else if (m->missionType == MissionType::deliver) targetText->text = "Deliver:";
    else targetText->text = "Target:";
}

void MissionTarget::OnEnable() {
    MissionCurrentData* record = MissionCurrentData::Instance();
    if (!record || record->current == 0) ShowElements(false);
    const Mission* m = PlayedMission();
    if (targetAmount && m) targetAmount->text = m->targetAmount == 0 ? "" : "x" + std::to_string(m->targetAmount);
}

void MissionTarget::Update() {
    const Mission* m = PlayedMission();
    GameManager* flow = GameManager::Instance();
    if (!m || !flow || !targetAmount) return;
    // With an amount of 8 and one kill the text becomes "x7". Boss missions and an amount of 0
    // keep the text set earlier.
    if (m->targetAmount != 0 && m->missionType != MissionType::boss)
        targetAmount->text = "x" + std::to_string(m->targetAmount - flow->targetsKilled);
}

void MissionTarget::Reflect(engine::TypeBuilder<MissionTarget>& t) {
    t.Field("targetText", &MissionTarget::targetText);
    t.Field("targetImage", &MissionTarget::targetImage);
    t.Field("targetAmount", &MissionTarget::targetAmount);
    t.Operation("EnablePanel", &MissionTarget::EnablePanel);
}

}  // namespace saltmarrow
