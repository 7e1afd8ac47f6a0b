/*
 * Runs the physics components on live game objects in the headless frame loop and checks the
 * messages, query results and transforms that come out. A test builds its objects, often with Box,
 * steps some frames and then looks at the result. The ContactLog components of different objects
 * all write into the one list g_log, which lets a test check the order of messages between
 * objects. The runtime is reset before and after each test, so object pointers and physics handles
 * must not be kept from one to the next.
 */
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/serialize/Instantiate.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ControllerColliderHit.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/core/SceneManager.h"
#include "engine/serialize/AssetDatabase.h"
#include "engine/serialize/SceneFile.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/core/Debug.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine::test {
namespace {

// Logged also finds old lines, so a test that waits for a second touch of the same pair has to
// clear the list first.
std::vector<std::string> g_log;

// Writes every physics message its object gets as "<object>.<kind>:<other>".
class ContactLog : public Component {
public:
    void OnTriggerEnter(Collider* o) override { Add("TriggerEnter", o); }
    // Counted rather than logged: stays keep coming while the touch lasts and would flood a list
    // whose exact content some tests compare.
    void OnTriggerStay(Collider* o) override { ++stays; (void)o; }
    void OnTriggerExit(Collider* o) override { Add("TriggerExit", o); }
    void OnCollisionEnter(const Collision& c) override {
        Add("CollisionEnter", c.collider.get());
        // A copy, so that a test can look at the contact points and the velocity long after the
        // callback has returned.
        lastCollision = c;
    }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", c.collider.get()); }
    void OnControllerColliderHit(const ControllerColliderHit& h) override {
        if (h.collider) controllerHits.push_back(h.collider->gameObject()->name());
    }
    int stays = 0;
    Collision lastCollision;
    std::vector<std::string> controllerHits;

private:
    void Add(const char* what, Collider* other) {
        g_log.push_back(gameObject()->name() + "." + what + ":" + (other ? other->gameObject()->name() : "null"));
    }
};

class PhysicsComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetRuntime();
        RegisterPhysicsTypes();
        // Gravity is set again for each test, so the expected falls do not depend on what ran
        // before.
        Physics::SetGravity({0, -9.81f, 0});
        g_log.clear();
    }
    void TearDown() override { FrameLoop::ResetRuntime(); }

    // The object gets no Rigidbody, so it is a static collider until a test adds one. The log is
    // there from the start and hears the first touch.
    GameObject* Box(const std::string& name, Vector3 at, Vector3 size, bool trigger = false) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        auto* c = go->AddComponent<BoxCollider>();
        c->size = size;
        c->isTrigger = trigger;
        go->AddComponent<ContactLog>();
        return go;
    }
    bool Logged(const std::string& line) const {
        return std::find(g_log.begin(), g_log.end(), line) != g_log.end();
    }
    // One second of frames.
    void Seconds(float s) { FrameLoop::Step(int(s * 60.0f + 0.5f)); }
};

TEST_F(PhysicsComponentsTest, DynamicBodyFallsAndBothSidesHearTheContact) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 3, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* rb = ball->AddComponent<Rigidbody>();
    auto* log = ball->AddComponent<ContactLog>();
    // 120 frames. The ball's centre falls from 3 to 0.5, its radius above the ground's top at y =
    // 0, which takes about 0.7 seconds; the rest of the time lets it settle.
    Seconds(2);
    EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    EXPECT_TRUE(Logged("Ball.CollisionEnter:Ground"));
    EXPECT_TRUE(Logged("Ground.CollisionEnter:Ball"));
    EXPECT_EQ(log->lastCollision.collider->gameObject()->name(), "Ground");
    EXPECT_GT(log->lastCollision.contactCount, 0);
    EXPECT_GT(log->lastCollision.contacts[0].normal.y, 0.9f);  // the ground pushes up
    // Seen from the ball, moving down is negative. A free fall of 2.5 units ends at about 7 units
    // per second, so -3 leaves a wide margin.
    EXPECT_LT(log->lastCollision.relativeVelocity.y, -3.0f);
    // Moving the transform of a dynamic body teleports it.
    ball->transform()->SetPosition({5, 10, 0});
    // Clears what speed is left, so that only the teleport decides where the ball is two frames
    // later.
    rb->SetVelocity({0, 0, 0});
    FrameLoop::Step(2);
    EXPECT_NEAR(ball->transform()->position().x, 5.0f, 1e-3f);
    EXPECT_TRUE(Logged("Ball.CollisionExit:Ground"));
}

