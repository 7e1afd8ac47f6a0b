#pragma once
// A headless runtime with every type of the game registered, and a fresh
// key-value store, save files and scene per test: menus are tested on the
// scenes the game ships.
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

#include <string>

namespace menutest {

class MenuScene : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /// Loads a shipped scene at once (fails the test when it cannot).
    void Load(const std::string& scene);
    /// Runs frames of 1/60 s until `done` holds (at most `limit` frames); false if it never did.
    template <typename F> bool StepUntil(F done, int limit = 600);
    void Step(int frames);
    static engine::GameObject* Find(const std::string& path);
};

template <typename F>
bool MenuScene::StepUntil(F done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        Step(1);
    }
    return done();
}

}  // namespace menutest
