// Culling groups: the renderers below a culling root are passed over together when no camera can see the
// sphere kept around the root, and what is drawn is the same as when every renderer is culled alone.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CullingGroup.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace engine;

namespace {

// A mesh renderer that counts how often its world bounds are worked out.
class CountingRenderer : public MeshRenderer {
public:
    Bounds bounds() const override {
        ++boundsTaken;
        return MeshRenderer::bounds();
    }
    mutable int boundsTaken = 0;
};

// A small rig: root → hips → spine → arm → hand, a box on each of hips, spine, arm and hand.
struct Rig {
    GameObject* root = nullptr;
    std::vector<Transform*> bones;
    std::vector<CountingRenderer*> parts;
};

class CullingGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetRuntime();
        Graphics::Shutdown();
        RegisterRenderTypes();
        RenderSystem::Install(false);
        Screen::SetResolution(800, 600, false);
        SceneRenderer::SetGroupCulling(true);
    }
    void TearDown() override {
        SceneRenderer::SetGroupCulling(true);
        RenderSystem::Uninstall();
        FrameLoop::ResetRuntime();
    }
    Camera* MakeCamera(Vector3 at = {0, 0, 0}) {
        GameObject* go = GameObject::Create("Camera");
        go->transform()->SetPosition(at);
        return go->AddComponent<Camera>();
    }
    CountingRenderer* AddPart(Transform* bone, Vector3 offset, Vector3 scale) {
        GameObject* go = GameObject::Create(bone->name() + "Mesh", bone);
        go->transform()->SetLocalPosition(offset);
        go->transform()->SetLocalScale(scale);
        go->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Get(PrimitiveType::Cube));
        return go->AddComponent<CountingRenderer>();
    }
    Rig MakeRig(const std::string& name, Vector3 at) {
        Rig rig;
        rig.root = GameObject::Create(name);
        rig.root->transform()->SetPosition(at);
        const Vector3 offsets[] = {{0, 1, 0}, {0, 0.3f, 0}, {0.3f, 0.4f, 0}, {0, -0.3f, 0}};
        const char* names[] = {"Hips", "Spine", "Arm", "Hand"};
        Transform* parent = rig.root->transform();
        for (int i = 0; i < 4; ++i) {
            GameObject* bone = GameObject::Create(names[i], parent);
            bone->transform()->SetLocalPosition(offsets[i]);
            rig.bones.push_back(bone->transform());
            rig.parts.push_back(AddPart(bone->transform(), {0, -0.1f, 0}, {0.2f, 0.3f, 0.15f}));
            parent = bone->transform();
        }
        return rig;
    }
    static void Pose(Rig& rig, std::mt19937& rng) {
        std::uniform_real_distribution<float> angle(-180, 180);
        for (Transform* b : rig.bones) b->SetLocalRotation(Quat::Euler(angle(rng), angle(rng), angle(rng)));
    }
};

float SphereRadius(const Renderer* r) { return glm::length(r->renderBounds().extents); }

// In any pose, with parts moved past their reach and scaled, the world sphere of each group holds the
// culling sphere of every part, and no part is larger than the group's largest part.
TEST_F(CullingGroupTest, GroupSphereHoldsEveryPartInAnyPose) {
    MakeCamera();
    std::vector<Rig> rigs = {MakeRig("A", {0, 0, 10}), MakeRig("B", {5, 0, -20})};
    rigs[1].root->transform()->SetLocalScale({1.5f, 0.5f, 2});
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int frame = 0; frame < 200; ++frame) {
        for (Rig& rig : rigs) {
            Pose(rig, rng);
            if (frame % 7 == 0) rig.bones[2]->SetLocalPosition(Vector3(unit(rng), unit(rng), unit(rng)) * 2.0f);
            if (frame % 11 == 0) rig.parts[3]->transform()->SetLocalScale(Vector3(1 + unit(rng), 0.5f, 1.2f));
            if (frame % 13 == 0) rig.root->transform()->Rotate(Vector3(0, 40, 10));
        }
        FrameLoop::Tick();
        for (CullingGroup* g : RenderRegistry::cullingGroups()) {
            Vector3 center;
            float radius = 0, partRadius = 0;
            ASSERT_TRUE(g->WorldSphere(center, radius, partRadius));
            for (Renderer* r : g->members) {
                const Bounds& b = r->renderBounds();
                EXPECT_LE(glm::distance(b.center, center) + SphereRadius(r), radius) << "frame " << frame;
                EXPECT_LE(SphereRadius(r), partRadius) << "frame " << frame;
            }
        }
    }
}