TEST_F(PhysicsComponentsTest, KinematicBodyThroughATriggerAndDestroyWhileInside) {
    Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* mover = Box("Mover", {-5, 0, 0}, {0.5f, 0.5f, 0.5f});
    mover->AddComponent<Rigidbody>()->isKinematic = true;
    for (int i = 0; i < 40; ++i) {
        // Moves from -5 to 4.75 in steps of 0.25. The zone reaches from -1 to 1 and the mover 0.25
        // to each side, so they overlap while x is between -1.25 and 1.25, for about nine frames,
        // and are apart again well before the loop ends.
        mover->transform()->SetPosition({-5.0f + i * 0.25f, 0, 0});
        FrameLoop::Tick();
    }
    // Both sides hear both messages, the enters before the exits.
    ASSERT_EQ(g_log.size(), 4u);
    // Which of the two objects hears a message first is left open, so each pair is sorted before
    // it is compared. Only the split into enters first and exits second is fixed.
    std::vector<std::string> enters(g_log.begin(), g_log.begin() + 2), exits(g_log.begin() + 2, g_log.end());
    std::sort(enters.begin(), enters.end());
    std::sort(exits.begin(), exits.end());
    EXPECT_EQ(enters, (std::vector<std::string>{"Mover.TriggerEnter:Zone", "Zone.TriggerEnter:Mover"}));
    EXPECT_EQ(exits, (std::vector<std::string>{"Mover.TriggerExit:Zone", "Zone.TriggerExit:Mover"}));
    EXPECT_GT(mover->GetComponent<ContactLog>()->stays, 0);
    // Back inside, then destroyed: the zone hears the exit.
    g_log.clear();
    mover->transform()->SetPosition({0, 0, 0});
    FrameLoop::Step(3);
    ASSERT_TRUE(Logged("Zone.TriggerEnter:Mover"));
    Destroy(mover);
    FrameLoop::Step(2);
    EXPECT_TRUE(Logged("Zone.TriggerExit:Mover"));
    // The destroyed object gets no exit of its own; only the one that remains is told.
    EXPECT_FALSE(Logged("Mover.TriggerExit:Zone"));
}

TEST_F(PhysicsComponentsTest, DisablingATouchingColliderSendsExitAtOnce) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* visitor = Box("Visitor", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    visitor->AddComponent<Rigidbody>()->isKinematic = true;
    FrameLoop::Step(3);
    ASSERT_TRUE(Logged("Zone.TriggerEnter:Visitor"));
    g_log.clear();
    visitor->GetComponent<BoxCollider>()->SetEnabled(false);
    // No frame is stepped between SetEnabled and this check: the exit is sent from within the
    // call. The list holds a single line because the object whose collider was switched off is not
    // told.
    EXPECT_EQ(g_log, std::vector<std::string>{"Zone.TriggerExit:Visitor"});
    g_log.clear();
    visitor->GetComponent<BoxCollider>()->SetEnabled(true);
    // Unlike the exit, the new enter is looked for only after frames have run.
    FrameLoop::Step(3);
    EXPECT_TRUE(Logged("Zone.TriggerEnter:Visitor"));
    // Deactivating the zone's object: the visitor hears it leave.
    g_log.clear();
    zone->SetActive(false);
    // The same rule seen from the other side: the deactivated zone hears nothing, the visitor
    // hears the exit at once.
    EXPECT_EQ(g_log, std::vector<std::string>{"Visitor.TriggerExit:Zone"});
}

