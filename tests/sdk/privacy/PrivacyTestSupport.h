/*
 * Runs each test against its own temporary data folder, with headless app services and an empty
 * "Next" scene to arrive in. A test hands a scene builder to EnterConsentScene, acts on the
 * objects it made, ticks the frame loop and compares ActiveScene with the expected name. Restart
 * imitates a new process over the same stored data, so state held in memory is lost while saved
 * preferences remain.
 */
#pragma once
// A fresh runtime and key-value store per test, and a build list of a consent
// scene followed by "Next".
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/PlayerPrefs.h"
#include "platform/app/AppServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

class PrivacyTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::ResetRuntime();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id, suite and test name keep test processes running side by side out of each
        // other's folders.
        dataDir = std::filesystem::temp_directory_path() /
                  ("saltmarrow-privacy-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(dataDir);
        engine::DataFolder::SetDataDir(dataDir);
        // Closed after the folder changes, so the next access opens a store there instead of using
        // one left open by an earlier test.
        engine::PlayerPrefs::Close();
        auto app = std::make_unique<platform::DesktopAppServices>();
        app->SetHeadless(true);
        // Taken before the move because platform::App owns the object from then on. The pointer is
        // no longer usable after TearDown clears the services.
        appServices = app.get();
        platform::App::SetServices(std::move(app));
        engine::SceneManager::SetBuildList({"Consent", "Next"});
        engine::SceneManager::RegisterSceneBuilder("Next", [](engine::Scene&) {});
    }
    void TearDown() override {
        engine::FrameLoop::ResetRuntime();
        platform::App::SetServices(nullptr);
        engine::PlayerPrefs::Close();
        engine::DataFolder::SetDataDir({});
        std::error_code ec;
        // The error_code overload keeps a failed deletion from throwing during clean-up.
        std::filesystem::remove_all(dataDir, ec);
    }

    /// A new run of the program: the store is reopened from disk.
    void Restart() {
        // The build list and "Next" are set up again after the reset, but "Consent" is not, so a
        // test must call EnterConsentScene next. The app services stay, along with their list of
        // opened links.
        engine::FrameLoop::ResetRuntime();
        engine::PlayerPrefs::Close();
        engine::SceneManager::SetBuildList({"Consent", "Next"});
        engine::SceneManager::RegisterSceneBuilder("Next", [](engine::Scene&) {});
    }

    /// Loads a scene made by `build` as "Consent" and runs one frame.
    void EnterConsentScene(std::function<void(engine::Scene&)> build) {
        engine::SceneManager::RegisterSceneBuilder("Consent", std::move(build));
        engine::SceneManager::LoadSceneImmediate("Consent");
        engine::FrameLoop::Tick();
    }
    std::string ActiveScene() const {
        engine::Scene* s = engine::SceneManager::GetActiveScene();
        // An empty string means no scene is active.
        return s ? s->name() : "";
    }

    std::filesystem::path dataDir;
    platform::DesktopAppServices* appServices = nullptr;
};