// Rigs all around two cameras (one with per-layer cull distances, one from above that leaves out what
// is under half a pixel), posed at random: every renderer is seen or not exactly as when culled alone,
// and the groups did save work.
TEST_F(CullingGroupTest, DrawsTheSameAsCullingEachRendererAlone) {
    Camera* follow = MakeCamera({0, 2, 0});
    std::array<float, 32> distances{};
    distances[0] = 60;
    follow->SetLayerCullDistances(distances);
    Camera* map = MakeCamera({0, 100, 0});
    map->orthographic = true;
    map->orthographicSize = 45;
    map->depth = 1;
    map->rect = Rect(0.8f, 0.8f, 0.2f, 0.2f);
    map->transform()->SetEulerAngles({90, 0, 0});
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> place(-120, 120);
    std::vector<Rig> rigs;
    for (int i = 0; i < 80; ++i) rigs.push_back(MakeRig("Rig" + std::to_string(i), {place(rng), 0, place(rng)}));
    int culled = 0, drawnParts = 0;
    for (int frame = 0; frame < 40; ++frame) {
        for (Rig& rig : rigs) Pose(rig, rng);
        follow->transform()->SetRotation(Quat::Euler(0, float(frame) * 9, 0));
        std::vector<bool> seen;
        FrameLoop::Tick();
        culled += SceneRenderer::lastCulledGroups();
        const int instances = Graphics::stats().instances;
        for (Rig& rig : rigs)
            for (auto* p : rig.parts) seen.push_back(p->isVisible());
        SceneRenderer::SetGroupCulling(false);
        FrameLoop::Tick();
        SceneRenderer::SetGroupCulling(true);
        EXPECT_EQ(Graphics::stats().instances, instances) << "frame " << frame;
        size_t i = 0;
        for (Rig& rig : rigs)
            for (auto* p : rig.parts) {
                EXPECT_EQ(p->isVisible(), seen[i++]) << rig.root->name() << "/" << p->name() << " frame " << frame;
                drawnParts += p->isVisible();
            }
    }
    EXPECT_GT(culled, 40 * 40);  // most rigs are out of both views
    EXPECT_GT(drawnParts, 40);   // and some are seen
}

// While a rig is out of sight its parts' bounds are not worked out, however its bones turn; once in
// sight they are again.
TEST_F(CullingGroupTest, AnUnseenRigsPartsAreNotRead) {
    MakeCamera();
    Rig rig = MakeRig("Rig", {0, 0, -30});
    std::mt19937 rng(3);
    FrameLoop::Tick();
    const int before = rig.parts[0]->boundsTaken;
    for (int i = 0; i < 10; ++i) {
        Pose(rig, rng);
        FrameLoop::Tick();
    }
    EXPECT_EQ(rig.parts[0]->boundsTaken, before);
    EXPECT_EQ(SceneRenderer::lastCulledGroups(), 1);
    rig.root->transform()->SetPosition({0, 0, 30});
    Pose(rig, rng);
    FrameLoop::Tick();
    EXPECT_GT(rig.parts[0]->boundsTaken, before);
    EXPECT_TRUE(rig.parts[0]->isVisible());
}

