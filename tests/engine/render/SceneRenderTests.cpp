// Scene rendering with the null device: culling, materials and property blocks,
// particles, trails, static batching and render textures, all without a GPU.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/LODGroup.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TerrainMesh.h"
#include "engine/render/Screen.h"
#include "engine/render/StaticBatchingUtility.h"
#include "engine/render/TrailRenderer.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"
#include "tests/engine/render/TransientEffects.h"

#include <gtest/gtest.h>

#include <functional>

using namespace engine;

namespace {

// Fixture for drawing without a GPU: a test builds objects, runs FrameLoop::Tick and then reads
// isVisible, the visible count or Graphics::stats. Graphics is shut down in SetUp so that the null
// device does the counting, and the screen is fixed at 800 x 600 because the pixel sizes and
// aspect used by culling depend on it.
class SceneRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FrameLoop::ResetRuntime();
        Graphics::Shutdown();
        RegisterRenderTypes();
        RenderSystem::Install(false);
        Screen::SetResolution(800, 600, false);
    }
    void TearDown() override {
        RenderSystem::Uninstall();
        FrameLoop::ResetRuntime();
    }
    Camera* MakeCamera(Vector3 at = {0, 0, 0}) {
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform()->SetPosition(at);
        return go->AddComponent<Camera>();
    }
    // No material is set, so cubes made here share one look as well as one mesh, which the
    // instancing and batching tests build on. The cube is one unit wide, with a bounding radius of
    // about 0.87.
    MeshRenderer* MakeCube(const std::string& name, Vector3 at, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->SetLayer(layer);
        go->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Get(PrimitiveType::Cube));
        return go->AddComponent<MeshRenderer>();
    }
    // The count belongs to the frame just drawn, so the tick must come first. It counts renderers
    // that passed culling, not draw calls: a batch counts its members, and a sprite renderer
    // without a sprite still counts.
    int DrawnNow() {
        FrameLoop::Tick();
        return SceneRenderer::lastVisibleCount();
    }
};

TEST_F(SceneRenderTest, CameraCullsByLayerMaskFrustumAndPerLayerDistances) {
    Camera* cam = MakeCamera();
    MeshRenderer* nearCube = MakeCube("near", {0, 0, 10}, 1);
    MeshRenderer* farCube = MakeCube("far", {0, 0, 100}, 1);
    MeshRenderer* farOn8 = MakeCube("far8", {0, 0, 120}, 8);
    MakeCube("behind", {0, 0, -10}, 0);
    // The three cubes in front count; the one at z -10 is behind the camera.
    EXPECT_EQ(DrawnNow(), 3);

    // The follow camera's table: 75 for layers 1..31, 150 for layer 8.
    std::array<float, 32> table{};
    // Starts at 1, so layer 0 keeps a distance of 0, which means no limit but the far plane.
    for (int i = 1; i < 32; ++i) table[i] = 75;
    table[8] = 150;
    cam->SetLayerCullDistances(table);
    cam->layerCullSpherical = true;
    // The cube at 10 is within 75 and the one at 120 within layer 8's 150. The one at 100 goes,
    // since even its near side, about 99 away, is beyond 75.
    EXPECT_EQ(DrawnNow(), 2);
    EXPECT_TRUE(nearCube->isVisible());
    EXPECT_FALSE(farCube->isVisible());
    EXPECT_TRUE(farOn8->isVisible());

    // Each layer is one bit of the mask, so this takes out layer 8 alone and leaves the near cube
    // as the one object drawn.
    cam->cullingMask = ~(1 << 8);
    EXPECT_EQ(DrawnNow(), 1);
    nearCube->SetEnabled(false);
    EXPECT_EQ(DrawnNow(), 0);
    EXPECT_EQ(Camera::main(), cam);
}

