/*
 * A base fixture that gives each test a newly reset frame loop with the types registered again,
 * and resets once more afterwards. A fixture that overrides SetUp has to call this one before it
 * creates anything.
 */
#pragma once
#include "kit/KitTypes.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/serialize/TypeRegistry.h"

#include <gtest/gtest.h>

/// A fresh runtime with the engine's and the kit's types registered.
class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameLoop::ResetRuntime();
        engine::RegisterAnimationTypes(engine::TypeRegistry::Instance());
        engine::RegisterAudioTypes(engine::TypeRegistry::Instance());
        kit::RegisterKitTypes(engine::TypeRegistry::Instance());
    }
    void TearDown() override {
        engine::FrameLoop::ResetRuntime();
        // The time scale is global, and a test may leave it at 0, as a fade test does.
        engine::Time::SetTimeScale(1);
    }
};
