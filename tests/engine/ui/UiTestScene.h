/*
 * Gives UI tests a screen they can press on and ways to see what arrives there. The fixture renews
 * the runtime around each test and holds the event system that tests drive by hand. A canvas is
 * made first, because its transform is the parent that rectangles and images hang from. Recorder
 * and ClickCounter can then be put on those objects: the first turns events into strings in a log
 * the test supplies, the second only counts. Joining such a log gives one string that shows the
 * order of events as well as their number.
 */
#pragma once
// A fresh runtime with a 1920x1080 virtual screen, an event system and helpers to
// put canvases and rectangles on it.
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventSystem.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace uitest {

using namespace engine;
using namespace engine::ui;

class UiScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The reset comes first, so that the screen size and the event system set up below belong
        // to the new runtime.
        FrameLoop::ResetRuntime();
        Screen::SetResolution(1920, 1080, false);
        events = GameObject::Create("EventSystem")->AddComponent<PointerEventSystem>();
    }
    void TearDown() override { FrameLoop::ResetRuntime(); }

    Canvas* MakeCanvas(const std::string& name, int sortingOrder, bool raycaster = true) {
        GameObject* go = GameObject::Create(name);
        auto* c = go->AddComponent<Canvas>();
        c->sortingOrder = sortingOrder;
        go->AddComponent<CanvasScaler>();
        // Passing false gives a canvas that has no GraphicRaycaster of its own.
        if (raycaster) go->AddComponent<GraphicRaycaster>();
        return c;
    }
    /// A rectangle pinned by its lower-left corner at (x, y) in canvas units.
    GameObject* MakeRect(const std::string& name, Transform* parent, float x, float y, float w, float h) {
        GameObject* go = CreateUiObject(name, parent);
        auto* rt = go->GetComponent<RectTransform>();
        // With both anchors on the parent's lower-left corner nothing stretches, so sizeDelta is
        // the real size. For example x 100, y 100, w 200, h 60 covers 100 to 300 across and 100 to
        // 160 up.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        return go;
    }
    Image* MakeImage(const std::string& name, Transform* parent, float x, float y, float w, float h) {
        return MakeRect(name, parent, x, y, w, h)->AddComponent<Image>();
    }

    PointerEventSystem* events = nullptr;
    // Handlers still hear events while the runtime is torn down, so their log lives here.
    std::vector<std::string> log;
};

/// Writes down every pointer event it gets, as "<object>:<event>".
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
public:
    std::vector<std::string>* log = nullptr;
    // A recorder whose log was never set stays silent. With one set, a press on an object called
    // "A" adds "A:down".
    void Put(const char* what) { if (log) log->push_back(gameObject()->name() + ":" + what); }
    void OnPointerEnter(PointerEventData&) override { Put("enter"); }
    void OnPointerExit(PointerEventData&) override { Put("exit"); }
    void OnPointerDown(PointerEventData&) override { Put("down"); }
    void OnPointerUp(PointerEventData&) override { Put("up"); }
    void OnPointerClick(PointerEventData&) override { Put("click"); }
    void OnInitializePotentialDrag(PointerEventData&) override { Put("initdrag"); }
    void OnBeginDrag(PointerEventData&) override { Put("begindrag"); }
    void OnDrag(PointerEventData&) override { Put("drag"); }
    void OnEndDrag(PointerEventData&) override { Put("enddrag"); }
    void OnDrop(PointerEventData&) override { Put("drop"); }
};

/// Only takes clicks (and drops), so presses and drags bubble past it.
class ClickCounter : public Component, public IPointerClickHandler, public IDropHandler {
public:
    int clicks = 0, drops = 0;
    void OnPointerClick(PointerEventData&) override { ++clicks; }
    void OnDrop(PointerEventData&) override { ++drops; }
};

inline std::string Join(const std::vector<std::string>& v) {
    std::string s;
    // The space goes in front of each entry once the result holds text, so {"a", "b"} gives "a b"
    // with no space at either end, and an empty list gives "".
    for (const auto& e : v) s += (s.empty() ? "" : " ") + e;
    return s;
}

}  // namespace uitest