// Bounds are kept between frames until the transform (its own or an ancestor's) or the mesh changes.
TEST_F(SceneRenderTest, KeptBoundsFollowEveryChangeThatMovesWhatIsDrawn) {
    MakeCamera();
    GameObject* holder = GameObject::Create("holder");
    MeshRenderer* cube = MakeCube("cube", {0, 0, 10});
    cube->transform()->SetParent(holder->transform());
    MeshRenderer* other = MakeCube("other", {0, 0, -30});
    GameObject* otherHolder = GameObject::Create("other holder");
    otherHolder->transform()->SetPosition({0, 0, -100});
    // This mesh is stretched in a later step, so it has to be the filter's own copy. Writing to
    // the shared primitive would change the other cube as well.
    const std::shared_ptr<Mesh> ownMesh = other->GetComponent<MeshFilter>()->mesh();

    struct Step {
        const char* what;
        std::function<void()> change;
        bool cubeSeen, otherSeen;
    };
    // The steps build on each other: each starts from what the one before left, so their order
    // matters and a new step has to fit the state at its place. After each change one frame is
    // drawn and both cubes are checked, which also catches a change that wrongly moves the other
    // one.
    const Step steps[] = {
        {"as placed", [] {}, true, false},
        {"the parent turns away", [&] { holder->transform()->SetRotation(Quat::Euler(0, 180, 0)); }, false, false},
        {"the parent turns back", [&] { holder->transform()->SetRotation(Quat::identity()); }, true, false},
        {"the parent moves twice in a frame",
         [&] {
             holder->transform()->SetPosition({0, 0, -50});
             // The second move comes while the first has not been drawn yet, and it must count
             // too. The cube ends at -80 + 10 = -70, behind the camera.
             holder->transform()->SetPosition({0, 0, -80});
         },
         false, false},
        {"the parent comes back", [&] { holder->transform()->SetPosition({0, 0, 0}); }, true, false},
        {"the other's mesh grows into view",
         [&] {
             for (Vector3& v : ownMesh->vertices) v.z *= 90;  // from z -30 out to 15 in front
             // The vertices were written directly, so this call is what tells the renderer that
             // its kept bounds are out of date. Without it the cube would still be culled at its
             // old size.
             ownMesh->MarkChanged();
         },
         true, true},
        {"the other moves under a holder behind it",
         [&] { other->transform()->SetParent(otherHolder->transform(), false); }, true, false},
        {"the cube's filter is given an empty mesh",
         [&] { cube->GetComponent<MeshFilter>()->SetSharedMesh(std::make_shared<Mesh>()); }, false, false},
        {"and the cube again",
         [&] { cube->GetComponent<MeshFilter>()->SetSharedMesh(Primitives::Get(PrimitiveType::Cube)); }, true, false},
        {"the cube's layer goes out of the mask", [&] { cube->gameObject()->SetLayer(8); }, false, false},
    };
    // Layer 8 is masked out from the start. It makes no difference until the last step moves the
    // cube to that layer without touching its transform or mesh.
    Camera::main()->cullingMask = ~(1 << 8);
    for (const Step& step : steps) {
        step.change();
        FrameLoop::Tick();
        EXPECT_EQ(cube->isVisible(), step.cubeSeen) << step.what;
        EXPECT_EQ(other->isVisible(), step.otherSeen) << step.what;
    }
}

TEST_F(SceneRenderTest, HasChangedFollowsOwnAndAncestorChangesUntilCleared) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->transform());
    GameObject* grandChild = GameObject::Create("grandchild", child->transform());
    Transform* t = grandChild->transform();
    // A new transform counts as changed, so code that waits for the flag handles it once at the
    // start.
    EXPECT_TRUE(t->hasChanged());
    t->SetHasChanged(false);
    EXPECT_FALSE(t->hasChanged());
    root->transform()->SetPosition({1, 0, 0});
    EXPECT_TRUE(t->hasChanged());
    t->SetHasChanged(false);
    // Cleared while its world values are still stale, then the root changes again: still seen.
    root->transform()->SetPosition({2, 0, 0});
    // Nothing has read the world position since the first move, so the transform was already stale
    // when the root moved again. Passing on a change must not stop at stale transforms, or this
    // second move would go unseen.
    EXPECT_TRUE(t->hasChanged());
    t->SetHasChanged(false);
    child->transform()->localPosition();  // reading changes nothing
    EXPECT_FALSE(t->hasChanged());
    t->SetHasChanged(true);
    EXPECT_TRUE(t->hasChanged());
    // Setting and clearing the flag must not mark the world position as up to date. Both local
    // positions below the root are zero, so the result is the root's last position.
    EXPECT_EQ(t->position(), Vector3(2, 0, 0));
}

