#pragma once
// A mission's marker in the free game. Completed missions show one effect and
// the next mission another; later and disabled missions are hidden. Walking
// into it offers a start button with the mission's number and title.
#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}
namespace engine::ui {
class Text;
}

namespace saltmarrow {

class MissionEntryPoint : public engine::Component {
public:
    int missionId = 0;
    engine::Ref<engine::GameObject> completeParticle;
    engine::Ref<engine::GameObject> uncompleteParticle;
    engine::Ref<engine::GameObject> missionStartButton;
    engine::Ref<engine::GameObject> missionTextPanel;
    engine::Ref<engine::ui::Text> missionNumber;
    engine::Ref<engine::ui::Text> missionTitle;

    /// Fades out and loads this marker's mission (what the start button does).
    void StartMission();

    void Start() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    static void Reflect(engine::TypeBuilder<MissionEntryPoint>& t);

private:
    engine::Routine StartRoutine();
    void SetShown(const engine::Ref<engine::GameObject>& object, bool shown);
    bool m_starting = false;
};

}  // namespace saltmarrow