TEST_F(PhysicsComponentsTest, ChildCollidersCompoundOntoTheNearestParentBody) {
    Box("Zone", {0, 0, 3}, {1, 1, 1}, true);
    GameObject* boat = GameObject::Create("Boat");
    auto* rb = boat->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    boat->AddComponent<ContactLog>();
    GameObject* bow = GameObject::Create("Bow", boat->transform());
    bow->transform()->SetLocalPosition({0, 0, 3});
    auto* bowCollider = bow->AddComponent<BoxCollider>();
    GameObject* hull = GameObject::Create("Hull", boat->transform());
    auto* hullCollider = hull->AddComponent<CapsuleCollider>();
    // Both links are checked before any frame has run: a collider finds the nearest Rigidbody
    // above it as soon as it is added.
    EXPECT_EQ(bowCollider->attachedRigidbody(), rb);
    EXPECT_EQ(hullCollider->attachedRigidbody(), rb);
    FrameLoop::Step(3);
    EXPECT_TRUE(Logged("Boat.TriggerEnter:Zone"));  // the body's object hears its child's touch
    // The zone is told about the collider that touched it, Bow, and not about Boat, which owns the
    // body. The hull belongs to the same body but stays clear of the zone, so it causes no
    // message.
    EXPECT_TRUE(Logged("Zone.TriggerEnter:Bow"));
    EXPECT_FALSE(Logged("Zone.TriggerEnter:Hull"));
    // The body moves the children with it.
    boat->transform()->SetPosition({0, 0, 10});
    FrameLoop::Step(3);
    EXPECT_TRUE(Logged("Zone.TriggerExit:Bow"));
    RaycastHit hit;
    // The bow is now at z = 10 + 3 = 13 and is the first thing on the ray coming from z = 20,
    // ahead of the hull at 10 and the zone at 3.
    ASSERT_TRUE(Physics::Raycast({0, 0, 20}, {0, 0, -1}, hit, 100));
    EXPECT_EQ(hit.collider.get(), bowCollider);
    EXPECT_EQ(hit.rigidbody(), rb);
    // With a body present, the hit's transform is that of the body's object and not of the
    // collider's. Code that wants the part that was hit has to go through hit.collider.
    EXPECT_EQ(hit.transform(), boat->transform());
    // Without the body the children become static colliders where they are.
    Destroy(rb);
    // The frame lets the destruction take effect before the colliders are looked at again.
    FrameLoop::Step(1);
    EXPECT_EQ(bowCollider->attachedRigidbody(), nullptr);
    ASSERT_TRUE(Physics::Raycast({0, 0, 20}, {0, 0, -1}, hit, 100));
    EXPECT_EQ(hit.collider.get(), bowCollider);
    // The bow stays at z = 13 and its default box reaches 0.5 to each side, so the near face is at
    // 13.5.
    EXPECT_NEAR(hit.point.z, 13.5f, 1e-3f);
}

TEST_F(PhysicsComponentsTest, QueriesReturnColliders) {
    // Eight columns along x and five rows along z: Crate0 is at the origin, Crate7 at x = 7 and
    // Crate8 starts the second row.
    for (int i = 0; i < 40; ++i) Box("Crate" + std::to_string(i), {float(i % 8), 0, float(i / 8)}, {0.5f, 0.5f, 0.5f});
    // No frame runs in this test, so the boxes are brought into the physics world by hand before
    // the first query.
    Physics::SyncTransforms();
    Collider* buffer[32];
    // All 40 boxes lie within the radius of 20, but the buffer holds 32: the call fills it, drops
    // the rest and returns the number written.
    int n = Physics::OverlapSphereNonAlloc({3.5f, 0, 2}, 20, buffer, 32);
    EXPECT_EQ(n, 32);
    // rfind with start position 0 can match only at the beginning, so this tests for the prefix.
    for (int i = 0; i < n; ++i) EXPECT_EQ(buffer[i]->gameObject()->name().rfind("Crate", 0), 0u);
    EXPECT_EQ(Physics::OverlapSphere({3.5f, 0, 2}, 20).size(), 40u);
    // A local type on purpose: the ray overload takes anything that has an origin and a direction.
    struct Ray {
        Vector3 origin, direction;
    };
    RaycastHit first;
    ASSERT_TRUE(Physics::Raycast(Ray{{-5, 0, 0}, {1, 0, 0}}, first, 100));
    EXPECT_EQ(first.collider->gameObject()->name(), "Crate0");
    auto hits = Physics::RaycastAll({-5, 0, 0}, {1, 0, 0}, 100);
    // The ray runs along the row z = 0 only, hence 8 hits and not 40. They come sorted by
    // distance, nearest first.
    ASSERT_EQ(hits.size(), 8u);
    EXPECT_EQ(hits[0].collider->gameObject()->name(), "Crate0");
    RaycastHit few[3];
    // With room for 3 of the 8 hits the nearest three are kept, so the last entry is Crate2.
    EXPECT_EQ(Physics::RaycastNonAlloc({-5, 0, 0}, {1, 0, 0}, few, 3, 100), 3);
    EXPECT_EQ(few[2].collider->gameObject()->name(), "Crate2");
    // Layer changes are picked up at the next sync.
    GameObject::Find("Crate0")->SetLayer(8);
    Physics::SyncTransforms();
    RaycastHit hit;
    // The mask has every bit set except bit 8, so the ray passes through Crate0 and stops at the
    // next box.
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit, 100, ~(1 << 8)));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Crate1");
}