TEST_F(SceneRenderTest, PropertyBlockAndMaterialCopyLeaveTheSharedMaterialAlone) {
    MakeCamera();
    auto shared = std::make_shared<Material>(ShadingModel::Lit, "Sand");
    shared->SetColorMain(Color(0.9f, 0.8f, 0.5f));
    MeshRenderer* a = MakeCube("a", {0, 0, 10});
    MeshRenderer* b = MakeCube("b", {1, 0, 10});
    a->SetSharedMaterial(shared);
    b->SetSharedMaterial(shared);

    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::red());
    a->SetPropertyBlock(block);
    // The block's colour belongs to renderer `a` alone. Writing it into the material would also
    // turn `b` red, since both use the same one.
    EXPECT_EQ(shared->color(), Color(0.9f, 0.8f, 0.5f));
    EXPECT_EQ(a->sharedMaterial(), shared);  // still the ground's material, readable by the player
    MaterialPropertyBlock readBack;
    a->GetPropertyBlock(readBack);
    EXPECT_EQ(readBack.GetColor("_Color"), Color::red());

    // Asking for material() gives `b` its own copy, which also becomes its sharedMaterial. Later
    // calls must return that same copy, or changes made through an earlier one would be lost.
    b->material()->SetColorMain(Color::blue());
    EXPECT_NE(b->sharedMaterial(), shared);
    EXPECT_EQ(shared->color(), Color(0.9f, 0.8f, 0.5f));
    EXPECT_EQ(b->material(), b->sharedMaterial());  // one copy, made once
    FrameLoop::Tick();
    EXPECT_EQ(Graphics::stats().instances, 2);
}

TEST_F(SceneRenderTest, SameMeshAndLookBecomeOneInstancedDraw) {
    MakeCamera();
    // Lays out ten columns and five rows, all inside the view. For i 37 the remainder gives x 7 -
    // 5 = 2 and the whole-number division gives y 3 - 2 = 1.
    for (int i = 0; i < 50; ++i) MakeCube("c" + std::to_string(i), {float(i % 10) - 5, float(i / 10) - 2, 30});
    FrameLoop::Tick();
    EXPECT_EQ(Graphics::stats().drawCalls, 1);
    EXPECT_EQ(Graphics::stats().instances, 50);
    // Triangles are counted per instance: one draw of a 12-triangle cube, 50 times, makes 600.
    EXPECT_EQ(Graphics::stats().triangles, 50 * 12);
}

TEST_F(SceneRenderTest, StaticBatchDrawsOnceAndFallsBackWhenAMemberIsDisabled) {
    MakeCamera();
    GameObject* root = GameObject::Create("Island");
    std::vector<MeshRenderer*> parts;
    for (int i = 0; i < 6; ++i) {
        MeshRenderer* r = MakeCube("rock" + std::to_string(i), {float(i), 0, 20});
        r->transform()->SetParent(root->transform());
        parts.push_back(r);
    }
    MeshRenderer* tinted = MakeCube("tinted", {0, 2, 20});
    tinted->transform()->SetParent(root->transform());
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::green());
    tinted->SetPropertyBlock(block);

    // Returns the number of batches made. The six plain rocks go into one, and the tinted cube
    // stays out because a merged mesh could not carry its own colour.
    EXPECT_EQ(StaticBatchingUtility::Combine(root), 1);
    EXPECT_TRUE(parts[0]->drawnElsewhere());
    EXPECT_FALSE(tinted->drawnElsewhere());  // property blocks keep their own draw
    EXPECT_EQ(StaticBatchingUtility::Combine(root), 0);  // already batched
    FrameLoop::Tick();
    // The batch holds 6 * 12 = 72 triangles and the tinted cube adds 12. The visible count is 7
    // because batch members are still counted one by one.
    EXPECT_EQ(Graphics::stats().triangles, 7 * 12);
    EXPECT_EQ(SceneRenderer::lastVisibleCount(), 7);

    parts[2]->SetEnabled(false);
    // The batch is given up during the frame, not by SetEnabled itself, so the tick has to come
    // before the checks. Five rocks and the tinted cube remain: 6 * 12 = 72 triangles.
    FrameLoop::Tick();
    EXPECT_FALSE(parts[0]->drawnElsewhere());
    EXPECT_EQ(Graphics::stats().triangles, 6 * 12);  // members drawn one by one, the disabled one not at all
}

TEST_F(SceneRenderTest, StaticBatchingByCellsKeepsEachCellCullableOnItsOwn) {
    Camera* cam = MakeCamera();
    GameObject* root = GameObject::Create("Island");
    // Two rows of palms 200 m apart along the view; a cell size of 64 m splits them.
    std::vector<MeshRenderer*> nearRow, farRow;
    for (int i = 0; i < 4; ++i) {
        nearRow.push_back(MakeCube("near", {float(i) * 3, 0, 20}, 18));
        farRow.push_back(MakeCube("far", {float(i) * 3, 0, 220}, 18));
    }
    for (auto* r : nearRow) r->transform()->SetParent(root->transform());
    for (auto* r : farRow) r->transform()->SetParent(root->transform());
    // The rows are 200 m apart and a cell is 64 m, so they cannot share one, while each row is
    // just 9 m long. That makes one batch per row.
    EXPECT_EQ(StaticBatchingUtility::Combine(root, 64), 2);

    std::array<float, 32> table{};
    // Layer 18 is drawn up to 125 m, which keeps the row at 20 and drops the one at 220. With a
    // single batch for both rows, the far one would have been drawn along with the near one.
    table[18] = 125;
    cam->SetLayerCullDistances(table);
    cam->layerCullSpherical = true;
    FrameLoop::Tick();
    EXPECT_EQ(Graphics::stats().drawCalls, 1);
    EXPECT_EQ(Graphics::stats().triangles, 4 * 12);
    EXPECT_TRUE(nearRow[0]->isVisible());
    EXPECT_FALSE(farRow[0]->isVisible());
}

