// Frame cost of a demo-like world: terrain, sea, 2,000 primitives with a few
// materials, particles, a trail, a minimap camera into a render texture and a
// HUD-sized overlay, at 1280 x 720 through the offscreen (EGL) driver — Mesa's
// software rasteriser when there is no GPU. Per-stage times are reported as
// counters (milliseconds); "fps" is frames per second of the whole tick.
#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TerrainMesh.h"
#include "engine/render/TrailRenderer.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>

using namespace engine;

namespace {

// The terrain and the sea are put on this layer, and the minimap's culling mask is built from it
// as 1 << 4 = 16, so both uses have to change together.
constexpr int kGroundLayer = 4;

// Tries to open the window once per process and remembers the outcome, so a second benchmark
// reuses the running context, and a failed start makes each later GL benchmark skip without
// another attempt.
bool StartGL() {
    static int state = 0;  // 0 untried, 1 ok, 2 failed
    if (state == 0) {
        // Only the figures on the console: the start-up line naming the renderer is info.
        Debug::SetConsoleLevel(LogLevel::Warning);
        // The final 0 keeps a value already set in the environment, so another video driver can be
        // chosen from outside. It has to be set before Initialize.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        GraphicsSettings s;
        s.backend = GraphicsBackend::OpenGL;
        s.window.width = 1280;
        s.window.height = 720;
        // With vsync on, a fast frame could wait for the display and the figures would show the
        // refresh rate rather than the cost.
        s.window.vsync = false;
        state = Graphics::Initialize(s) ? 1 : 2;
    }
    return state == 1;
}

std::shared_ptr<Material> Mat(ShadingModel m, Color c) {
    auto mat = std::make_shared<Material>(m);
    mat->SetColorMain(c);
    return mat;
}

GameObject* Object(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, Vector3 at,
                   Vector3 scale = Vector3(1)) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(at);
    go->transform()->SetLocalScale(scale);
    go->AddComponent<MeshFilter>()->SetSharedMesh(std::move(mesh));
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(std::move(mat));
    return go;
}