TEST_F(PhysicsComponentsTest, CharacterControllerMovesTheTransformAndReportsHits) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Box("Wall", {0, 1, 3}, {10, 2, 1});
    GameObject* player = GameObject::Create("Player");
    auto* cc = player->AddComponent<CharacterController>();
    cc->center = {0, 1, 0};
    auto* log = player->AddComponent<ContactLog>();
    // No frame is stepped: Move changes the transform within the call. The 60 moves ask for 6
    // units forward, but the wall's face is at 2.5, so the player stops at 2.5 less the radius 0.5
    // and the skin 0.08, which is 1.92.
    for (int i = 0; i < 60; ++i) cc->Move(Vector3(0, -0.2f, 0.1f));
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_TRUE(cc->collisionFlags() & CollisionFlags::Sides);
    EXPECT_NEAR(player->transform()->position().z, 2.5f - 0.5f - 0.08f, 0.03f);
    EXPECT_NE(std::find(log->controllerHits.begin(), log->controllerHits.end(), "Wall"), log->controllerHits.end());
    // Switched off it leaves the world; Move does nothing.
    cc->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, 4.8f));
    Vector3 p = player->transform()->position();
    cc->Move({1, 0, 0});
    EXPECT_EQ(player->transform()->position(), p);
    cc->SetEnabled(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, {0, 0, 1}, hit, 10));
    // The controller is itself the collider that queries report; no separate capsule component is
    // needed.
    EXPECT_EQ(hit.collider.get(), cc);
}

TEST_F(PhysicsComponentsTest, CharacterRidesAKinematicDeckMovedByItsTransform) {
    Physics::SetGravity({0, -9.81f, 0});
    GameObject* boat = Box("Boat", {0, -0.25f, 0}, {6, 0.5f, 6});
    boat->AddComponent<Rigidbody>()->isKinematic = true;
    GameObject* player = GameObject::Create("Player");
    auto* cc = player->AddComponent<CharacterController>();
    cc->center = {0, 1, 0};
    // The player's controller moves it every fixed step; the boat sails at 2 units per second.
    struct Driver : Component {
        CharacterController* cc = nullptr;
        // The downward part presses the player onto the deck at each fixed step. There is no
        // sideways part, so whatever it moves along z comes from the boat.
        void FixedUpdate() override { cc->Move({0, -0.12f, 0}); }
    };
    player->AddComponent<Driver>()->cc = cc;
    struct Sail : Component {
        void Update() override { transform()->Translate({0, 0, -2.0f * Time::deltaTime()}, Space::World); }
    };
    boat->AddComponent<Sail>();
    Seconds(2);
    EXPECT_TRUE(cc->isGrounded());
    // The boat moves in Update and the player in FixedUpdate, so the player may lag by a small
    // part of the way. After two seconds the boat is near z = -4, and the limit of -3.5 below
    // shows that the player really went along.
    EXPECT_NEAR(player->transform()->position().z, boat->transform()->position().z, 0.1f);
    EXPECT_LT(player->transform()->position().z, -3.5f);
}

