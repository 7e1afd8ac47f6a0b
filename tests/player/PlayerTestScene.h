#pragma once
// A headless runtime and a player rig built from the real components, the way
// the game scene wires them: ground, player (capsule, animator with the game's
// controller, controller), its input object and its follow-camera rig.
#include "player/CameraPlayerFollow.h"
#include "player/DamageableLink.h"
#include "player/PlayerController.h"
#include "player/PlayerInput.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace playertest {

/// Runtime up (once per process), fresh scene, 0.02 s frames so one frame is one physics step.
void FreshRuntime();

/// Advances `frames` frames of 0.02 s (one physics step each).
void Steps(int frames);

struct Rig {
    engine::GameObject* player = nullptr;
    saltmarrow::PlayerController* controller = nullptr;
    saltmarrow::PlayerInput* input = nullptr;
    saltmarrow::CameraPlayerFollow* follow = nullptr;
    engine::GameObject* pivot = nullptr;
    engine::Camera* camera = nullptr;
    engine::GameObject* cameraObject = nullptr;
};

struct RigOptions {
    engine::Vector3 position{0, 0.1f, 0};
    bool jetpack = false;
    bool animator = true;
    bool ground = true;
};

/// A flat box ground 400 x 400 with its top at y = 0.
engine::GameObject* MakeGround(const std::string& name = "Ground", engine::Vector3 center = {0, -0.5f, 0},
                               engine::Vector3 size = {400, 1, 400});
Rig MakeRig(const RigOptions& options = {});
/// Gives an object a cube renderer with a material of that name (PlayerTestLooks.cpp).
void AddLook(engine::GameObject* object, const std::string& materialName);

/// Lets the player settle on the ground.
void Settle(const Rig& rig, int frames = 10);

/// A damage component as the player sees it, with hit points and receivers.
class TestDamageable : public engine::Component, public saltmarrow::DamageableLink {
public:
    int hitPoints = 100;
    bool invulnerable = false;
    bool god = false;
    int resets = 0;
    std::vector<saltmarrow::MessageReceiver*> receivers;
    bool isInvulnerable() const override { return invulnerable; }
    void SetInvulnerable(bool v) override { invulnerable = v; }
    bool isGod() const override { return god; }
    void SetGod(bool v) override { god = v; }
    void ResetDamage() override {
        ++resets;
        hitPoints = 100;
        invulnerable = false;
    }
    void AddDamageMessageReceiver(saltmarrow::MessageReceiver* r) override { receivers.push_back(r); }
    void RemoveDamageMessageReceiver(saltmarrow::MessageReceiver* r) override { std::erase(receivers, r); }
    engine::Component* component() override { return this; }
    /// Sends a hit to the receivers, as the damage component does.
    void Hit(int amount, engine::Vector3 source);
};

}  // namespace playertest
