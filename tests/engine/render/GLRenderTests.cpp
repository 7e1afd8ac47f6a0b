// The OpenGL backend through SDL's offscreen (EGL) driver, or X11 when run under Xvfb.
// Skipped when the machine cannot make a GL 3.3 context at all.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "tests/engine/render/TransientEffects.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

using namespace engine;

namespace {

// Fixture in which the device is made once for the suite and shared, while each test gets a reset
// runtime, settings, overlay and camera. State kept by the device itself, such as the
// draw-on-request switch, therefore carries over from test to test unless the test puts it back.
class GLRenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Under Xvfb (DISPLAY set) draw through X11 and Mesa; otherwise through EGL offscreen.
        const char* display = std::getenv("DISPLAY");
        // An empty DISPLAY counts as unset, so the pointer and its first character are both
        // checked.
        const bool x11 = display && *display;
        // The last argument 1 replaces a value already in the environment. This has to happen
        // before Graphics::Initialize, because SDL looks at the variable when its video part
        // starts.
        setenv("SDL_VIDEODRIVER", x11 ? "x11" : "offscreen", 1);
        GraphicsSettings s;
        s.backend = GraphicsBackend::OpenGL;
        s.window.width = 320;
        s.window.height = 240;
        s.window.offscreen = !x11;
        s_ok = Graphics::Initialize(s);
    }
    static void TearDownTestSuite() { Graphics::Shutdown(); }
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so the test body does not run and `camera` stays null.
        // TearDown still runs and must cope with a render system that was not installed by this
        // test.
        if (!s_ok) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        FrameLoop::ResetRuntime();
        RenderSettings::Reset();
        RegisterRenderTypes();
        RenderSystem::Install(false);
        Graphics::overlay().Clear();
        GameObject* go = GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        camera = go->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        camera->backgroundColor = Color(0, 0, 0.25f, 1);
    }
    void TearDown() override {
        RenderSystem::Uninstall();
        FrameLoop::ResetRuntime();
    }
    // The unit cube is scaled about its centre, so with the usual scale of 2 a cube at z 10 has
    // its front face at z 9. Each call makes its own material, so colouring one cube leaves the
    // others alone.
    MeshRenderer* Cube(Vector3 at, Color c, ShadingModel shading = ShadingModel::Unlit, float scale = 2) {
        GameObject* go = GameObject::Create("cube");
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(Vector3(scale));
        go->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Get(PrimitiveType::Cube));
        auto* r = go->AddComponent<MeshRenderer>();
        auto m = std::make_shared<Material>(shading);
        m->SetColorMain(c);
        r->SetSharedMaterial(m);
        return r;
    }
    // Takes tightly packed rows of four bytes per pixel, with row 0 at the bottom, so the x and y
    // of WorldToScreenPoint can be used as they are. Nothing is range checked: x must be below w
    // and y below the picture's height.
    Color PixelAt(const std::vector<uint8_t>& rgba, int w, int x, int y) {
        const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
        return Color::FromBytes(p[0], p[1], p[2], p[3]);
    }
    static inline bool s_ok = false;
    Camera* camera = nullptr;
};

TEST_F(GLRenderTest, KnownColouredObjectAppearsWhereTheCameraPutsIt) {
    Cube({3, 1, 12}, Color::red());
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Graphics::CaptureFrame(rgba, w, h));
    ASSERT_EQ(w, Screen::width());
    Vector3 s = camera->WorldToScreenPoint({3, 1, 12});
    ASSERT_GT(s.x, w / 2.0f);  // +X is on the right of the picture
    ASSERT_GT(s.y, h / 2.0f);  // +Y is up
    Color at = PixelAt(rgba, w, int(s.x), int(s.y));
    EXPECT_GT(at.r, 0.8f);
    EXPECT_LT(at.g, 0.2f);
    // Mirrors the sample through the middle of the picture: with w 320, x 200 becomes 119. A
    // picture flipped both ways would show the cube here instead of the background.
    Color opposite = PixelAt(rgba, w, w - 1 - int(s.x), h - 1 - int(s.y));
    EXPECT_NEAR(opposite.b, 0.25f, 0.02f);
    EXPECT_LT(opposite.r, 0.05f);
    std::set<uint32_t> colours;
    // Alpha is left out of the packed value, so two pixels that differ in alpha alone count as one
    // colour.
    for (size_t i = 0; i < rgba.size(); i += 4) colours.insert(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
    EXPECT_GE(colours.size(), 2u);  // not blank
}

