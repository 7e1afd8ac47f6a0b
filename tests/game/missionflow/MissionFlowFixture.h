#pragma once
// A headless runtime and a small game scene built from the real mission
// components: the data store, a mission controller with its panels and HUD
// texts, an object set per catalogue mission (each with a player spawn point),
// the floating-cash spawner and a detonation target. The scene is a registered
// scene, so the controller's ways out reload it for real; "Menu" is an empty one.
#include "game/DataManager.h"
#include "game/missionflow/GameManager.h"
#include "game/missionflow/MissionCurrentData.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace saltmarrow {
class Damageable;
}

namespace missiontest {

class MissionFlowTest : public ::testing::Test {
public:
    static constexpr const char* kScene = "MissionFlowTest";

    void SetUp() override;
    void TearDown() override;

    /// Loads the test scene with `current` chosen (what the menu or a marker would do).
    saltmarrow::GameManager* StartScene(int current);
    /// Frames of 1/60 s.
    static void Steps(int frames);
    /// Frames until `done` holds (at most `limit`); true when it did.
    static bool StepUntil(const std::function<bool()>& done, int limit = 600);

    saltmarrow::GameManager* flow() const { return saltmarrow::GameManager::Instance(); }
    saltmarrow::DataManager* store() const { return saltmarrow::DataManager::Instance.get(); }
    saltmarrow::Mission& CatalogueMission(int id) const { return *store()->MissionsData->FindMission(id); }
    static engine::GameObject* Find(const std::string& name) { return engine::GameObject::Find(name); }
    static bool Shown(const std::string& name);
    static std::string TextOf(const std::string& name);
    std::string DataPath(const std::string& name) const { return (dataDir / name).string(); }

    /// A hurtable character on the "Enemy" layer (or any tag and layer).
    static saltmarrow::Damageable* Character(const std::string& name, const std::string& tag = "Untagged",
                                                   const char* layer = "Enemy", int hitPoints = 10);

    /// Changes to make to the scene while it is built (before anything wakes).
    std::function<void(engine::GameObject* flowObject)> editScene;

    int completedEvents = 0, failedEvents = 0, loadingEvents = 0;
    std::filesystem::path dataDir;
};

}  // namespace missiontest
