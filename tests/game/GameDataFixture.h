/*
 * Gives every test its own temporary folder and resets the engine's global state around it,
 * because the runtime, key-value store and static events outlive a single test. `SetUp` prepares
 * the folder before a test creates objects, and `TearDown` shuts everything down before deleting
 * it. The path helpers point into the `data` subfolder, where `CreateStore` then loads and saves.
 */
#pragma once
// A fresh runtime, data folder, key-value store and static state per test.
#include "game/DataManager.h"
#include "game/GameData.h"
#include "game/MissionSettings.h"
#include "game/RegisterGameDataTypes.h"
#include "game/RemoteMissionSettings.h"
#include "game/SaveFileGuard.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"
#include "engine/ui/SpriteSheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and both test names keep runs in parallel from sharing a folder.
        dir = std::filesystem::temp_directory_path() /
              ("saltmarrow-game-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data");
        engine::FrameLoop::ResetRuntime();
        engine::DataFolder::SetDataDir(dir / "data");
        engine::PlayerPrefs::Close();
        engine::Resources::SetFallbackAssetsRoot(std::filesystem::path(SALTMARROW_SOURCE_DIR) / "assets");
        // Static, so the types are registered once per process and not again for each test.
        static bool registered = false;
        if (!registered) {
            saltmarrow::RegisterGameDataTypes();
            registered = true;
        }
        // Handlers left from an earlier test may refer to its dead locals, so they are dropped
        // before anything can raise the event.
        saltmarrow::ShopData::OnMoneyAdded.Clear();
        saltmarrow::RemoteMissionSettings::OnDataReady.Clear();
    }
    void TearDown() override {
        engine::FrameLoop::ResetRuntime();
        engine::PlayerPrefs::Close();
        engine::DataFolder::SetDataDir({});
        // With an error code `remove_all` does not throw, so a failed cleanup cannot fail the
        // test.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    std::string DataPath(const std::string& name) const { return (dir / "data" / name).string(); }
    std::string ShopFile() const { return DataPath(saltmarrow::DataManager::kShopFileName); }
    std::string MissionFile() const { return DataPath(saltmarrow::DataManager::kMissionFileName); }

    static void WriteFile(const std::string& path, const std::string& text) {
        // Binary mode keeps line ends as given, and the stream closes on return, so the text can
        // be read straight away.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    /// Files in the data folder whose names start with `prefix`.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir / "data"))
            if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
        // Directory iteration has no fixed order; sorting makes the result repeatable.
        std::sort(out.begin(), out.end());
        return out;
    }

    /// A data store on a new object, started up (Awake ran).
    static saltmarrow::DataManager* CreateStore(const std::string& name = "DataManager") {
        // The engine owns the component. The pointer goes stale after `ResetRuntime` or once the
        // object is destroyed.
        return engine::GameObject::Create(name)->AddComponent<saltmarrow::DataManager>();
    }

    std::filesystem::path dir;
};
