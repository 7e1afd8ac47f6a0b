#pragma once
// The main menu: open world, begin (the mission the record holds), the mission
// list, and quit. Every way into the game fades out with the loading screen and
// loads "Game" in the background. The mission list and the notice over the main
// panel are back-stack windows (in the scene): back presses their own Back or OK.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Ref.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace saltmarrow {

class Menu : public engine::Component {
public:
    static constexpr const char* kGameScene = "Game";
    static inline engine::InstanceSlot<Menu> Instance;

    engine::Ref<engine::GameObject> mainMenuPanel;
    engine::Ref<engine::GameObject> missionsSelectPanel;
    /// Carries the reward notice of the menu's video button.
    engine::Ref<engine::GameObject> rewardedVideoStatement;

    /// The free game: mission 0.
    void OperWorld();
    /// Whatever mission the current-mission record holds.
    void Begin();
    void OpenMissionPanel();
    void MissionsBackButton();
    /// Saves both files, fades to black and ends the program.
    void Quit();
    /// Fade out with the loading screen, then "Game". False when a change is already under way.
    bool LoadGame();

    void Awake() override;
    void OnDestroy() override;
    static void Reflect(engine::TypeBuilder<Menu>& t);

private:
    engine::Routine QuitRoutine();
    bool m_quitting = false;
};

}  // namespace saltmarrow