// Discards the previous world first, so each benchmark builds the same scene whatever ran before
// it. With primitives = 0 the terrain, sea, smoke, trail and both cameras remain, which gives the
// base cost to compare the props against.
void BuildDemoWorld(int primitives) {
    FrameLoop::ResetRuntime();
    RegisterRenderTypes();
    RenderSystem::Install(true);
    // A fixed seed gives the props the same places and sizes in each run, so results can be
    // compared. Another random draw added before the prop loop would move them all.
    Random::InitState(7);
    RenderSettings::Reset();
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 60;
    RenderSettings::fogEndDistance = 260;
    RenderSettings::fogColor = Color(0.62f, 0.78f, 0.88f);

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::Euler(50, -30, 0));
    sun->AddComponent<Light>();
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->transform()->SetPosition({0, 18, -40});
    camGo->transform()->SetRotation(Quat::Euler(18, 0, 0));
    auto* cam = camGo->AddComponent<Camera>();
    cam->farClipPlane = 400;
    // Matching the fog colour lets distant ground fade into the background. The fog's end distance
    // of 260 also lies well inside the far plane at 400.
    cam->backgroundColor = RenderSettings::fogColor;

    // Terrain and sea.
    const int res = 129;
    std::vector<float> h(size_t(res) * res);
    for (int z = 0; z < res; ++z)
        for (int x = 0; x < res; ++x) {
            // Maps grid indices 0..128 to -1..1 with the centre at 64, which is why the grid has
            // an odd 129 points per side.
            float dx = (x - 64) / 64.0f, dz = (z - 64) / 64.0f;
            // A round hill falling to 0 at distance 1 from the centre, multiplied by a ripple
            // between 0.6 and 1.0. At x = 0, z = 64 the distance is 1 and the height 0; at a
            // corner it is about 1.41, and the clamp turns the negative -0.41 into 0. Heights
            // therefore stay within 0..1.
            h[size_t(z) * res + x] = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dz * dz)) *
                                     (0.8f + 0.2f * std::sin(x * 0.3f) * std::cos(z * 0.25f));
        }
    HeightField field(res, res, h, {200, 14, 200});
    auto terrain = Object("Terrain", field.BuildMesh([](float t) {
        // Sand colour below 0.1, then green whose red part rises with t, from 0.37 at t = 0.1 to
        // 0.55 at t = 1.
        return t < 0.1f ? Color(0.93f, 0.84f, 0.6f) : Color(0.35f + 0.2f * t, 0.6f, 0.3f);
    }), Mat(ShadingModel::Lit, Color::white()), {-100, -3, 80});
    terrain->SetLayer(kGroundLayer);
    GameObject* sea = Object("Sea", Primitives::Get(PrimitiveType::Plane), Mat(ShadingModel::Transparent, Color(0.1f, 0.45f, 0.7f, 0.8f)),
           {0, 0, 40}, {60, 1, 60});
    sea->SetLayer(kGroundLayer);

    const PrimitiveType kinds[] = {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Cylinder,
                                   PrimitiveType::Cone, PrimitiveType::Capsule};
    // Made once and shared by the props; a material created per prop would leave the batcher
    // nothing to group by.
    std::shared_ptr<Material> mats[] = {Mat(ShadingModel::Lit, Color(0.55f, 0.35f, 0.2f)),
                                        Mat(ShadingModel::Lit, Color(0.8f, 0.15f, 0.1f)),
                                        Mat(ShadingModel::Lit, Color(0.9f, 0.9f, 0.85f)),
                                        Mat(ShadingModel::Lit, Color(0.2f, 0.5f, 0.2f))};
    // Five shapes against four materials repeat only after 20 props, so each pairing occurs, and
    // 2,000 props hold 100 of each. Prop 7, for example, is a cylinder (7 % 5 = 2) in the fourth
    // material (7 % 4 = 3).
    for (int i = 0; i < primitives; ++i) {
        // Braces evaluate the three draws from left to right, so the seed leads to the same x, y
        // and z with any compiler. Constructor parentheses would not promise that order.
        Vector3 at{Random::Range(-60.0f, 60.0f), Random::Range(0.5f, 6.0f), Random::Range(-10.0f, 90.0f)};
        Object("Prop", Primitives::Get(kinds[i % 5]), mats[i % 4], at, Vector3(Random::Range(0.5f, 2.0f)));
    }
    for (int i = 0; i < 2; ++i) {
        GameObject* fx = GameObject::Create("Smoke");
        fx->transform()->SetPosition({-10.0f + 20 * i, 2, 20});
        fx->transform()->SetRotation(Quat::Euler(-90, 0, 0));
        auto* ps = fx->AddComponent<ParticleSystem>();
        ps->rateOverTime = 60;
        ps->startColor = Color(0.5f, 0.5f, 0.5f, 0.8f);
    }
    // Left where it is created; BM_DemoFrame finds it by name and moves it each frame so that the
    // trail has a path to draw.
    GameObject* boat = GameObject::Create("Wake");
    boat->AddComponent<TrailRenderer>()->SetTime(2.0f);

    GameObject* mini = GameObject::Create("Minimap");
    mini->transform()->SetPosition({0, 200, 30});
    mini->transform()->SetRotation(Quat::Euler(90, 0, 0));
    auto* miniCam = mini->AddComponent<Camera>();
    miniCam->orthographic = true;
    miniCam->orthographicSize = 100;
    miniCam->farClipPlane = 400;
    miniCam->targetTexture = std::make_shared<RenderTexture>(256, 256);
    miniCam->depth = -1;
    miniCam->cullingMask = 1 << kGroundLayer;  // a map shows the ground; markers go on the HUD
}

// A full HUD's worth of quads: panels, icons, 40 text runs of 20 glyphs.
void SubmitHud(OverlayDrawList& list, const Texture* atlas) {
    // Three rows of ten; the last panel starts at (1100, 200) and so stays within the 1280 x 720
    // frame.
    for (int i = 0; i < 30; ++i)
        list.AddQuad(Rect(20.0f + (i % 10) * 120, 20.0f + (i / 10) * 90, 100, 70), Rect(0, 0, 1, 1),
                     Color(0.1f, 0.1f, 0.1f, 0.6f), nullptr, 0);
    // Four columns of ten runs. The last glyph of the last run starts at (1196, 652) and ends at
    // (1208, 672), still on screen. With the panels this makes 30 + 800 = 830 quads a frame.
    for (int t = 0; t < 40; ++t)
        for (int g = 0; g < 20; ++g)
            list.AddQuad(Rect(30.0f + g * 14 + (t % 4) * 300, 400.0f + (t / 4) * 28, 12, 20), Rect(0, 0, 0.1f, 0.1f),
                         Color::white(), atlas, 1);
}

