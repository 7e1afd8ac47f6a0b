#pragma once
// One visit to the game scene: loads the chosen mission (or the free game),
// places the player, shows the start panel, counts kills, runs the bomb
// countdown of detonation missions, completes or fails the mission (time slows
// to a stop, the reward is paid once, the next mission opens, both files are
// saved, the result panel shows) and leaves the scene again. Every way out
// loads a scene, so a new controller starts each visit with fresh state.
#include "game/Mission.h"
#include "player/PlayerMissionLink.h"

#include "engine/core/Component.h"
#include "engine/core/InstanceSlot.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {
template <typename T> class TypeBuilder;
class GameObject;
}  // namespace engine
namespace engine::ui {
class Text;
}

namespace saltmarrow {

class AddCashSpawner;
class MissionsData;

class GameManager : public engine::Component, public PlayerMissionLink {
public:
    /// The events carry nothing; listeners read the current mission and the data store.
    using MissionStatus = engine::Delegate<>;
    /// Raised at the end of each mission load.
    static MissionStatus OnMissionLoading;
    /// Raised when the slow-down after a completion reaches a standstill.
    static MissionStatus OnMissionCompleted;
    /// Raised when the slow-down after a failure reaches a standstill.
    static MissionStatus OnMissionFailed;

    static constexpr const char* kNextMissionKey = "nextMissionId";
    static constexpr float kStartPanelSeconds = 3.5f;
    static constexpr float kDetonationCompleteDelay = 1.5f;
    /// A spawn point this close to the navigation mesh stands on it; one within the
    /// snap radius is moved onto it with a warning; one farther off cannot be played.
    static constexpr float kSpawnOnNavMesh = 1.5f;
    /// A spawn point this close to a landing boat is aboard it (the boat takes the player ashore).
    static constexpr float kSpawnAboardBoat = 3.0f;
    static constexpr float kSpawnSnapRadius = 6.0f;

    /// The controller of the loaded game scene (the last one created).
    static GameManager* Instance() { return s_Instance.get(); }

    // --- settings (scene objects) ---
    engine::Ref<engine::GameObject> shopPanel;
    engine::Ref<engine::GameObject> shopPanelInGame;
    engine::Ref<engine::GameObject> cashPanel;
    engine::Ref<engine::GameObject> playerObject;
    engine::Ref<engine::GameObject> missionHolder;
    engine::Ref<engine::GameObject> levelAssets;
    engine::Ref<engine::GameObject> gameCanvas;
    engine::Ref<engine::GameObject> missionStartPanel;
    engine::Ref<engine::GameObject> missionCompletePanel;
    engine::Ref<engine::ui::Text> rewardMoneyText;
    engine::Ref<engine::GameObject> missionFailedPanel;
    engine::Ref<engine::ui::Text> bombTimer;
    engine::Ref<engine::GameObject> finishGamePanel;

    // --- state ---
    engine::Ref<engine::GameObject> mission;
    engine::Ref<engine::GameObject> missionTerrain;
    int nextMissionId = 1;
    float missionTime = 0;
    int targetsKilled = 0;
    // Set directly by the destination of a detonation mission.
    bool bombPlanetd = false;
    float detonationTime = 0;

    bool controlsEnabled() const { return m_controlsEnabled; }
    bool missionStarted() const { return m_missionStarted; }
    AddCashSpawner* addCashSpawner() const;
    engine::GameObject* spawnPoint() const override { return m_spawnPoint.get(); }
    bool detonated() const { return m_detonated; }
    bool missionCompleted() const { return m_missionCompleted; }
    /// The catalogue entry of the mission being played.
    const Mission* currentMission() const;

    void LoadMission(int missionId);
    void UpdateMissionProgress();
    void bombPlanted(float seconds);
    void CompleteMission();
    void MissionFailed() override;
    void FinishMission();
    void RetryMission();
    void CancelMission();
    void QuitToMenu();
    void ShowShop(bool inGame);
    void BuyWeapon();
    void DisableMission();

    /// The player's side of the mission flow: the mission id being played.
    int current() const override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<GameManager>& t);

private:
    static inline engine::InstanceSlot<GameManager> s_Instance;

    MissionsData* catalogue() const;
    /// The mission of the catalogue at `index`, or null.
    Mission* MissionAt(int index) const;
    /// The id to load for `missionId`: itself when the catalogue has it enabled, else the free game.
    int PlayableOrFreeGame(int missionId) const;
    /// First id from `from` on that is enabled; the catalogue size when there is none.
    int NextEnabledMission(int from, bool stopAtMissing) const;
    /// Why mission `id` cannot be loaded (empty when it can), with its object set and terrain.
    std::string WhyUnplayable(int id, engine::GameObject*& set, engine::GameObject*& terrain) const;
    /// One error, then the fader and the menu; nothing is saved.
    void BackToMenu(int id, const std::string& why);
    void UpdateCashText();
    void RunBombCountdown();
    void SetHudCanvas(bool enabled);
    void SetActive(const engine::Ref<engine::GameObject>& object, const char* what, bool active);
    void DisableAllAudio();
    void LoadSceneOrLog(const std::string& name);

    engine::Routine BeginSequence(int missionId);
    engine::Routine SlowDown(bool failed);
    engine::Routine FinishRoutine();
    engine::Routine RetryRoutine();
    engine::Routine CancelRoutine();
    engine::Routine BackToMenuRoutine();
    /// After a load: rebuilds the navmesh for a terrain swapped in a running scene, then keeps
    /// the player's spawn point on it.
    engine::Routine SettleOnNavMesh(int id, bool rebuild);

    engine::Ref<engine::GameObject> m_spawnPoint;
    engine::Ref<AddCashSpawner> m_addCashSpawner;
    bool m_controlsEnabled = true;
    bool m_missionCompleted = false;
    bool m_detonated = false;
    bool m_missionStarted = false;
    bool m_leaving = false;
    bool m_sceneStarted = false;
    engine::GameObject* m_loadedTerrain = nullptr;  // the template the scene's navmesh was built with
    std::string m_lastCashText;
};

}  // namespace saltmarrow