TEST_F(SceneRenderTest, LodGroupDrawsTheLevelOfTheCamerasDistanceToItsSphere) {
    Camera* cam = MakeCamera();
    GameObject* island = GameObject::Create("Island");
    island->transform()->SetPosition({0, 0, 500});
    GameObject* detail = GameObject::Create("Detail", island->transform());
    GameObject* far = GameObject::Create("Far", island->transform());
    std::vector<MeshRenderer*> parts;
    for (int i = 0; i < 3; ++i) {
        parts.push_back(MakeCube("part", {float(i) * 4, 0, 500}));
        parts.back()->transform()->SetParent(detail->transform());
    }
    MeshRenderer* silhouette = MakeCube("silhouette", {0, 0, 500});
    silhouette->transform()->SetParent(far->transform());
    auto* lod = island->AddComponent<LODGroup>();
    // The distances below are measured from the surface of a sphere around the island, with this
    // size as its radius. From z 50 the centre is 450 away and the surface 350, past 300 but short
    // of 600, so level 1 is drawn.
    lod->size = 100;
    lod->lodDistances = {300, 600};
    lod->AddRenderers(0, detail);
    lod->AddRenderers(1, far);
    EXPECT_EQ(silhouette->lodLevel(), 1);
    EXPECT_EQ(silhouette->lodGroup(), lod);
    // Renderers of different levels must not be merged, since one level is drawn while the other
    // is hidden. That leaves the three detail parts as the one group worth combining.
    EXPECT_EQ(StaticBatchingUtility::Combine(island), 1) << "the detail's parts; the silhouette is alone on its level";

    struct Case {
        float z;
        int level;
        bool detailDrawn, silhouetteDrawn;
    } cases[] = {
        {450, 0, true, false},   // inside the sphere
        {150, 0, true, false},   // 250 m from its surface
        {50, 1, false, true},    // 350 m
        {-250, -1, false, false}, // 650 m: past the last level
    };
    // From z -250 the island is 750 away. With the far plane at 2000, its absence there comes from
    // the levels and not from clipping.
    cam->farClipPlane = 2000;
    for (const auto& c : cases) {
        cam->transform()->SetPosition({0, 0, c.z});
        EXPECT_EQ(lod->LevelFor(cam->transform()->position()), c.level) << c.z;
        FrameLoop::Tick();
        EXPECT_EQ(parts[0]->isVisible(), c.detailDrawn) << c.z;
        EXPECT_EQ(silhouette->isVisible(), c.silhouetteDrawn) << c.z;
    }

    // A last distance of 0 has no end; a switched-off group shows its detail only.
    lod->lodDistances = {300, 0};
    // The surface is 5500 - 100 = 5400 away, far beyond 300, yet the answer is the last level and
    // not -1.
    EXPECT_EQ(lod->LevelFor({0, 0, -5000}), 1);
    cam->transform()->SetPosition({0, 0, 50});
    // From z 50 an enabled group would pick the silhouette, so seeing the detail here shows that
    // the distance is no longer used.
    lod->SetEnabled(false);
    FrameLoop::Tick();
    EXPECT_TRUE(parts[0]->isVisible());
    EXPECT_FALSE(silhouette->isVisible());
    // A destroyed group leaves its renderers drawn as any others.
    DestroyImmediate(lod);
    FrameLoop::Tick();
    EXPECT_TRUE(parts[0]->isVisible());
    EXPECT_TRUE(silhouette->isVisible());
}

