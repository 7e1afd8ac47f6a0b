// Scene rendering with the null device: culling, materials and property blocks,
// particles, trails, static batching and render textures, all without a GPU.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderEnvironment.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/StaticBatchingUtility.h"
#include "engine/render/TrailRenderer.h"
#include "engine/serialize/Instantiate.h"
#include "engine/serialize/TypeRegistry.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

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
    MeshRenderer* MakeCube(const std::string& name, Vector3 at, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition(at);
        go->SetLayer(layer);
        go->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Get(PrimitiveType::Cube));
        return go->AddComponent<MeshRenderer>();
    }
    int DrawnNow() {
        FrameLoop::Tick();
        return SceneRenderer::lastVisibleCount();
    }
};

}  // namespace

TEST_F(SceneRenderTest, CameraCullsByLayerMaskFrustumAndPerLayerDistances) {
    Camera* cam = MakeCamera();
    MeshRenderer* nearCube = MakeCube("near", {0, 0, 10}, 1);
    MeshRenderer* farCube = MakeCube("far", {0, 0, 100}, 1);
    MeshRenderer* farOn8 = MakeCube("far8", {0, 0, 120}, 8);
    MakeCube("behind", {0, 0, -10}, 0);
    EXPECT_EQ(DrawnNow(), 3);

    // The follow camera's table: 75 for layers 1..31, 150 for layer 8.
    std::array<float, 32> table{};
    for (int i = 1; i < 32; ++i) table[i] = 75;
    table[8] = 150;
    cam->SetLayerCullDistances(table);
    cam->layerCullSpherical = true;
    EXPECT_EQ(DrawnNow(), 2);
    EXPECT_TRUE(nearCube->isVisible());
    EXPECT_FALSE(farCube->isVisible());
    EXPECT_TRUE(farOn8->isVisible());

    cam->cullingMask = ~(1 << 8);
    EXPECT_EQ(DrawnNow(), 1);
    nearCube->SetEnabled(false);
    EXPECT_EQ(DrawnNow(), 0);
    EXPECT_EQ(Camera::main(), cam);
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
    EXPECT_EQ(shared->color(), Color(0.9f, 0.8f, 0.5f));
    EXPECT_EQ(a->sharedMaterial(), shared);  // still the ground's material, readable by the player
    MaterialPropertyBlock readBack;
    a->GetPropertyBlock(readBack);
    EXPECT_EQ(readBack.GetColor("_Color"), Color::red());

    b->material()->SetColorMain(Color::blue());
    EXPECT_NE(b->sharedMaterial(), shared);
    EXPECT_EQ(shared->color(), Color(0.9f, 0.8f, 0.5f));
    EXPECT_EQ(b->material(), b->sharedMaterial());  // one copy, made once
    FrameLoop::Tick();
    EXPECT_EQ(Graphics::stats().instances, 2);
}

TEST_F(SceneRenderTest, SameMeshAndLookBecomeOneInstancedDraw) {
    MakeCamera();
    for (int i = 0; i < 50; ++i) MakeCube("c" + std::to_string(i), {float(i % 10) - 5, float(i / 10) - 2, 30});
    FrameLoop::Tick();
    EXPECT_EQ(Graphics::stats().drawCalls, 1);
    EXPECT_EQ(Graphics::stats().instances, 50);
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

    EXPECT_EQ(StaticBatchingUtility::Combine(root), 1);
    EXPECT_TRUE(parts[0]->drawnElsewhere());
    EXPECT_FALSE(tinted->drawnElsewhere());  // property blocks keep their own draw
    EXPECT_EQ(StaticBatchingUtility::Combine(root), 0);  // already batched
    FrameLoop::Tick();
    EXPECT_EQ(Graphics::stats().triangles, 7 * 12);
    EXPECT_EQ(SceneRenderer::lastVisibleCount(), 7);

    parts[2]->SetEnabled(false);
    FrameLoop::Tick();
    EXPECT_FALSE(parts[0]->drawnElsewhere());
    EXPECT_EQ(Graphics::stats().triangles, 6 * 12);  // members drawn one by one, the disabled one not at all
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
    ps->Simulate(0.45f);
    EXPECT_EQ(ps->particleCount(), 4);
    ps->Simulate(0.1f);  // crosses the burst at 0.5 s
    EXPECT_EQ(ps->particleCount(), 5 + 5);
    for (int i = 0; i < 30; ++i) ps->Simulate(0.1f);  // past the duration: no more births
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    ps->maxParticles = 3;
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
        FrameLoop::Tick();
    }
    EXPECT_GE(trail->positionCount(), 3);
    EXPECT_TRUE(trail->isVisible());
    trail->SetTime(-1);
    EXPECT_EQ(trail->positionCount(), 0);
    FrameLoop::Tick();
    EXPECT_EQ(trail->positionCount(), 0);  // nothing is laid while time is negative
    trail->SetTime(0.15f);
    for (int i = 0; i < 3; ++i) {
        bullet->transform()->SetPosition({0, 0, 20.0f + i});
        FrameLoop::Tick();
    }
    EXPECT_GE(trail->positionCount(), 2);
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
    EXPECT_FLOAT_EQ(cam->aspect(), 2.0f);
    EXPECT_EQ(Camera::allCamerasCount(), 2);
}

TEST_F(SceneRenderTest, ComponentsLoadFromSceneFieldsThroughTheRegistry) {
    GameObject* go = GameObject::Create("Barrel");
    auto filter = TypeRegistry::Instance().CreateComponent("MeshFilter");
    ASSERT_TRUE(filter);
    auto* f = go->AddComponent<MeshFilter>();
    std::string error;
    ASSERT_TRUE(SetField(*f, "mesh", "Cylinder", &error)) << error;
    EXPECT_EQ(f->sharedMesh(), Primitives::Get(PrimitiveType::Cylinder));
    auto* r = go->AddComponent<MeshRenderer>();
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
    go->SetActive(false);
    auto* env = go->AddComponent<RenderEnvironment>();
    std::string error;
    ASSERT_TRUE(SetField(*env, "fog", true, &error)) << error;
    ASSERT_TRUE(SetField(*env, "fogMode", "Exponential", &error)) << error;
    ASSERT_TRUE(SetField(*env, "fogDensity", 0.02, &error)) << error;
    go->SetActive(true);
    EXPECT_TRUE(RenderSettings::fog);
    EXPECT_NEAR(RenderSettings::FogFactor(50), std::exp(-1.0f), 1e-5);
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
    EXPECT_FALSE(ReadComponentFields(*r2, nlohmann::json::parse(R"({"material": {"shader": "Glossy"}})"),
                                     SerializeContext::Plain(), error));
    EXPECT_NE(error.find("Glossy"), std::string::npos);
}
