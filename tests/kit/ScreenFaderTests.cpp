// Fades are routines in real time: they run at time scale 0 and callers wait for them.
#include "KitTestSupport.h"

#include "kit/ScreenFader.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;
using kit::FadeType;
using kit::ScreenFader;

namespace {

class Waiter : public Component {
public:
    std::vector<std::string> log;
    // Each log entry marks how far the routine has come, so the test can tell from the log what it
    // is waiting for.
    Routine LoadGame() {
        log.push_back("fade out");
        co_await ScreenFader::FadeSceneOut(FadeType::Loading);
        log.push_back(ScreenFader::IsFading() ? "still fading" : "covered");
        // Passes straight on if the fade is already over, which the test expects, as it looks for
        // "covered" in the log.
        co_await WaitWhile{[] { return ScreenFader::IsFading(); }};
        co_await ScreenFader::FadeSceneIn();
        log.push_back("uncovered");
    }
};

class ScreenFaderTest : public KitTest {};

TEST_F(ScreenFaderTest, FadesRunAtTimeScaleZeroAndCallersWaitForThem) {
    Time::SetTimeScale(0);
    auto* w = GameObject::Create("Menu")->AddComponent<Waiter>();
    // The routine runs up to its first wait inside this call, so the fader exists and is fading
    // before any frame has passed.
    w->StartCoroutine(w->LoadGame());
    EXPECT_TRUE(ScreenFader::Exists());
    EXPECT_TRUE(ScreenFader::IsFading());
    ScreenFader* f = ScreenFader::Instance();
    EXPECT_FLOAT_EQ(f->fadeDuration, 1.0f);

    FrameLoop::Step(30);  // half a second of real time
    EXPECT_NEAR(f->alphaOf(FadeType::Loading), 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(f->alphaOf(FadeType::Black), 0.0f);  // only the chosen look
    EXPECT_EQ(w->log, (std::vector<std::string>{"fade out"}));

    // 62 frames in all, just past the 1 s fade. Many more would let the waiter's fade back in
    // lower the alpha, which has to be exactly 1 here.
    FrameLoop::Step(32);
    EXPECT_FLOAT_EQ(f->alphaOf(FadeType::Loading), 1.0f);
    EXPECT_TRUE(f->loadingCanvasGroup->blocksRaycasts);  // covered: no touches get through
    EXPECT_EQ(w->log, (std::vector<std::string>{"fade out", "covered"}));

    // 70 frames cover the 1 s fade in with some to spare.
    FrameLoop::Step(70);
    EXPECT_FLOAT_EQ(f->alphaOf(FadeType::Loading), 0.0f);
    EXPECT_FALSE(ScreenFader::IsFading());
    EXPECT_FALSE(f->loadingCanvasGroup->blocksRaycasts);
    EXPECT_EQ(w->log.back(), "uncovered");
}

TEST_F(ScreenFaderTest, OneOverlayAndANewFadeTakesOverFromTheRunningOne) {
    // Nothing has placed a fader in this runtime, so the first call has to make one and the second
    // has to find it.
    ScreenFader* f = ScreenFader::Instance();
    EXPECT_EQ(ScreenFader::Instance(), f);
    LogCapture log(LogLevel::Warning);
    GameObject::Create("Second")->AddComponent<ScreenFader>();
    EXPECT_TRUE(log.Contains("there is one already"));

    // The returned routine is not awaited here; the fade is expected to run all the same.
    ScreenFader::FadeSceneOut(FadeType::Black);
    FrameLoop::Step(30);
    const float halfway = f->alphaOf(FadeType::Black);
    EXPECT_GT(halfway, 0.3f);
    ScreenFader::FadeSceneIn();  // from wherever the black got to
    FrameLoop::Step(2);
    // Two frames later the alpha is already below the halfway value. A fade in that began from
    // full black would still be above it.
    EXPECT_LT(f->alphaOf(FadeType::Black), halfway);
    FrameLoop::Step(70);
    EXPECT_FLOAT_EQ(f->alphaOf(FadeType::Black), 0.0f);
    ScreenFader::FadeSceneOut(FadeType::GameOver);
    FrameLoop::Step(70);
    EXPECT_FLOAT_EQ(f->alphaOf(FadeType::GameOver), 1.0f);
}

}  // namespace
