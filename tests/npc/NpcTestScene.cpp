/*
 * Builds the scenes for the character tests: MakeWorld resets the runtime before it makes the
 * player and holders, so the helpers that place objects are called after it.
 */
#include "NpcTestScene.h"

#include <cmath>

namespace npctest {

using namespace engine;

World MakeWorld(Vector3 playerAt) {
    World w;
    combattest::Fresh();
    playertest::RigOptions options;
    options.position = playerAt;
    w.rig = playertest::MakeRig(options);
    w.hostiles = GameObject::Create("Characters");
    w.allies = GameObject::Create("Allies");
    // The holders are handed over before settling, so those steps already run with them.
    w.rig.controller->characterHolder = w.hostiles;
    w.rig.controller->alliedCharacterHolder = w.allies;
    playertest::Settle(w.rig, 5);
    return w;
}

GameObject* MakeCandidate(const std::string& name, Vector3 at, GameObject* holder) {
    GameObject* o = GameObject::Create(name);
    o->transform()->SetPosition(at);
    // Keeps the world position, whatever the holder's own pose.
    if (holder) o->transform()->SetParent(holder->transform(), true);
    return o;
}

Transform* MakeDetector(Vector3 at, float yaw) {
    GameObject* o = GameObject::Create("Detector");
    o->transform()->SetPosition(at);
    o->transform()->SetRotation(Quat::Euler(0, yaw, 0));
    return o->transform();
}

// Sine goes to x and cosine to z, so 90 gives +x.
Vector3 Heading(float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    return Vector3(std::sin(r), 0, std::cos(r));
}

}  // namespace npctest
