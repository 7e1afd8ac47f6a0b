// Our physics world against raw Bullet doing the same work on the same scene.
#include "IslandScene.h"

#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletDynamics/Character/btKinematicCharacterController.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace engine::bench {
namespace {

// Both sides cast the same number of rays over the same length, so the times and hit counts can be
// compared directly.
constexpr int kRays = 10000;
constexpr float kRayLength = 80.0f;

// ---------------------------------------------------------------- our side

struct OurIsland {
    PhysicsWorld world;
    std::shared_ptr<HeightfieldData> heights = IslandHeights();
    OurIsland() {
        ColliderDesc t;
        t.shape = PhysicsShape::Heightfield(heights);
        // The field's origin is its corner, so this shift centres it; the Bullet shape is centred
        // already and gets no such offset.
        t.pose.position = {-150, 0, -150};
        world.CreateCollider(t);
        for (const Prop& p : IslandProps()) {
            ColliderDesc d;
            d.pose.position = p.position;
            // Props go on layer 1, apart from the terrain; the queries below pass a mask of all
            // layers and see both.
            d.layer = 1;
            if (p.kind == ShapeKind::Box) d.shape = PhysicsShape::Box(p.size);
            else if (p.kind == ShapeKind::Sphere) d.shape = PhysicsShape::Sphere(p.size.x * 0.5f);
            else d.shape = PhysicsShape::Capsule(p.size.x * 0.4f, p.size.y + p.size.x);
            world.CreateCollider(d);
        }
    }
};

void Ours_Raycast10k(benchmark::State& state) {
    OurIsland island;
    auto rays = IslandRays(kRays);
    int hits = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter shows the hits of one set of rays, not a sum over
        // iterations.
        hits = 0;
        PhysicsRayHit hit;
        for (auto& [o, d] : rays)
            hits += island.world.Raycast(o, d, kRayLength, ~0, QueryTriggerInteraction::Ignore, &hit) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(Ours_Raycast10k)->Unit(benchmark::kMillisecond);

void Ours_OverlapSphere10k(benchmark::State& state) {
    OurIsland island;
    auto rays = IslandRays(kRays);
    // Holds at most 32 results per query. The Bullet version stops counting at the same number.
    ColliderHandle buffer[32];
    int found = 0;
    for (auto _ : state) {
        found = 0;
        // Ray origins lie 20 to 30 m up, so 15 m lower the centres are at 5 to 15 m, close enough
        // to ground and props for the 6 m sphere to find something.
        for (auto& [o, d] : rays) found += island.world.OverlapSphere(o - Vector3(0, 15, 0), 6.0f, ~0,
                                                                      QueryTriggerInteraction::Ignore, buffer, 32);
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}
BENCHMARK(Ours_OverlapSphere10k)->Unit(benchmark::kMillisecond);

void Ours_Step200Bodies50Capsules(benchmark::State& state) {
    OurIsland island;
    std::vector<BodyHandle> bodies;
    for (int i = 0; i < 200; ++i) {
        RigidbodyDesc rd;
        // The same start grid as the component benchmark: 20 columns, 10 rows, each row 2 m higher
        // and 4 m further along z.
        rd.pose.position = {-40.0f + (i % 20) * 4.0f, 30.0f + (i / 20) * 2.0f, -20.0f + (i / 20) * 4.0f};
        BodyHandle b = island.world.CreateBody(rd);
        ColliderDesc cd;
        cd.body = b;
        // Unit boxes and spheres of the same 1 m width take turns, so both shape kinds are in the
        // contacts.
        cd.shape = i % 2 ? PhysicsShape::Box({1, 1, 1}) : PhysicsShape::Sphere(0.5f);
        island.world.CreateCollider(cd);
        bodies.push_back(b);
    }
    std::vector<ColliderHandle> capsules;
    for (int i = 0; i < 50; ++i) {
        CharacterDesc d;
        d.position = {-30.0f + (i % 10) * 6.0f, 16.0f, 30.0f + (i / 10) * 6.0f};
        d.center = {0, 1, 0};
        capsules.push_back(island.world.CreateCharacter(d));
    }
    for (int i = 0; i < 100; ++i) island.world.Step(0.02f);  // settle
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < capsules.size(); ++i) {
            float a = frame * 0.02f + float(i);
            // Asks for 0.1 m sideways and 0.12 m down per step, which is 5 and 6 m/s at 0.02 s.
            // The downward part is given by hand to keep the capsules on the ground.
            island.world.MoveCharacter(capsules[i], {std::cos(a) * 0.1f, -0.12f, std::sin(a) * 0.1f});
        }
        island.world.Step(0.02f);
        island.world.ClearEvents();
    }
}
BENCHMARK(Ours_Step200Bodies50Capsules)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------- raw Bullet

struct RawIsland {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::shared_ptr<HeightfieldData> heights = IslandHeights();
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btGhostPairCallback> ghostCallback;