TEST_F(GLRenderTest, SunLightsFacesTowardItAndFogFadesFarObjects) {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetRotation(Quat::LookRotation({0, 0, 1}));  // shines along +Z, onto the faces the camera sees
    sun->AddComponent<Light>()->intensity = 1.0f;
    RenderSettings::ambientLight = Color(0.1f, 0.1f, 0.1f, 1);
    Cube({-2, 0, 10}, Color::white(), ShadingModel::Lit);
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(0, 1, 0, 1);
    RenderSettings::fogStartDistance = 50;
    RenderSettings::fogEndDistance = 100;
    // The far cube reaches from z 185 to 215, so the far plane has to lie beyond that or there
    // would be no fogged face to sample.
    camera->farClipPlane = 500;
    Cube({10, 0, 200}, Color::red(), ShadingModel::Unlit, 30);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Graphics::CaptureFrame(rgba, w, h));
    // The middle of the near cube's front face: centre z 10 less half of scale 2. At depth 9 it is
    // well short of the fog's start at 50, so the colour read here comes from lighting alone.
    Vector3 nearPt = camera->WorldToScreenPoint({-2, 0, 9});
    Color lit = PixelAt(rgba, w, int(nearPt.x), int(nearPt.y));
    // Ambient 0.1 plus sun 1.0 makes 1.1, which an 8-bit channel stores as 1.0.
    EXPECT_LT(std::fabs(lit.r - 1.0f), 0.1f);  // ambient + full sun, clamped
    // With the sun shining the other way those faces get ambient light only.
    sun->transform()->SetRotation(Quat::LookRotation({0, 0, -1}));
    // The camera has not moved since the first capture, so nearPt still names the same spot on the
    // cube and the two pictures can be compared there.
    ASSERT_TRUE(Graphics::CaptureFrame(rgba, w, h));
    Color shaded = PixelAt(rgba, w, int(nearPt.x), int(nearPt.y));
    EXPECT_NEAR(shaded.r, 0.1f, 0.03f);
    // The front face of the scale 30 cube is at 200 - 15 = 185. That is past the fog's end at 100,
    // so the red should be wholly replaced by the green fog.
    Vector3 farPt = camera->WorldToScreenPoint({10, 0, 185});
    Color fogged = PixelAt(rgba, w, int(farPt.x), int(farPt.y));
    EXPECT_GT(fogged.g, 0.9f);
    EXPECT_LT(fogged.r, 0.1f);
}

TEST_F(GLRenderTest, OverlayDrawsOnTopAndRenderTextureCameraSeesTheScene) {
    Cube({0, 0, 10}, Color::red());
    GameObject* mini = GameObject::Create("Minimap");
    // Twenty units above the red cube, so the downward view has the cube's top face in the middle
    // of its picture.
    mini->transform()->SetPosition({0, 20, 10});
    mini->transform()->SetRotation(Quat::Euler(90, 0, 0));  // straight down
    auto* top = mini->AddComponent<Camera>();
    top->clearFlags = CameraClearFlags::SolidColor;
    top->backgroundColor = Color::black();
    top->targetTexture = std::make_shared<RenderTexture>(64, 64);
    Graphics::overlay().AddQuad(Rect(10, 10, 30, 30), Rect(0, 0, 1, 1), Color::green(), nullptr, 0);
    // The quad shows a texture that is filled during the same capture, so the minimap camera has
    // to be drawn before the overlay for the red cube to appear in it.
    Graphics::overlay().AddQuad(Rect(50, 10, 30, 30), Rect(0, 0, 1, 1), Color::white(), top->targetTexture.get(), 1);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Graphics::CaptureFrame(rgba, w, h));
    Color green = PixelAt(rgba, w, 20, 20);
    EXPECT_GT(green.g, 0.9f);
    EXPECT_LT(green.r, 0.1f);
    auto picture = top->targetTexture->ReadPixels();
    Color centre = picture->GetPixel(32, 32);
    EXPECT_GT(centre.r, 0.8f);  // the cube, seen from above
    // The quad covers x 50 to 80 and y 10 to 40, so (65, 25) is its middle and shows the middle of
    // the 64 x 64 target, the spot read directly above.
    Color minimapOnScreen = PixelAt(rgba, w, 65, 25);
    EXPECT_GT(minimapOnScreen.r, 0.8f);
}

TEST_F(GLRenderTest, OverlayTextureDestroyedBeforeDrawingIsSkipped) {
    auto doomed = std::make_shared<Texture2D>(4, 4);
    // The overlay is handed a bare pointer, which does not keep the texture alive. Once `doomed`
    // is reset, drawing has to notice that the texture is gone instead of reading through the
    // pointer.
    Graphics::overlay().AddQuad(Rect(0, 0, 50, 50), Rect(0, 0, 1, 1), Color::white(), doomed.get(), 0);
    doomed.reset();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Graphics::CaptureFrame(rgba, w, h));
    EXPECT_NEAR(PixelAt(rgba, w, 10, 10).b, 0.25f, 0.02f);  // background: the quad was dropped
}