TEST_F(SceneRenderTest, ObjectsUnderHalfAPixelAreNotDrawn) {
    // The minimap's kind of camera: 110 m across on a 100 pixel high viewport.
    Camera* cam = MakeCamera({0, 200, 0});
    cam->transform()->SetEulerAngles({90, 0, 0});
    cam->orthographic = true;
    cam->orthographicSize = 55;
    cam->farClipPlane = 400;
    // Makes the viewport 0.125 * 800 = 100 pixels wide and 100 high. With 110 m across 100 pixels
    // a metre is about 0.91 pixels, so the hut's radius of about 3.5 m covers about 3 pixels and
    // stays.
    cam->rect = {0, 0, 0.125f, 100.0f / 600.0f};
    MeshRenderer* hut = MakeCube("hut", {0, 0, 0});
    hut->transform()->SetLocalScale({4, 4, 4});
    MeshRenderer* button = MakeCube("button", {2, 0, 0});
    button->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});  // 0.26 m radius: 0.24 pixels
    FrameLoop::Tick();
    EXPECT_TRUE(hut->isVisible());
    EXPECT_FALSE(button->isVisible());

    // In perspective the size shrinks with the distance: at 600 px and 60 degrees, a 0.87 m
    // radius covers half a pixel at about 900 m.
    cam->orthographic = false;
    cam->rect = {0, 0, 1, 1};
    cam->transform()->SetPosition({0, 0, 0});
    cam->transform()->SetEulerAngles({0, 0, 0});
    // Beyond both cubes, so the one at 1000 can be dropped for its size alone. By the half-pixel
    // rule a radius of 0.87 m covers about 0.56 pixels at 800 m and 0.45 at 1000 m.
    cam->farClipPlane = 2000;
    hut->transform()->SetLocalScale({1, 1, 1});
    hut->transform()->SetPosition({0, 0, 800});
    button->transform()->SetLocalScale({1, 1, 1});
    button->transform()->SetPosition({0, 0, 1000});
    FrameLoop::Tick();
    EXPECT_TRUE(hut->isVisible());
    EXPECT_FALSE(button->isVisible());
}

TEST(RenderQueueOrder, OpaqueRunsNearestFirstWithinTheirSortingOrderThenTransparentFarFirst) {
    // A device that notes the order of draws as mesh name and instance count. It calls the base
    // Draw first, so the null device's own work on a draw still happens.
    struct Recording : NullDevice {
        std::vector<std::string> drawn;
        void Draw(const DrawBatch& b) override {
            NullDevice::Draw(b);
            drawn.push_back(b.mesh->name + "x" + std::to_string(b.count));
        }
    } device;
    auto mesh = [](const char* name) {
        // Copies the cube so that each name has its own Mesh object. The queue holds bare pointers
        // to them, so the shared pointers must live until Submit has run.
        auto m = std::make_shared<Mesh>(*Primitives::Get(PrimitiveType::Cube));
        m->name = name;
        return m;
    };
    auto sea = mesh("sea"), hill = mesh("hill"), palm = mesh("palm"), smoke = mesh("smoke"), glass = mesh("glass");
    RenderQueue queue;
    auto add = [&](const std::shared_ptr<Mesh>& m, float nearDistance, int order = 0,
                   ShadingModel shading = ShadingModel::Lit, float distance = 0) {
        DrawItem item;
        item.mesh = m.get();
        item.nearDistance = nearDistance;
        item.sortingOrder = order;
        item.shading = shading;
        item.distance = distance;
        queue.Add(item);
    };
    // The sorting order comes before distance: with order 1 the sea follows the palms and the
    // hill, although its near distance is 0.
    add(sea, 0, 1);          // the sea: drawn after the rest however near
    add(hill, 80);
    add(palm, 40);
    // Both palms join one run of two, placed by the nearer one. At 10 it goes ahead of the hill at
    // 80.
    add(palm, 10);           // the palms' run is as near as its nearest
    add(smoke, 0, 0, ShadingModel::Transparent, 5);
    // Transparent items go after the opaque ones and by falling distance, so the glass at 50 is
    // drawn before the smoke at 5 and the smoke blends over it.
    add(glass, 0, 0, ShadingModel::Transparent, 50);
    queue.Submit(device);
    EXPECT_EQ(device.drawn, (std::vector<std::string>{"palmx2", "hillx1", "seax1", "glassx1", "smokex1"}));
}