TEST_F(PhysicsComponentsTest, BodySettingsAreFieldsReadEachStep) {
    GameObject* box = GameObject::Create("Crate");
    box->transform()->SetPosition({0, 10, 0});
    box->AddComponent<BoxCollider>();
    auto* rb = box->AddComponent<Rigidbody>();
    // Half a second of free fall is about 1.2 units, from 10 to roughly 8.8.
    Seconds(0.5f);
    const float afterFall = box->transform()->position().y;
    EXPECT_LT(afterFall, 9.0f);
    // Frozen (the boat does this to the player): it stops where it is.
    rb->constraints = RigidbodyConstraints::FreezeAll;
    // The constraint is a plain field and nothing is called after setting it; the next step reads
    // it. By now the box falls at almost 5 units per second, so without the freeze it would drop
    // over 3 more units.
    Seconds(0.5f);
    EXPECT_NEAR(box->transform()->position().y, afterFall, 0.1f);
    // Kinematic: it follows its transform and gravity no longer pulls.
    rb->constraints = RigidbodyConstraints::None;
    rb->isKinematic = true;
    box->transform()->SetPosition({3, 20, 0});
    Seconds(0.5f);
    EXPECT_NEAR(box->transform()->position().y, 20.0f, 1e-3f);
    EXPECT_NEAR(rb->position().x, 3.0f, 1e-3f);
    // Dynamic again with a push: the velocity is taken at once.
    rb->isKinematic = false;
    // The velocity can be read back before any frame runs, although isKinematic was changed just
    // before it.
    rb->SetVelocity({0, 5, 0});
    EXPECT_NEAR(rb->velocity().y, 5.0f, 1e-3f);
    rb->MovePosition({-3, 20, 0});
    FrameLoop::Step(2);
    // Only x is compared, as the upward push and gravity go on changing y.
    EXPECT_NEAR(box->transform()->position().x, -3.0f, 1e-3f);
}

TEST_F(PhysicsComponentsTest, PhysicMaterialAssetsNameTheGround) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "saltmarrow-physics-materials";
    fs::create_directories(root / "Materials");
    std::ofstream(root / "Materials/Sand.physicMaterial.json") << R"({"dynamicFriction": 0.9, "bounciness": 0.1})";
    std::ofstream(root / "Materials/Broken.physicMaterial.json") << "{ not json";
    AssetDatabase::SetRoot(root.string());
    // Has to exist before the broken and the missing material are asked for, or their warnings
    // would not be in it.
    LogCapture log(LogLevel::Warning);
    GameObject* ground = Box("Ground", {0, -0.5f, 0}, {10, 1, 10});
    auto* c = ground->GetComponent<BoxCollider>();
    // The path is relative to the asset root and leaves out the .physicMaterial.json ending; the
    // material's name is the last part of the path.
    c->SetSharedMaterialPath("Materials/Sand");
    ASSERT_NE(c->sharedMaterial, nullptr);
    EXPECT_EQ(c->sharedMaterial->name, "Sand");
    EXPECT_FLOAT_EQ(c->sharedMaterial->dynamicFriction, 0.9f);
    // The ground probe finds the material under a point.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, hit, 5));
    EXPECT_EQ(static_cast<Collider*>(hit.collider.get())->sharedMaterial->name, "Sand");
    c->SetSharedMaterialPath("Materials/Broken");
    ASSERT_NE(c->sharedMaterial, nullptr);  // defaults, with a warning
    // A file that cannot be parsed still gives a material, with the default friction of 0.6, while
    // a file that is not there gives null. Callers have to be ready for the null.
    EXPECT_FLOAT_EQ(c->sharedMaterial->dynamicFriction, 0.6f);
    c->SetSharedMaterialPath("Materials/Missing");
    EXPECT_EQ(c->sharedMaterial, nullptr);
    EXPECT_TRUE(log.Contains("broken"));
    EXPECT_TRUE(log.Contains("not found"));
    AssetDatabase::SetRoot(SALTMARROW_SOURCE_DIR "/assets");
    fs::remove_all(root);
}

TEST_F(PhysicsComponentsTest, CopiesOfAnObjectCollideLikeTheOriginal) {
    GameObject* rock = GameObject::Create("Rock");
    auto* mesh = rock->AddComponent<MeshCollider>();
    auto tri = std::make_shared<TriangleMeshData>();
    tri->vertices = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
    // In the order 0, 2, 1 the cross product of the edges points along +Y, so the triangle faces
    // the rays that come from above.
    tri->indices = {0, 2, 1};
    mesh->sharedMesh = tri;
    GameObject* zone = GameObject::Create("Zone", rock->transform());
    auto* box = zone->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    GameObject* copy = Instantiate(rock, Vector3(10, 0, 0), Quat::identity());
    Physics::SyncTransforms();
    auto* copiedMesh = copy->GetComponent<MeshCollider>();
    ASSERT_NE(copiedMesh, nullptr);
    EXPECT_EQ(copiedMesh->sharedMesh, tri);  // shared, not duplicated
    RaycastHit hit;
    // The triangle lies at y = 0 inside the child's trigger box, whose top is at y = 1. With
    // triggers ignored the ray goes on to the mesh; with Collide it stops at the box first.
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit, 10, ~0, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider.get(), copiedMesh);
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit, 10, ~0, QueryTriggerInteraction::Collide));
    EXPECT_TRUE(hit.collider->isTrigger);
    // The child box that was hit must hang below the copy: a copy whose child still belonged to
    // the original would fail here.
    EXPECT_EQ(hit.collider->gameObject()->transform()->parent(), copy->transform());
}

