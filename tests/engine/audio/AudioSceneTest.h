#pragma once
// A scene that can play sound: the null backend's mixer, the audio system installed, a
// listener ("Ears") at the origin at full volume. Each test starts from a fresh runtime.
#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"

#include <gtest/gtest.h>

namespace audiotest {

class AudioSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::ResetRuntime();
        engine::Audio::Initialize(engine::AudioBackend::Null);
        engine::RegisterAudioTypes();
        engine::AudioSystem::Install();
        engine::AudioListener::SetVolume(1);
        engine::AudioListener::SetPause(false);
        listener = engine::GameObject::Create("Ears")->AddComponent<engine::AudioListener>();
    }
    void TearDown() override {
        engine::AudioSystem::Uninstall();
        engine::FrameLoop::ResetRuntime();
        engine::Audio::Shutdown();
    }
    engine::AudioListener* listener = nullptr;
};

}  // namespace audiotest