// What may change while a rig is out of sight, and whether the part named is drawn on the next frame.
// Rig A stands behind the camera, rig B in front of it.
TEST_F(CullingGroupTest, ChangesThatBringPartsIntoSightOrTakeThemOut) {
    struct Case {
        const char* name;
        std::function<CountingRenderer*(Rig& a, Rig& b)> change;  // returns the part to look at
        bool drawn;
    };
    const std::vector<Case> cases = {
        {"an arm stretched into sight",
         [](Rig& a, Rig&) {
             a.bones[2]->SetLocalPosition({0, 0, 60});
             return a.parts[3];
         },
         true},
        {"a part scaled into sight",
         [](Rig& a, Rig&) {
             a.parts[1]->transform()->SetLocalScale({1, 1, 150});
             return a.parts[1];
         },
         true},
        {"a part given a larger mesh",
         [](Rig& a, Rig&) {
             auto big = std::make_shared<Mesh>(*Primitives::Get(PrimitiveType::Cube));
             for (Vector3& v : big->vertices) v *= 2000.0f;
             big->MarkChanged();
             a.parts[0]->GetComponent<MeshFilter>()->SetSharedMesh(big);
             return a.parts[0];
         },
         true},
        {"a part's own mesh edited larger",
         [](Rig& a, Rig&) {
             auto mesh = a.parts[0]->GetComponent<MeshFilter>()->mesh();
             FrameLoop::Tick();  // the copy is measured before it grows
             for (Vector3& v : mesh->vertices) v.z *= 2000.0f;
             mesh->MarkChanged();
             return a.parts[0];
         },
         true},
        {"a part reparented into a rig in sight",
         [](Rig& a, Rig& b) {
             a.parts[2]->transform()->SetParent(b.bones[1], false);
             return a.parts[2];
         },
         true},
        {"a part reparented out of a rig in sight",
         [](Rig& a, Rig& b) {
             b.parts[2]->transform()->SetParent(a.bones[1], false);
             return b.parts[2];
         },
         false},
        {"the rig walked into sight",
         [](Rig& a, Rig&) {
             a.root->transform()->SetPosition({0, 0, 25});
             return a.parts[3];
         },
         true},
        {"the rig walked out of sight",
         [](Rig&, Rig& b) {
             b.root->transform()->SetPosition({0, 0, -60});
             return b.parts[0];
         },
         false},
        {"a bone made a culling root of its own and moved into sight",
         [](Rig& a, Rig&) {
             a.bones[2]->SetCullingRoot(true);
             a.bones[2]->SetPosition({0, 0, 20});
             return a.parts[3];
         },
         true},
        {"a part taken out of a rig whose root then goes",
         [](Rig&, Rig& b) {
             b.parts[1]->transform()->SetParent(nullptr, true);
             DestroyImmediate(b.root);
             return b.parts[1];
         },
         true},
        {"a renderer disabled",
         [](Rig&, Rig& b) {
             b.parts[1]->SetEnabled(false);
             return b.parts[1];
         },
         false},
        {"the other parts of a rig with a renderer disabled",
         [](Rig&, Rig& b) {
             b.parts[1]->SetEnabled(false);
             return b.parts[2];
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameLoop::ResetRuntime();
        MakeCamera();
        Rig a = MakeRig("A", {0, 0, -40});
        Rig b = MakeRig("B", {0, 0, 20});
        FrameLoop::Tick();
        ASSERT_FALSE(a.parts[0]->isVisible());
        ASSERT_TRUE(b.parts[0]->isVisible());
        CountingRenderer* part = c.change(a, b);
        FrameLoop::Tick();
        EXPECT_EQ(part->isVisible(), c.drawn);
        SceneRenderer::SetGroupCulling(false);
        FrameLoop::Tick();
        SceneRenderer::SetGroupCulling(true);
        EXPECT_EQ(part->isVisible(), c.drawn) << "culled alone";
    }
}

// Renderers come and go in any order (enabled, disabled, destroyed at the end of the frame, destroyed
// at once): each enabled one is listed once, in its culling root's group, and emptied groups go.
TEST_F(CullingGroupTest, RegistryListsEachEnabledRendererOnceInItsRootsGroup) {
    MakeCamera();
    std::vector<Rig> rigs;
    for (int i = 0; i < 6; ++i) rigs.push_back(MakeRig("Rig" + std::to_string(i), {float(i) * 3, 0, 20}));
    // A copy of a prefab-like object under a rig's hips: a culling root of its own.
    GameObject* crate = GameObject::Create("Crate");
    crate->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Get(PrimitiveType::Cube));
    crate->AddComponent<MeshRenderer>();
    GameObject* copy = Instantiate(crate, rigs[1].bones[0]);
    ASSERT_TRUE(copy->transform()->isCullingRoot());
    FrameLoop::Tick();
    ASSERT_NE(copy->GetComponent<MeshRenderer>()->m_cullingGroup, rigs[1].parts[0]->m_cullingGroup);
    std::mt19937 rng(11);
    // Rigs 0-3 are changed at random; rig 5 is destroyed at the end of a frame, a part of rig 4 at once.
    for (int step = 0; step < 80; ++step) {
        Rig& rig = rigs[rng() % 4];
        CountingRenderer* part = rig.parts[rng() % rig.parts.size()];
        switch (rng() % 4) {
            case 0: part->SetEnabled(!part->enabled()); break;
            case 1: part->gameObject()->SetActive(!part->gameObject()->activeSelf()); break;
            case 2: rig.bones[1]->SetParent(rigs[rng() % 4].root->transform(), true); break;
            case 3: FrameLoop::Tick(); break;
        }
        if (step == 30) Destroy(rigs[5].root);
        if (step == 40) {
            DestroyImmediate(rigs[4].parts[0]->gameObject());
            rigs[4].parts.erase(rigs[4].parts.begin());
        }
    }
    FrameLoop::Tick();
    size_t grouped = 0;
    for (CullingGroup* g : RenderRegistry::cullingGroups()) {
        EXPECT_FALSE(g->members.empty());
        for (size_t i = 0; i < g->members.size(); ++i) {
            Renderer* r = g->members[i];
            EXPECT_EQ(r->m_cullingGroup, g);
            EXPECT_EQ(r->m_groupSlot, int(i));
            EXPECT_EQ(r->transform()->cullingRoot(), g->root.get());
            EXPECT_TRUE(r->isActiveAndEnabled());
        }
        grouped += g->members.size();
    }
    const auto& all = RenderRegistry::renderers();
    EXPECT_EQ(grouped, all.size());
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->m_registrySlot, int(i));
    size_t enabled = 2;  // the crate and its copy
    for (int i = 0; i < 5; ++i)
        for (auto* p : rigs[size_t(i)].parts) enabled += p->isActiveAndEnabled();
    EXPECT_EQ(all.size(), enabled);
}

}  // namespace