TEST_F(PhysicsComponentsTest, FieldsAreRegisteredForFilesAndAutomation) {
    TypeRegistry& r = TypeRegistry::Instance();
    struct Expect {
        const char* type;
        const char* field;
    };
    // The names are looked up as text, so renaming a registered field breaks whatever refers to it
    // by name. A registered field need not be a plain member: velocity and isGrounded are read
    // through methods in C++.
    const Expect cases[] = {{"Rigidbody", "isKinematic"},        {"Rigidbody", "constraints"},
                            {"Rigidbody", "velocity"},           {"BoxCollider", "size"},
                            {"BoxCollider", "isTrigger"},        {"SphereCollider", "radius"},
                            {"CapsuleCollider", "direction"},    {"CharacterController", "stepOffset"},
                            {"CharacterController", "isGrounded"}, {"TerrainCollider", "sharedMaterial"}};
    for (const Expect& e : cases) {
        const TypeInfo* t = r.Find(e.type);
        ASSERT_NE(t, nullptr) << e.type;
        bool found = false;
        for (const auto& f : t->fields) found |= f.name == e.field;
        EXPECT_TRUE(found) << e.type << "." << e.field;
    }
}

TEST_F(PhysicsComponentsTest, VelocitiesFromASceneFileReachTheBody) {
    nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
        {"name": "Gull", "position": [0, 50, 0],
         "components": [{"type": "SphereCollider"},
                        {"type": "Rigidbody", "fields": {"useGravity": false, "velocity": [3, 0, 0],
                                                         "angularVelocity": [0, 2, 0]}}]}]})");
    auto roots = SceneFile::Build(doc, SceneManager::GetActiveScene(), nullptr, "velocity test");
    ASSERT_EQ(roots.size(), 1u);
    FrameLoop::Step(60);  // one second
    // With gravity off nothing but the starting velocity moves the body: 3 units per second for 60
    // frames brings x to about 3. A velocity lost between loading and the body's creation would
    // leave it at 0.
    EXPECT_NEAR(roots[0]->transform()->position().x, 3.0f, 0.3f);
    EXPECT_NEAR(roots[0]->GetComponent<Rigidbody>()->angularVelocity().y, 2.0f, 0.2f);
}