void ReportStages(benchmark::State& state) {
    for (const auto& t : FrameLoop::lastTimings())
        state.counters[std::string("ms_") + ToString(t.stage)] = t.milliseconds;
}

void BM_DemoFrame(benchmark::State& state) {
    if (!StartGL()) {
        state.SkipWithError("no OpenGL 3.3 context (offscreen EGL)");
        // SkipWithError only marks the run as failed, so the function has to return by itself
        // before it touches GL.
        return;
    }
    BuildDemoWorld(int(state.range(0)));
    Texture2D atlas(256, 256, TextureFormat::Alpha8);
    // The callback holds the atlas by reference, so it must be removed before this function
    // returns and the atlas is destroyed.
    auto hud = Graphics::onBuildOverlay.Add(std::function<void(OverlayDrawList&)>(
        [&](OverlayDrawList& l) { SubmitHud(l, &atlas); }));
    Transform* wake = GameObject::Find("Wake")->transform();
    for (int i = 0; i < 3; ++i) FrameLoop::Tick();  // uploads happen here
    float x = 0;
    for (auto _ : state) {
        // Moves the wake 0.1 along x per frame, so the trail has new points to build during the
        // measured frames.
        wake->SetPosition({x += 0.1f, 0.2f, 20});
        FrameLoop::Tick();
        glFinish();  // count the GPU (or llvmpipe) work, not just its submission
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Draw calls and triangles are read once after the loop and passed as plain values, unlike
    // "fps", which the library divides by the elapsed time.
    state.counters["drawCalls"] = Graphics::stats().drawCalls;
    state.counters["triangles"] = double(Graphics::stats().triangles);
    ReportStages(state);
    Graphics::onBuildOverlay.Remove(hud);
    RenderSystem::Uninstall();
    FrameLoop::ResetRuntime();
}
// Wall time is needed here because a software rasteriser works on its own threads, which the main
// thread's CPU time would miss.
BENCHMARK(BM_DemoFrame)->Arg(0)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same HUD over a scene that holds nothing but a camera, which separates the overlay's cost
// from the world's.
void BM_HudOnlyFrame(benchmark::State& state) {
    if (!StartGL()) {
        state.SkipWithError("no OpenGL 3.3 context (offscreen EGL)");
        return;
    }
    FrameLoop::ResetRuntime();
    RenderSystem::Install(true);
    GameObject::Create("Main Camera")->AddComponent<Camera>();
    Texture2D atlas(256, 256, TextureFormat::Alpha8);
    auto hud = Graphics::onBuildOverlay.Add(std::function<void(OverlayDrawList&)>(
        [&](OverlayDrawList& l) { SubmitHud(l, &atlas); }));
    for (auto _ : state) {
        FrameLoop::Tick();
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Goes before the return for the same reason as in BM_DemoFrame: the callback refers to the
    // local atlas.
    Graphics::onBuildOverlay.Remove(hud);
    RenderSystem::Uninstall();
    FrameLoop::ResetRuntime();
}
BENCHMARK(BM_HudOnlyFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The CPU side alone (culling, sorting, batching) with the null device.
void BM_SceneCullAndBatchNull(benchmark::State& state) {
    // Closes the device the GL benchmarks left open. StartGL's remembered result is not reset by
    // this, so this benchmark is registered after those that need the context.
    Graphics::Shutdown();
    BuildDemoWorld(int(state.range(0)));
    // Has to follow BuildDemoWorld, which calls Install(true) itself and would otherwise have the
    // last word.
    RenderSystem::Install(false);
    for (auto _ : state) FrameLoop::Tick();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    ReportStages(state);
    RenderSystem::Uninstall();
    FrameLoop::ResetRuntime();
}
// Without UseRealTime the library goes by CPU time, so "fps" here is frames per CPU second.
BENCHMARK(BM_SceneCullAndBatchNull)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