    RawIsland() {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet needs the exact height range: it sets the shape's bounds and also the height it
        // takes as the local centre.
        auto [lo, hi] = std::minmax_element(heights->heights.begin(), heights->heights.end());
        // The shape reads the samples in place instead of copying them, so the heights must live
        // as long as it does. The 1 makes y the up axis.
        auto* field = new btHeightfieldTerrainShape(151, 151, heights->heights.data(), *lo, *hi, 1, false);
        // Bullet's grid has a spacing of 1, so x and z are scaled by 2 to get the 2 m cells.
        field->setLocalScaling(btVector3(2, 1, 2));
        // Builds the grid of height bounds that lets ray casts skip chunks, after the scaling is
        // set.
        field->buildAccelerator();
        shapes.emplace_back(field);
        auto add = [&](btCollisionShape* s, const btVector3& at) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(s);
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
            // Static objects collide with everything except other static ones, so overlapping
            // props and terrain make no pairs.
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            // The world holds only the raw pointer; this list keeps the object alive.
            objects.push_back(std::move(o));
        };
        // Bullet centres the field between its lowest and highest sample. Placing it at that
        // middle height puts the samples back at their real heights: a range of -12 to 14 would be
        // placed at 1.
        add(field, btVector3(0, (*lo + *hi) * 0.5f, 0));
        for (const Prop& p : IslandProps()) {
            btCollisionShape* s;
            // Bullet boxes take half extents, while the prop stores full sizes.
            if (p.kind == ShapeKind::Box) s = new btBoxShape(btVector3(p.size.x, p.size.y, p.size.z) * 0.5f);
            else if (p.kind == ShapeKind::Sphere) s = new btSphereShape(p.size.x * 0.5f);
            else s = new btCapsuleShape(p.size.x * 0.4f, p.size.y + p.size.x - 2 * p.size.x * 0.4f);
            shapes.emplace_back(s);
            add(s, btVector3(p.position.x, p.position.y, p.position.z));
        }
    }
    ~RawIsland() {
        // The world must let go of the objects before the member lists free them. Going backwards
        // keeps the remaining indices valid, since a removal fills the gap with the last element.
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i) world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }
};

void Raw_Raycast10k(benchmark::State& state) {
    RawIsland island;
    auto rays = IslandRays(kRays);
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (auto& [o, d] : rays) {
            // Bullet takes end points rather than a direction and length. The direction is
            // normalised, so the segment is exactly kRayLength long.
            btVector3 from(o.x, o.y, o.z), to = from + btVector3(d.x, d.y, d.z) * kRayLength;
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            island.world.rayTest(from, to, cb);
            hits += cb.hasHit() ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(Raw_Raycast10k)->Unit(benchmark::kMillisecond);

void Raw_OverlapSphere10k(benchmark::State& state) {
    RawIsland island;
    auto rays = IslandRays(kRays);
    btSphereShape sphere(6.0f);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    // Counts objects rather than contact points. Bullet can report several points for one object,
    // so a point of the same object as the one counted last is dropped.
    struct Count : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* last = nullptr;
        int n = 0;
        btScalar addSingleResult(btManifoldPoint& p, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper* b, int, int) override {
            // A positive distance means the shapes are near but still apart, so only touching or
            // penetrating points count.
            if (p.getDistance() <= 0 && b->getCollisionObject() != last && n < 32) {
                last = b->getCollisionObject();
                ++n;
            }
            return 0;
        }
    };
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (auto& [o, d] : rays) {
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(o.x, o.y - 15, o.z)));
            // A new counter for each probe, so neither the count nor the last object carries over.
            Count cb;
            island.world.contactTest(&probe, cb);
            found += cb.n;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = found;
}
BENCHMARK(Raw_OverlapSphere10k)->Unit(benchmark::kMillisecond);