TEST_F(GLRenderTest, ScreenshotWritesAPictureOfTheFrame) {
    Cube({0, 0, 10}, Color::yellow());
    std::string path = ::testing::TempDir() + "/saltmarrow_shot/frame.png";
    // Clears the result of an earlier run, so the load below cannot pass on an old picture. The
    // folder is not created here, so on a first run SaveScreenshot has to make it.
    std::filesystem::remove(path);
    ASSERT_TRUE(SaveScreenshot(path));
    auto back = Texture2D::Load(path);
    ASSERT_FALSE(back->isPlaceholder());
    EXPECT_EQ(back->width(), Screen::width());
    Color mid = back->GetPixel(back->width() / 2, back->height() / 2);
    EXPECT_GT(mid.r, 0.8f);
    EXPECT_GT(mid.g, 0.8f);
    EXPECT_EQ(back->GetPixel(0, 0).a, 1.0f);
    // No folder can be made under /proc, so the write fails, and that has to come back as false.
    EXPECT_FALSE(SaveScreenshot("/proc/no-such-dir/x.png"));
}

TEST_F(GLRenderTest, DrawOnRequestLeavesFramesToTheNullDeviceAndStillDrawsThePictureAskedFor) {
    Cube({0, 0, 10}, Color::green());
    Graphics::SetDrawOnRequest(true);
    const int drawnBefore = Graphics::stats().frames;
    for (int i = 0; i < 3; ++i) FrameLoop::Tick();
    const int drawnByTheFrames = Graphics::stats().frames - drawnBefore;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    const bool captured = Graphics::CaptureFrame(rgba, w, h);
    // Takes off the frames already counted, leaving those drawn by the capture. With 5 before, 5
    // after the ticks and 6 after the capture, the two differences are 0 and 1.
    const int drawnForThePicture = Graphics::stats().frames - drawnBefore - drawnByTheFrames;
    // Switched back before the checks, because a failing ASSERT_TRUE leaves the test at once and
    // the shared device would stay in this mode for the tests that follow.
    Graphics::SetDrawOnRequest(false);
    EXPECT_EQ(drawnByTheFrames, 0) << "the frames went through the null device";
    ASSERT_TRUE(captured);
    EXPECT_EQ(drawnForThePicture, 1);
    Color mid = PixelAt(rgba, w, w / 2, h / 2);
    EXPECT_GT(mid.g, 0.8f);
    EXPECT_LT(mid.r, 0.2f);
}

TEST_F(GLRenderTest, DeviceHoldsNoMoreOnceEffectsAreGoneAndQueuesOneFrameAtMost) {
    Cube({0, 0, 10}, Color::red());
    FrameLoop::Tick();
    // Read after a first frame, so what the lasting cube needs is already on the device and is not
    // mistaken for growth in round 0.
    const DeviceResources before = Graphics::device().resources();
    EXPECT_EQ(before.syncs, 1) << "the frame before is waited for before the next is queued";
    TransientEffects effects;
    for (int round = 0; round < 4; ++round) {
        effects.Spawn(9);
        // Three frames with the same effects must end at the same counts as one, so a resource
        // made anew per frame would show up in the sums below.
        for (int frame = 0; frame < 3; ++frame) {
            Graphics::overlay().Clear();
            effects.SubmitPictures();
            FrameLoop::Tick();
        }
        const DeviceResources during = Graphics::device().resources();
        // Nine effects bring 9 meshes with two buffers each, 21 textures (9 + 9 + 3) and 3
        // framebuffers, one for each render target.
        EXPECT_EQ(during.meshes, before.meshes + 9);
        EXPECT_EQ(during.textures, before.textures + 9 + 9 + 3);  // materials', pictures, render targets
        EXPECT_EQ(during.buffers, before.buffers + 2 * 9);
        EXPECT_EQ(during.framebuffers, before.framebuffers + 3);
        EXPECT_EQ(during.syncs, 1);
        effects.DestroyAll();
        Graphics::overlay().Clear();
        // The counts are compared after one more frame, which gives the device its turn to let go
        // of what the destroyed effects used. The overlay is emptied first so that no quad still
        // names their pictures.
        FrameLoop::Tick();
        EXPECT_EQ(Graphics::device().resources(), before) << "round " << round << ": "
                                                           << Graphics::device().resources();
    }
}

}  // namespace