// A pooled projectile is switched off and on many times a second: its body and
// collider are parked, not remade, and come back at the new pose, at rest, still
// colliding. Three ways to switch it off: the object, the body alone, the collider alone.
TEST_F(PhysicsComponentsTest, ABodySwitchedOffAndOnIsParkedAndComesBackAtRestWhereItNowIs) {
    enum class Off { Object, Body, Collider };
    for (Off off : {Off::Object, Off::Body, Off::Collider}) {
        SCOPED_TRACE(int(off));
        // Each round starts from an empty runtime, so the handles and counts taken below belong to
        // this round's ball.
        FrameLoop::ResetRuntime();
        g_log.clear();
        Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
        GameObject* ball = GameObject::Create("Ball");
        ball->transform()->SetPosition({0, 3, 0});
        auto* collider = ball->AddComponent<SphereCollider>();
        collider->radius = 0.5f;
        auto* rb = ball->AddComponent<Rigidbody>();
        ball->AddComponent<ContactLog>();
        Seconds(1.5f);
        ASSERT_TRUE(Logged("Ground.CollisionEnter:Ball"));
        // Taken after landing and compared once the ball is back on: equal handles and counts show
        // that the same entries were kept in the world.
        const BodyHandle body = rb->physicsHandle();
        const ColliderHandle shape = collider->physicsHandle();
        PhysicsWorld& world = PhysicsSystem::Instance().world();
        const int bodies = world.bodyCount(), colliders = world.colliderCount();

        g_log.clear();
        switch (off) {
        case Off::Object: ball->SetActive(false); break;
        case Off::Body: rb->SetEnabled(false); break;
        case Off::Collider: collider->SetEnabled(false); break;
        }
        FrameLoop::Step(1);
        // Its touch with the ground ends; nothing is made or lost in the world.
        EXPECT_TRUE(Logged("Ground.CollisionExit:Ball"));
        EXPECT_EQ(world.bodyCount(), bodies);
        EXPECT_EQ(world.colliderCount(), colliders);
        RaycastHit hit;
        // With only the body off, the collider may still be found, so that round is left out. In
        // the other two the ray may hit the ground below, and only a hit on the ball's own
        // collider counts as a failure.
        if (off != Off::Body) {
            EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 20, 1 << ball->layer()) &&
                         hit.collider.get() == collider);
        }

        // Placed elsewhere, turned and pushed while off: none of it carries over but the place.
        ball->transform()->SetPositionAndRotation({6, 4, 0}, Quat::Euler(0, 90, 0));
        rb->SetVelocity({0, 0, 0});
        switch (off) {
        case Off::Object: ball->SetActive(true); break;
        case Off::Body: rb->SetEnabled(true); break;
        case Off::Collider: collider->SetEnabled(true); break;
        }
        EXPECT_EQ(rb->physicsHandle(), body) << "the same body, not a new one";
        EXPECT_EQ(collider->physicsHandle(), shape);
        EXPECT_EQ(collider->attachedRigidbody(), rb);
        EXPECT_EQ(world.bodyCount(), bodies);
        EXPECT_EQ(world.colliderCount(), colliders);
        // (A body that stayed on follows its moved transform at the next step.)
        ASSERT_TRUE(Physics::Raycast({rb->position().x, 10, 0}, {0, -1, 0}, hit, 20));
        // No frame has run since the switch. The ray above starts over rb's own x, which is 6 in
        // the Object and Body rounds; in the Collider round the body has not yet taken the new
        // transform.
        EXPECT_EQ(hit.collider.get(), collider) << "seen by queries at once";
        if (off != Off::Collider) {
            EXPECT_NEAR(rb->position().x, 6.0f, 1e-4f);
            EXPECT_NEAR(rb->position().y, 4.0f, 1e-4f);
            EXPECT_EQ(rb->velocity(), Vector3(0.0f));
            EXPECT_EQ(rb->angularVelocity(), Vector3(0.0f));
        }
        // It falls from there and lands again.
        g_log.clear();
        // 90 frames: the fall from 4 to 0.5 takes about 0.85 seconds, so the ball has landed and
        // settled by then.
        Seconds(1.5f);
        EXPECT_TRUE(Logged("Ground.CollisionEnter:Ball"));
        EXPECT_NEAR(ball->transform()->position().x, 6.0f, 0.05f);
        EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.05f);
    }
}

TEST_F(PhysicsComponentsTest, AParkedBodyTakesTheVelocityGivenWhileOffAndDiesWithItsObject) {
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition({0, 50, 0});
    ball->AddComponent<SphereCollider>();
    auto* rb = ball->AddComponent<Rigidbody>();
    rb->useGravity = false;
    // One frame before the counts are taken, so that they include the ball's body and collider.
    FrameLoop::Step(1);
    PhysicsWorld& world = PhysicsSystem::Instance().world();
    const int bodies = world.bodyCount(), colliders = world.colliderCount();
    ball->SetActive(false);
    // The velocity is kept while the body is parked and takes effect on waking: 60 frames at 3
    // units per second bring x to about 3. No gravity or ground interferes.
    rb->SetVelocity({3, 0, 0});  // as a copy's fields are set before it wakes
    EXPECT_EQ(rb->velocity(), Vector3(3, 0, 0));
    ball->SetActive(true);
    FrameLoop::Step(60);
    EXPECT_NEAR(ball->transform()->position().x, 3.0f, 0.3f);
    // Destroyed while parked: its world entries go with it.
    ball->SetActive(false);
    Destroy(ball);
    FrameLoop::Step(1);
    // The counts were taken with the ball present, and parking does not change them, so exactly
    // one body and one collider must be gone.
    EXPECT_EQ(world.bodyCount(), bodies - 1);
    EXPECT_EQ(world.colliderCount(), colliders - 1);
}

}  // namespace
}  // namespace engine::test