void Raw_Step200Bodies50Capsules(benchmark::State& state) {
    RawIsland island;
    island.ghostCallback = std::make_unique<btGhostPairCallback>();
    // Without this callback the ghost objects would not learn of their overlaps, and the character
    // controllers rely on those. It must be set before the ghosts join the world.
    island.broadphase.getOverlappingPairCache()->setInternalGhostPairCallback(island.ghostCallback.get());
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // Half extents again, so these are the same 1 m boxes as on our side. All bodies share the two
    // shapes.
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btSphereShape ball(0.5f);
    for (int i = 0; i < 200; ++i) {
        btCollisionShape* s = i % 2 ? static_cast<btCollisionShape*>(&box) : &ball;
        btVector3 inertia;
        // Bullet does not work out inertia by itself; with a zero vector the body would not
        // rotate.
        s->calculateLocalInertia(1, inertia);
        auto b = std::make_unique<btRigidBody>(1.0f, nullptr, s, inertia);
        b->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                         btVector3(-40.0f + (i % 20) * 4.0f, 30.0f + (i / 20) * 2.0f, -20.0f + (i / 20) * 4.0f)));
        island.world.addRigidBody(b.get());
        bodies.push_back(std::move(b));
    }
    // 1 m of cylinder and two caps of 0.5 m make a capsule 2 m tall.
    btCapsuleShape capsule(0.5f, 1.0f);
    std::vector<std::unique_ptr<btPairCachingGhostObject>> ghosts;
    std::vector<std::unique_ptr<btKinematicCharacterController>> controllers;
    for (int i = 0; i < 50; ++i) {
        auto g = std::make_unique<btPairCachingGhostObject>();
        g->setCollisionShape(&capsule);
        g->setCollisionFlags(btCollisionObject::CF_CHARACTER_OBJECT);
        // The ghost is placed by its centre, so y is 17 here: the 16 m position plus the 1 m
        // centre offset used on our side.
        g->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                         btVector3(-30.0f + (i % 10) * 6.0f, 17.0f, 30.0f + (i / 10) * 6.0f)));
        auto c = std::make_unique<btKinematicCharacterController>(g.get(), &capsule, 0.3f, btVector3(0, 1, 0));
        island.world.addCollisionObject(g.get(), btBroadphaseProxy::CharacterFilter,
                                        btBroadphaseProxy::StaticFilter | btBroadphaseProxy::DefaultFilter);
        island.world.addAction(c.get());
        ghosts.push_back(std::move(g));
        controllers.push_back(std::move(c));
    }
    // With no substeps allowed, Bullet advances by exactly the given time, so each call is one
    // step of 0.02 s, just as in our loop.
    for (int i = 0; i < 100; ++i) island.world.stepSimulation(0.02f, 0, 0.02f);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < controllers.size(); ++i) {
            float a = frame * 0.02f + float(i);
            // The direction is a displacement per step. It has no downward part, because the
            // controller applies its own gravity.
            controllers[i]->setWalkDirection(btVector3(std::cos(a) * 0.1f, 0, std::sin(a) * 0.1f));
        }
        island.world.stepSimulation(0.02f, 0, 0.02f);
    }
    // The controllers, ghosts and bodies were declared after the island and are destroyed before
    // it, so they must leave its world first. Otherwise the island's destructor would reach freed
    // objects.
    for (auto& c : controllers) island.world.removeAction(c.get());
    for (auto& g : ghosts) island.world.removeCollisionObject(g.get());
    for (auto& b : bodies) island.world.removeRigidBody(b.get());
}
BENCHMARK(Raw_Step200Bodies50Capsules)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine::bench