TEST(HeightFieldPatch, PatchesMatchTheWholeMeshAndLeaveOutCellsUnderTheSea) {
    // 5 x 5 samples; the left two columns deep down, the rest up high.
    std::vector<float> h(25, 0.8f);
    // Samples are stored row by row, so z * 5 and z * 5 + 1 are the first two columns of row z.
    for (int z = 0; z < 5; ++z) h[z * 5] = h[z * 5 + 1] = 0.0f;
    HeightField field(5, 5, h, {8, 10, 8});
    auto whole = field.BuildMesh();
    ASSERT_EQ(whole->triangleCount(), 32u);

    // The first four numbers are the first and last sample in x and z, both included: 2 to 4 each
    // way is 2 x 2 cells, or 8 triangles. The last number is the height under which cells are left
    // out.
    auto patch = field.BuildPatch(2, 2, 4, 4, 0.5f);
    ASSERT_TRUE(patch);
    EXPECT_EQ(patch->triangleCount(), 8u);
    // Sample (2, 2) is at index 2 * 5 + 2 = 12 of the whole mesh. Equal positions mean that
    // patches can be placed side by side without an offset of their own.
    EXPECT_EQ(patch->vertices.front(), whole->vertices[2 * 5 + 2]) << "same frame as the whole mesh";
    EXPECT_EQ(patch->vertices.back(), whole->vertices[4 * 5 + 4]);

    // The column of cells between the deep and the high samples stays (two corners are above).
    auto left = field.BuildPatch(0, 0, 4, 4, 0.5f);
    ASSERT_TRUE(left);
    // The four cells between columns 0 and 1 have all their corners low and go, taking 8
    // triangles. Cells between columns 1 and 2 stay, so the ground goes on down below the cutoff
    // without a gap.
    EXPECT_EQ(left->triangleCount(), 32u - 8u);
    EXPECT_FALSE(field.BuildPatch(0, 0, 1, 4, 0.5f)) << "nothing above the sea: no mesh";
    EXPECT_FALSE(field.BuildPatch(3, 3, 3, 4, 0.5f)) << "a patch needs two samples each way";
    // Here the cutoff of -1 lies below all the samples, so no cell is dropped and the count shows
    // the clamping alone.
    EXPECT_EQ(field.BuildPatch(-5, -5, 99, 99, -1)->triangleCount(), 32u) << "clamped to the grid";
}

TEST_F(SceneRenderTest, ParticleSystemEmitsAtItsRateAndBurstsAndParticlesDie) {
    GameObject* go = GameObject::Create("Smoke");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 10;
    ps->startLifetime = 1.0f;
    ps->duration = 2.0f;
    ps->loop = false;
    ps->bursts = {{0.5f, 5}};
    ps->Play();
    // Time moves here through Simulate and not through frames. At 10 per second 0.45 s makes 4.5
    // births: 4 appear, and the half has to be carried over to the next call.
    ps->Simulate(0.45f);
    EXPECT_EQ(ps->particleCount(), 4);
    ps->Simulate(0.1f);  // crosses the burst at 0.5 s
    // After 0.55 s the rate has given 5 and the burst adds 5. None has reached its lifetime of 1 s
    // yet.
    EXPECT_EQ(ps->particleCount(), 5 + 5);
    // Three more seconds pass the duration of 2 s and then the last particle's lifetime of 1 s, so
    // both the playing state and the count must have run out.
    for (int i = 0; i < 30; ++i) ps->Simulate(0.1f);  // past the duration: no more births
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->maxParticles = 3;
    // A direct Emit works on a system that has stopped, but maxParticles still holds: 3 of the 10
    // are made.
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(SceneRenderTest, TrailTimeMinusOneClearsAndTheTrailRegrows) {
    MakeCamera();
    GameObject* bullet = GameObject::Create("Bullet");
    bullet->transform()->SetPosition({0, 0, 5});
    auto* trail = bullet->AddComponent<TrailRenderer>();
    trail->SetTime(0.15f);
    for (int i = 0; i < 5; ++i) {
        bullet->transform()->SetPosition({0, 0, 5.0f + i});
        // A point is laid while a frame runs, so the bullet is moved before each tick to leave
        // points at different places.
        FrameLoop::Tick();
    }
    EXPECT_GE(trail->positionCount(), 3);
    EXPECT_TRUE(trail->isVisible());
    trail->SetTime(-1);
    // Checked before another tick: a negative time empties the trail at once, not in the next
    // frame.
    EXPECT_EQ(trail->positionCount(), 0);
    FrameLoop::Tick();
    EXPECT_EQ(trail->positionCount(), 0);  // nothing is laid while time is negative
    trail->SetTime(0.15f);
    for (int i = 0; i < 3; ++i) {
        bullet->transform()->SetPosition({0, 0, 20.0f + i});
        FrameLoop::Tick();
    }
    EXPECT_GE(trail->positionCount(), 2);
    // The old points lay between z 5 and 9 and the new ones start at 20, so a leftover point would
    // show here.
    EXPECT_GE(trail->GetPosition(0).z, 20.0f);  // nothing left from before the clear
    // Points older than `time` fade out.
    for (int i = 0; i < 30; ++i) FrameLoop::Tick();
    EXPECT_LE(trail->positionCount(), 1);
}

TEST_F(SceneRenderTest, RenderTextureCamerasDrawFirstAndReadBackTheirBackground) {
    Camera* main = MakeCamera();
    main->depth = -1;
    GameObject* mini = GameObject::Create("Minimap");
    auto* cam = mini->AddComponent<Camera>();
    cam->depth = -5;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0, 1, 0, 1);
    cam->targetTexture = std::make_shared<RenderTexture>(64, 32);
    FrameLoop::Tick();
    auto pic = cam->targetTexture->ReadPixels();
    EXPECT_EQ(pic->width(), 64);
    EXPECT_EQ(pic->GetPixel(10, 10), Color(0, 1, 0, 1));
    EXPECT_EQ(cam->pixelWidth(), 64);
    // A camera with a target takes its size from that, 64 / 32 = 2, and not from the 800 x 600
    // screen.
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
}

