// UI layout, hit-testing and drawing over a HUD-sized tree of 500 elements.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

#include <benchmark/benchmark.h>

using namespace engine;
using namespace engine::ui;

namespace {

// 50 panels of 10 elements each (a button, an icon and a label in most), spread over
// a 1920x1080 canvas; some rotated and scaled, as HUDs have.
struct HudTree {
    Canvas* canvas = nullptr;
    PointerEventSystem* events = nullptr;
    int elements = 0;

    // Clears the whole runtime before building, so only one HudTree can be in use at a time. It
    // makes 50 x (1 + 9) = 500 elements with or without text.
    explicit HudTree(bool withText) {
        FrameLoop::ResetRuntime();
        Screen::SetResolution(1280, 720, false);
        events = GameObject::Create("EventSystem")->AddComponent<PointerEventSystem>();
        GameObject* root = GameObject::Create("HUD");
        canvas = root->AddComponent<Canvas>();
        root->AddComponent<CanvasScaler>();
        root->AddComponent<GraphicRaycaster>();
        for (int p = 0; p < 50; ++p) {
            GameObject* panel = CreateUiObject("Panel" + std::to_string(p), root->transform());
            auto* prt = panel->GetComponent<RectTransform>();
            // Equal anchors pin the panel to one point of a 10 x 5 grid, so sizeDelta is its full
            // size. Panel 37 is pinned at (0.7, 0.6).
            prt->anchorMin = prt->anchorMax = {(p % 10) / 10.0f, (p / 10) / 5.0f};
            prt->pivot = {0, 0};
            prt->sizeDelta = {180, 200};
            panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.4f);
            ++elements;
            // Tilts eight panels (0, 7, ... 49) together with their children, so layout and
            // hit-testing also meet rects that are not axis-aligned.
            if (p % 7 == 0) panel->transform()->SetLocalRotation(Quat::Euler(0, 0, 5));
            for (int i = 0; i < 9; ++i) {
                GameObject* e = CreateUiObject("E" + std::to_string(i), panel->transform());
                auto* rt = e->GetComponent<RectTransform>();
                // Each child stretches across one ninth of the panel's height. With stretched
                // anchors sizeDelta is added to that span, so -10 and -2 leave a gap: 180 x 22.2
                // becomes about 170 x 20.2.
                rt->anchorMin = {0, i / 9.0f};
                rt->anchorMax = {1, (i + 1) / 9.0f};
                rt->sizeDelta = {-10, -2};
                // Children 2, 5 and 8 are labels. Without text they become images instead, so both
                // variants keep the same element count.
                if (withText && i % 3 == 2) {
                    auto* t = e->AddComponent<Text>();
                    t->text = "Item " + std::to_string(p * 10 + i);
                    t->fontSize = 16;
                } else {
                    auto* img = e->AddComponent<Image>();
                    if (i % 3 == 0) e->AddComponent<Button>();
                    // Picks children 1 and 5, but 5 is already a label when text is on, so a panel
                    // then has one radial image and without text two.
                    if (i % 4 == 1) {
                        img->type = Image::Type::Filled;
                        img->fillMethod = Image::FillMethod::Radial360;
                        img->SetFillAmount(0.6f);
                    }
                }
                ++elements;
            }
        }
    }
    // The objects belong to the runtime, so the reset ends them, and canvas and events must not be
    // used afterwards.
    ~HudTree() { FrameLoop::ResetRuntime(); }
};

void BM_Layout500(benchmark::State& state) {
    HudTree hud(true);
    for (auto _ : state) benchmark::DoNotOptimize(hud.canvas->Build().size());
    state.counters["elements"] = hud.elements;
}
BENCHMARK(BM_Layout500)->Unit(benchmark::kMicrosecond);

void BM_HitTest500(benchmark::State& state) {
    HudTree hud(true);
    int i = 0;
    for (auto _ : state) {
        // The strides share no factor with 1280 and 720, so the points jump about the screen and
        // reach every column and row in time instead of repeating a short path. At i = 14 the
        // point is (78, 134).
        Vector2 p{float((i * 97) % 1280), float((i * 61) % 720)};
        benchmark::DoNotOptimize(hud.events->ObjectAt(p));
        ++i;
    }
    state.counters["elements"] = hud.elements;
}
BENCHMARK(BM_HitTest500)->Unit(benchmark::kMicrosecond);

// A frame's pointer work: a touch moving across the HUD (enter/exit, press, drag).
void BM_PointerFrame500(benchmark::State& state) {
    HudTree hud(true);
    int i = 0;
    for (auto _ : state) {
        Vector2 p{float((i * 13) % 1280), float((i * 7) % 720)};
        // Held down for 30 frames and then up for 30, so presses, drags and releases all occur: i
        // = 0 to 29 is down, 30 to 59 up.
        hud.events->ProcessPointer(0, p, (i / 30) % 2 == 0);
        ++i;
    }
}
BENCHMARK(BM_PointerFrame500)->Unit(benchmark::kMicrosecond);

void BM_Draw500(benchmark::State& state) {
    HudTree hud(state.range(0) != 0);
    // One list is cleared and refilled each time, so the counters after the loop describe the last
    // frame rather than a sum.
    OverlayDrawList list;
    for (auto _ : state) {
        list.Clear();
        Canvas::DrawAll(list);
        benchmark::DoNotOptimize(list.vertexCount());
    }
    state.counters["batches"] = static_cast<double>(list.batchCount());
    state.counters["vertices"] = static_cast<double>(list.vertexCount());
}
BENCHMARK(BM_Draw500)->Arg(0)->Arg(1)->ArgName("text")->Unit(benchmark::kMicrosecond);

// Text layout when its cache misses (a label whose text changes every frame).
void BM_TextLayoutParagraph(benchmark::State& state) {
    auto font = FontLibrary::Default();
    TextSettings s;
    // The settings hold only a raw pointer, so the local font must stay alive for as long as they
    // are used.
    s.font = font.get();
    s.fontSize = 28;
    // Decoded once outside the loop, which leaves UTF-8 decoding out of the measured time.
    std::u32string text = DecodeUtf8(
        "You have completed all currently available missions.\n\nWe hope that you enjoyed our game.\n\n"
        "Till we add new missions you can have fun in our open world.\n\nThank you for playing.");
    for (auto _ : state) benchmark::DoNotOptimize(LayoutText(text, s, Rect(0, 0, 900, 600)).quads.size());
}
BENCHMARK(BM_TextLayoutParagraph)->Unit(benchmark::kMicrosecond);

}  // namespace
