// The cost of the component layer: the same island and bodies as the world
// benchmark, but as game objects synced by the physics system every step.
#include "IslandScene.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace engine::bench {
namespace {

void Components_Step200Bodies50Capsules(benchmark::State& state) {
    FrameLoop::ResetRuntime();
    GameObject* island = GameObject::Create("Island");
    // The height field starts at its corner, so half of its 300 m is taken off on x and z to
    // centre it on the origin.
    island->transform()->SetPosition({-150, 0, -150});
    // Heights before the collider joins the world, as a loaded scene has them.
    island->SetActive(false);
    island->AddComponent<TerrainCollider>()->terrainData = IslandHeights();
    island->SetActive(true);
    for (const Prop& p : IslandProps()) {
        GameObject* go = GameObject::Create("Prop");
        go->transform()->SetPosition(p.position);
        if (p.kind == ShapeKind::Box) go->AddComponent<BoxCollider>()->size = p.size;
        else if (p.kind == ShapeKind::Sphere) go->AddComponent<SphereCollider>()->radius = p.size.x * 0.5f;
        else {
            auto* c = go->AddComponent<CapsuleCollider>();
            c->radius = p.size.x * 0.4f;
            // The total height is greater than twice the radius for any positive size: x = 2 and y
            // = 1 give radius 0.8 and height 3.
            c->height = p.size.y + p.size.x;
        }
    }
    for (int i = 0; i < 200; ++i) {
        GameObject* go = GameObject::Create("Body");
        // A grid of 20 columns and 10 rows. Body 0 starts at (-40, 30, -20) and body 199 at (36,
        // 48, 16), each row 2 m higher than the one before.
        go->transform()->SetPosition({-40.0f + (i % 20) * 4.0f, 30.0f + (i / 20) * 2.0f, -20.0f + (i / 20) * 4.0f});
        if (i % 2) go->AddComponent<BoxCollider>();
        else go->AddComponent<SphereCollider>();
        go->AddComponent<Rigidbody>();
    }
    std::vector<CharacterController*> capsules;
    for (int i = 0; i < 50; ++i) {
        GameObject* go = GameObject::Create("Capsule");
        go->transform()->SetPosition({-30.0f + (i % 10) * 6.0f, 16.0f, 30.0f + (i / 10) * 6.0f});
        auto* cc = go->AddComponent<CharacterController>();
        // Raises the capsule by 1 m over the object's position, as in the world benchmark.
        cc->center = {0, 1, 0};
        capsules.push_back(cc);
    }
    PhysicsSystem& physics = PhysicsSystem::Instance();
    // Two simulated seconds run untimed, so the measured steps do not begin with the spawn.
    for (int i = 0; i < 100; ++i) physics.FixedStep(0.02f);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < capsules.size(); ++i) {
            // The heading turns by 0.02 radians a step, and each capsule is offset by one radian
            // from the last. At 0.1 m a step that asks for a circle of 5 m radius, closed after
            // about 314 steps.
            float a = frame * 0.02f + float(i);
            capsules[i]->Move({std::cos(a) * 0.1f, -0.12f, std::sin(a) * 0.1f});
        }
        physics.FixedStep(0.02f);
        // Event delivery is part of the component layer's cost, so it stays inside the timed loop.
        physics.DispatchEvents();
    }
    // Leaves no objects of this scene to the next benchmark in the process.
    FrameLoop::ResetRuntime();
}
BENCHMARK(Components_Step200Bodies50Capsules)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine::bench