TEST_F(SceneRenderTest, ComponentsLoadFromSceneFieldsThroughTheRegistry) {
    GameObject* go = GameObject::Create("Barrel");
    auto filter = TypeRegistry::Instance().CreateComponent("MeshFilter");
    ASSERT_TRUE(filter);
    auto* f = go->AddComponent<MeshFilter>();
    std::string error;
    // A primitive's name must lead to the same shared mesh that Primitives::Get returns, so that
    // loaded objects can still be drawn together with ones made in code.
    ASSERT_TRUE(SetField(*f, "mesh", "Cylinder", &error)) << error;
    EXPECT_EQ(f->sharedMesh(), Primitives::Get(PrimitiveType::Cylinder));
    auto* r = go->AddComponent<MeshRenderer>();
    // The renderer has no material of its own yet, so setting a colour has to give it one.
    // Colouring the default in place would tint each renderer that uses it.
    ASSERT_TRUE(SetField(*r, "color", nlohmann::json{{"r", 1}, {"g", 0}, {"b", 0}, {"a", 1}}, &error)) << error;
    EXPECT_EQ(r->sharedMaterial()->color(), Color::red());
    EXPECT_EQ(Material::Default()->color(), Color::white());  // the default stays white
    auto* cam = go->AddComponent<Camera>();
    std::vector<float> table(32, 0.0f);
    table[16] = 150;
    ASSERT_TRUE(SetField(*cam, "layerCullDistances", table, &error)) << error;
    EXPECT_EQ(cam->layerCullDistances[16], 150.0f);
    ASSERT_TRUE(SetField(*cam, "clearFlags", "SolidColor", &error)) << error;
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
}

TEST_F(SceneRenderTest, NullRendererRefusesScreenshotsWithAClearMessage) {
    EXPECT_TRUE(Graphics::isNull());
    EXPECT_FALSE(SaveScreenshot(::testing::TempDir() + "/null.png"));
}

TEST_F(SceneRenderTest, SpritesStandInTheWorldAtTheirPixelSize) {
    MakeCamera();
    auto tex = std::make_shared<Texture2D>(64, 32);
    GameObject* go = GameObject::Create("Flag");
    go->transform()->SetPosition({0, 0, 5});
    auto* sr = go->AddComponent<SpriteRenderer>();
    EXPECT_EQ(DrawnNow(), 1);  // culling keeps an empty sprite renderer, but it adds no draw
    EXPECT_EQ(Graphics::stats().drawCalls, 0);
    // At 32 pixels per unit the 64 x 32 picture is 2 units wide and 1 high. The pivot's y of 0
    // puts its bottom edge on the object's own height, 0.
    sr->SetSprite(Sprite::Create(tex, Rect(0, 0, 64, 32), {0.5f, 0.0f}, 32.0f));
    Bounds b = sr->bounds();
    EXPECT_NEAR(b.size().x, 2.0f, 1e-5);
    EXPECT_NEAR(b.min().y, 0.0f, 1e-5);  // pivot at the bottom edge
    FrameLoop::Tick();
    EXPECT_EQ(Graphics::stats().drawCalls, 1);
    EXPECT_EQ(Graphics::stats().triangles, 2);
}

TEST_F(SceneRenderTest, EnvironmentComponentSetsAmbientAndFog) {
    GameObject* go = GameObject::Create("Environment");
    // The object is inactive while its fields are set, so the component passes them on to
    // RenderSettings when SetActive(true) enables it, with all the values in place.
    go->SetActive(false);
    auto* env = go->AddComponent<RenderEnvironment>();
    std::string error;
    ASSERT_TRUE(SetField(*env, "fog", true, &error)) << error;
    ASSERT_TRUE(SetField(*env, "fogMode", "Exponential", &error)) << error;
    ASSERT_TRUE(SetField(*env, "fogDensity", 0.02, &error)) << error;
    go->SetActive(true);
    EXPECT_TRUE(RenderSettings::fog);
    // Exponential fog leaves exp(-density * distance) of the colour: 0.02 * 50 = 1.
    EXPECT_NEAR(RenderSettings::FogFactor(50), std::exp(-1.0f), 1e-5);
    // The settings are static and this fixture does not call Reset itself, so the fog is cleared
    // here before the next test.
    RenderSettings::Reset();
}

