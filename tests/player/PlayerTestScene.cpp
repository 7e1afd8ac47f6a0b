/*
 * Starts one headless engine per test process, puts shared state back between tests, and assembles
 * a player with its camera out of real components. FreshRuntime has to come first, since the other
 * helpers create objects and step frames in the runtime it starts. MakeRig then builds and wires
 * the objects and wakes the player near the end, after which Steps or Settle moves the simulation
 * on. TestDamageable needs no frames: its Hit calls the receivers directly.
 */
#include "PlayerTestScene.h"

#include "npc/RegisterNpcTypes.h"
#include "player/RegisterPlayerTypes.h"

#include "game/GameData.h"
#include "game/RegisterGameDataTypes.h"
#include "game/missionflow/RegisterMissionTypes.h"
#include "game/menus/RegisterMenuTypes.h"
#include "game/ads/RegisterAdTriggerTypes.h"
#include "shop/RegisterShopTypes.h"
#include "kit/KitTypes.h"
#include "sdk/crosspromo/CrossPromoTypes.h"

#include "engine/animation/Animator.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/runtime/Runtime.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"

#include <cstdlib>
#include <filesystem>

namespace playertest {

using namespace engine;
using namespace saltmarrow;

// The block runs until it succeeds once, because `started` is set at its end and a failed ASSERT
// returns early. That return leaves only this function, not the calling test. The lines after the
// block run on each successful call.
void FreshRuntime() {
    static bool started = false;
    if (!started) {
        RuntimeOptions options;
        options.headless = true;
        // The process id keeps test processes that run side by side out of each other's data.
        auto dir = std::filesystem::temp_directory_path() / ("saltmarrow-player-tests-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        options.dataDir = dir.string();
        // atexit takes a plain function pointer, so the lambda can't capture `dir` and reads this
        // static instead. It is built before the handler is registered, so it is destroyed only
        // after the handler has run.
        static const std::filesystem::path dataDir = dir;
        std::atexit([] {
            // The error_code overload reports failure without throwing; an exception leaving an
            // exit handler would terminate the process.
            std::error_code ignored;
            std::filesystem::remove_all(dataDir, ignored);
        });
        ASSERT_TRUE(Runtime::Start(options));
        RegisterGameDataTypes();
        kit::RegisterKitTypes(TypeRegistry::Instance());
        RegisterPlayerTypes();
        RegisterNpcTypes();
        Ostrel::Core::CrossPromotion::RegisterCrossPromoTypes(TypeRegistry::Instance());
        RegisterMissionTypes();
        RegisterMenuTypes();
        saltmarrow::RegisterShopTypes();
        saltmarrow::RegisterAdTriggerTypes();
        started = true;
    }
    FrameLoop::ResetRuntime();
    Time::SetClockMode(Time::ClockMode::Virtual, 0.02f);
    Time::SetFixedDeltaTime(0.02f);
    ScriptedInput::ReleaseAll();
    Input::state().Update(0.0f);  // a press in the next test is a fresh press
    Input::SetTouchSupported(false);
    GameData::mobile = false;
    Screen::SetResolution(1280, 720, false);
    // A static flag belongs to no scene object, so a test that left it set would change how the
    // next one aims.
    CameraPlayerFollow::horizontalInputDetected = false;
}

void Steps(int frames) { FrameLoop::Step(frames); }

// The centre goes to the collider and the object itself is not moved, so its transform doesn't
// tell where the ground lies. The top is at center.y + size.y / 2.
GameObject* MakeGround(const std::string& name, Vector3 center, Vector3 size) {
    GameObject* g = GameObject::Create(name);
    auto* box = g->AddComponent<BoxCollider>();
    box->center = center;
    box->size = size;
    return g;
}

Rig MakeRig(const RigOptions& o) {
    if (o.ground) MakeGround();
    Rig rig;
    GameObject* inputObject = GameObject::Create("PlayerInput");
    rig.input = inputObject->AddComponent<PlayerInput>();

    // The game's rig, built asleep and woken once wired, as a scene load does.
    rig.player = Instantiate(AssetDatabase::LoadPrefab("Animation/Rigs/PirateRig"));
    rig.player->SetActive(false);
    rig.player->SetName("Player");
    rig.player->SetLayer(8);
    rig.player->transform()->SetPosition(o.position);
    auto* capsule = rig.player->AddComponent<CharacterController>();
    // With the centre at 0.9, half the height, the capsule's bottom sits at the object's origin,
    // so the player's position is that of the feet.
    capsule->height = 1.8f;
    capsule->radius = 0.35f;
    capsule->center = {0, 0.9f, 0};
    if (o.animator) {
        auto* animator = rig.player->AddComponent<Animator>();
        animator->updateMode = AnimatorUpdateMode::AnimatePhysics;
        animator->SetControllerPath("Animation/Controllers/Player");
    }
    rig.controller = rig.player->AddComponent<PlayerController>();

    // The camera rig hangs under the sleeping player, so its components sleep too and find their
    // references set when they wake.
    GameObject* rigObject = GameObject::Create("CameraRig", rig.player->transform());
    rig.pivot = GameObject::Create("CameraPivot", rigObject->transform());
    GameObject* look = GameObject::Create("LookAt", rig.pivot->transform());
    GameObject* anchor = GameObject::Create("CameraAnchor", rig.pivot->transform());
    GameObject* cam = GameObject::Create("PlayerCamera", rig.pivot->transform());
    rig.camera = cam->AddComponent<Camera>();
    rig.cameraObject = cam;
    rig.follow = rigObject->AddComponent<CameraPlayerFollow>();
    rig.follow->target = rig.player->transform();
    rig.follow->targetOffset = {0, 1.6f, 0};
    rig.follow->lookAt = rig.pivot->transform();
    rig.follow->position = rig.pivot->transform();
    rig.follow->positionOffset = {0, 0.4f, -4.5f};
    rig.follow->cameraTarget = rig.pivot;
    rig.follow->cameraLookAt = look;
    rig.follow->cameraPosition = anchor;
    rig.follow->cameraObject = rig.camera;
    // All layers but 8, 14 and 2. Layer 8 is the one given to the player above, so the camera's
    // rays pass through the player's own body.
    rig.follow->rayCastLayers = ~((1 << 8) | (1 << 14) | (1 << 2));
    rig.controller->cameraController = rig.follow;
    rig.player->SetActive(true);
    if (o.jetpack) rig.controller->activateJetpack();
    else rig.controller->deativateJetpack();
    return rig;
}

void Settle(const Rig&, int frames) { Steps(frames); }

// Neither `invulnerable` nor `god` is looked at, and hit points may fall below zero. Two hits of
// 60 on 100 points leave 40 and send DAMAGED, then leave -20 and send DEAD; further hits send DEAD
// again.
void TestDamageable::Hit(int amount, Vector3 source) {
    hitPoints -= amount;
    DamageMessage msg;
    msg.amount = amount;
    msg.damageSource = source;
    const MessageType type = hitPoints < 1 ? MessageType::DEAD : MessageType::DAMAGED;
    // The loop walks a copy, so a receiver may add or remove receivers while it is called. One
    // removed during the round is still called in that round.
    for (MessageReceiver* r : std::vector<MessageReceiver*>(receivers)) r->OnReceiveMessage(type, this, msg);
}

}  // namespace playertest