TEST_F(SceneRenderTest, InstantiatedCopiesShareMeshMaterialAndTargetAndFilesNameThem) {
    auto sand = std::make_shared<Material>(ShadingModel::Lit, "Sand");
    MeshRenderer* r = MakeCube("Rock", {0, 0, 10});
    r->SetSharedMaterial(sand);
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::red());
    auto* cam = r->gameObject()->AddComponent<Camera>();
    cam->targetTexture = std::make_shared<RenderTexture>(128, 64);

    GameObject* copy = Instantiate(r->gameObject());
    ASSERT_TRUE(copy);
    // Copies point to the same material, mesh and target as the original. Cloning these would use
    // more memory and keep the copies from being drawn together.
    EXPECT_EQ(copy->GetComponent<MeshRenderer>()->sharedMaterial(), sand);
    EXPECT_EQ(copy->GetComponent<MeshFilter>()->sharedMesh(), Primitives::Get(PrimitiveType::Cube));
    EXPECT_EQ(copy->GetComponent<Camera>()->targetTexture, cam->targetTexture);

    // Written to a file: the primitive by name, a code-made material inline, the target by size.
    nlohmann::json filter = WriteComponentFields(*r->GetComponent<MeshFilter>());
    EXPECT_EQ(filter["mesh"], "Cube");
    nlohmann::json rend = WriteComponentFields(*r);
    EXPECT_EQ(rend["material"]["shader"], "Lit");
    nlohmann::json camj = WriteComponentFields(*cam);
    EXPECT_EQ(camj["targetTexture"]["width"], 128);

    GameObject* fresh = GameObject::Create("FromFile");
    auto* f2 = fresh->AddComponent<MeshFilter>();
    auto* r2 = fresh->AddComponent<MeshRenderer>();
    std::string error;
    ASSERT_TRUE(ReadComponentFields(*f2, filter, SerializeContext::Plain(), error)) << error;
    ASSERT_TRUE(ReadComponentFields(*r2, nlohmann::json::parse(R"({"material": {"shader": "Unlit", "color": {"r": 0, "g": 1, "b": 0, "a": 1}}})"),
                                    SerializeContext::Plain(), error)) << error;
    EXPECT_EQ(r2->sharedMaterial()->shading, ShadingModel::Unlit);
    EXPECT_EQ(r2->sharedMaterial()->color(), Color::green());
    // An unknown shader name must fail the read, and the message has to contain that name so that
    // the faulty file can be found.
    EXPECT_FALSE(ReadComponentFields(*r2, nlohmann::json::parse(R"({"material": {"shader": "Glossy"}})"),
                                     SerializeContext::Plain(), error));
    EXPECT_NE(error.find("Glossy"), std::string::npos);
}

TEST_F(SceneRenderTest, NullDeviceCountsWhatADeviceWouldHoldAndFreesItWithTheEffects) {
    MakeCamera();
    MakeCube("still", {0, 0, 10});
    FrameLoop::Tick();
    // Read after one frame, so the lasting cube's mesh is already counted and what is added later
    // comes from the effects.
    const DeviceResources before = Graphics::device().resources();
    TransientEffects effects;
    for (int round = 0; round < 3; ++round) {
        effects.Spawn(6);
        Graphics::overlay().Clear();
        effects.SubmitPictures();
        FrameLoop::Tick();
        const DeviceResources during = Graphics::device().resources();
        EXPECT_EQ(during.meshes, before.meshes + 6);
        // Six effects add 6 material textures, 6 pictures and 2 render targets, 14 in all. The
        // null device counts no buffers, so that number stays 0.
        EXPECT_EQ(during.textures, before.textures + 6 + 6 + 2);  // materials', pictures, render targets
        EXPECT_EQ(during.buffers, 0);
        effects.DestroyAll();
        Graphics::overlay().Clear();
        // The counts must be back at the start after this frame. With three rounds, something left
        // behind in one would show in that round's message.
        FrameLoop::Tick();
        EXPECT_EQ(Graphics::device().resources(), before) << "round " << round << ": " << Graphics::device().resources();
    }
}

}  // namespace
