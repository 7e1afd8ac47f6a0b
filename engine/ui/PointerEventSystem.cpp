/*
 * Turns pointer positions and button states into UI events, and keys into events for the selected
 * object. Each pointer id keeps its own state in m_pointers. ProcessPointer raycasts, compares the
 * new pressed flag with the stored one, and from that drives hovering, press, release and drag in
 * a fixed order. The scripted calls such as Click and Drag go through the same path, so they send
 * the same events as ProcessPointer. Selection is a single object shared by all pointers, and a
 * press elsewhere clears it.
 */
#include "engine/ui/PointerEventSystem.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Cursor.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine::ui {

namespace {
// Prunes dead handles on every call, so callers may dereference front() without a null check as
// long as the list isn't empty.
std::vector<Ref<PointerEventSystem>>& Systems() {
    static auto& list = *new std::vector<Ref<PointerEventSystem>>();  // never freed: see Canvas.cpp
    auto dead = [](const Ref<PointerEventSystem>& r) { return !r; };
    list.erase(std::remove_if(list.begin(), list.end(), dead), list.end());
    return list;
}

// Negative ids are mouse buttons; zero and up are touches.
bool IsMouseButton(int id) { return id < 0; }

// Touches fall through to Left, so handlers can treat a tap like a primary click.
PointerButton ButtonOf(int id) {
    if (id == PointerId::MouseRight) return PointerButton::Right;
    if (id == PointerId::MouseMiddle) return PointerButton::Middle;
    return PointerButton::Left;
}

// Finds the nearest object that is an ancestor of both, where an object counts as its own
// ancestor. For A/B/C and A/D it gives A; for A and A/B it also gives A. Null means that either is
// null or they sit in separate hierarchies.
GameObject* FindCommonRoot(GameObject* a, GameObject* b) {
    if (!a || !b) return nullptr;
    for (Transform* ta = a->transform(); ta; ta = ta->parent())
        for (Transform* tb = b->transform(); tb; tb = tb->parent())
            if (ta == tb) return ta->gameObject();
    return nullptr;
}

using namespace ExecuteEvents;
}  // namespace

// The earliest enabled system still in the list is the current one; when it leaves, the next in
// line takes over.
PointerEventSystem* PointerEventSystem::current() {
    auto& list = Systems();
    return list.empty() ? nullptr : list.front().get();
}

void PointerEventSystem::OnEnable() {
    auto& list = Systems();
    if (!list.empty())
        Debug::LogWarning("[UI] more than one PointerEventSystem is enabled; \"", name(),
                          "\" waits until \"", list.front()->name(), "\" goes away");
    list.push_back(this);
}

void PointerEventSystem::OnDisable() {
    auto& list = Systems();
    // Leaves the list before the pointers are ended, so handlers called below already see the next
    // system as current().
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<PointerEventSystem>& r) { return r.get() == this; }),
               list.end());
    // Pointers in flight end here, so nothing is left pressed or hovered.
    for (auto& [id, st] : m_pointers) {
        // Null means nothing is under the pointer. The release comes before the exit, the same
        // order as in a normal release.
        if (st.pressed) ProcessRelease(st.data, nullptr);
        HandleEnterExit(st.data, nullptr);
    }
    m_pointers.clear();
}

// --- selection -------------------------------------------------------------

void PointerEventSystem::SetSelectedGameObject(GameObject* object) {
    // Blocks nested calls from OnDeselect or OnSelect handlers, which would otherwise change
    // m_selected halfway through and mix up the event pairs.
    if (m_selecting) {
        Debug::LogWarning("[UI] SetSelectedGameObject called while a selection change is in progress; ignored");
        return;
    }
    if (object == m_selected.get()) return;
    m_selecting = true;
    BaseEventData e;
    Execute<IDeselectHandler>(m_selected.get(), [&](IDeselectHandler& h) { h.OnDeselect(e); });
    // Changes between the two events: OnDeselect handlers still see the old object as selected,
    // OnSelect handlers the new one.
    m_selected = object;
    e.Reset();
    Execute<ISelectHandler>(object, [&](ISelectHandler& h) { h.OnSelect(e); });
    m_selecting = false;
}

// Only ever clears the selection; selecting the pressed object is left to the handlers. Pressing a
// child whose select handler is the selected object keeps it selected.
void PointerEventSystem::DeselectIfSelectionChanged(GameObject* over) {
    GameObject* selectable = GetEventHandler<ISelectHandler>(over);
    if (selectable != m_selected.get()) SetSelectedGameObject(nullptr);
}

// --- raycasting ------------------------------------------------------------

std::vector<RaycastResult> PointerEventSystem::RaycastAll(Vector2 p) const {
    std::vector<RaycastResult> hits;
    auto canvases = Canvas::CanvasesInDrawOrder();
    for (size_t rank = 0; rank < canvases.size(); ++rank) {
        Canvas* c = canvases[rank];
        if (GraphicRaycaster* r = GraphicRaycaster::For(*c)) r->Raycast(*c, p, static_cast<int>(rank), hits);
    }
    // Puts the top-most hit first: canvas rank decides, then depth within a canvas. Hits of (rank,
    // depth) (0, 9), (1, 2), (1, 5) come out as (1, 5), (1, 2), (0, 9). The stable sort keeps the
    // raycasters' order for ties.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastResult& a, const RaycastResult& b) {
        if (a.canvasRank != b.canvasRank) return a.canvasRank > b.canvasRank;
        return a.depth > b.depth;
    });
    // A modal panel takes the pointer: nothing beneath it is hit, whatever its graphics cover.
    ModalPanel::DropHitsBeneathTopmost(canvases, hits);
    return hits;
}

GameObject* PointerEventSystem::ObjectAt(Vector2 p) const {
    auto hits = RaycastAll(p);
    return hits.empty() ? nullptr : hits.front().gameObject.get();
}

// Answers from the last processed position without a new raycast, so it is false for an id that
// was never processed.
bool PointerEventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it != m_pointers.end() && it->second.data.pointerEnter.get() != nullptr;
}

// --- pointers --------------------------------------------------------------

PointerEventSystem::PointerState& PointerEventSystem::StateFor(int id, Vector2 position) {
    auto [it, isNew] = m_pointers.try_emplace(id);
    if (isNew) {
        it->second.data.pointerId = id;
        it->second.data.button = ButtonOf(id);
        // Starting at the current position makes the first delta zero instead of a jump from the
        // origin.
        it->second.data.position = position;
    }
    return it->second;
}

// The pointer refers into m_pointers, so it must not be kept past OnDisable, which clears the map.
const PointerEventData* PointerEventSystem::pointerData(int pointerId) const {
    auto it = m_pointers.find(pointerId);
    return it == m_pointers.end() ? nullptr : &it->second.data;
}

void PointerEventSystem::ProcessPointer(int pointerId, Vector2 position, bool pressed) {
    // A NaN or infinite position would stay in the stored data and spoil every later delta, so the
    // whole call is dropped, including a change of the pressed flag.
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    PointerState& st = StateFor(pointerId, position);
    PointerEventData& data = st.data;
    data.Reset();
    // Must be computed before position is overwritten, as it needs the previous one.
    data.delta = position - data.position;
    data.position = position;
    auto hits = RaycastAll(position);
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
    GameObject* over = data.pointerCurrentRaycast.gameObject.get();

    bool wasPressed = st.pressed;
    st.pressed = pressed;
    // Only the primary mouse button (and each touch) tracks hovering; an object hears
    // the pointer enter before it hears the press.
    const bool hovers = pointerId == PointerId::MouseLeft || !IsMouseButton(pointerId);
    if (pressed && !wasPressed) {
        if (hovers) HandleEnterExit(data, over);
        ProcessPress(data, over);
    } else if (!pressed && wasPressed) {
        ProcessRelease(data, over);
    }
    // Does nothing when the press or release above already moved the hover to this object;
    // otherwise this is where plain movement is handled.
    if (hovers) HandleEnterExit(data, over);
    ProcessDrag(data);
}

void PointerEventSystem::EndPointer(int pointerId) {
    auto it = m_pointers.find(pointerId);
    if (it == m_pointers.end()) return;
    // Releases at the last known position if still pressed; if not, this is just a move on the
    // spot.
    ProcessPointer(pointerId, it->second.data.position, false);
    it = m_pointers.find(pointerId);  // handlers may have changed the map
    if (it == m_pointers.end()) return;
    // The data stays (like a finger id that comes back), so double taps still count.
    HandleEnterExit(it->second.data, nullptr);
}

void PointerEventSystem::ProcessPress(PointerEventData& data, GameObject* over) {
    data.eligibleForClick = true;
    // A press isn't movement, even when the pointer jumped here since the last call.
    data.delta = {0, 0};
    data.dragging = false;
    data.useDragThreshold = true;
    data.pressPosition = data.position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;

    DeselectIfSelectionChanged(over);

    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // With no press handler, the click handler stands in as the pressed object, so ProcessRelease
    // can still match it and send the click.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(over);

    float now = Time::unscaledTime();
    // Counts quick presses on one object, measured from the previous press. With multiClickTime at
    // 0.3, presses at 1.0 and 1.2 give a count of 2, and one at 1.6 starts again at 1. lastPress
    // is used because pointerPress is cleared on release.
    if (pressed && pressed == data.lastPress.get() && now - data.clickTime < multiClickTime) ++data.clickCount;
    else data.clickCount = 1;
    data.clickTime = now;

    data.pointerPress = pressed;
    data.rawPointerPress = over;
    data.lastPress = pressed;

    GameObject* drag = GetEventHandler<IDragHandler>(over);
    data.pointerDrag = drag;
    if (drag)
        Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void PointerEventSystem::ProcessRelease(PointerEventData& data, GameObject* over) {
    GameObject* pressed = data.pointerPress.get();
    Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });

    GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(over);
    // A click needs the release to land on the object that took the press. A drop is sent only
    // when there is no click, so the two exclude each other.
    if (pressed && pressed == clickHandler && data.eligibleForClick) {
        Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (data.pointerDrag && data.dragging) {
        ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(data); });
    }
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;

    // Runs after OnDrop, so the drop target acts while pointerDrag and dragging are still set;
    // both are cleared only once OnEndDrag has returned.
    if (GameObject* drag = data.pointerDrag.get(); drag && data.dragging)
        Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    data.dragging = false;
    data.pointerDrag = nullptr;

    // What is under the pointer may have changed while it was held.
    if (over != data.pointerEnter.get()) {
        // Exiting to null first makes the whole chain hear exit and then enter, shared parents
        // included, unlike an ordinary move.
        HandleEnterExit(data, nullptr);
        HandleEnterExit(data, over);
    }
}

void PointerEventSystem::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.get();
    if (!drag || !data.IsPointerMoving()) return;
    if (!data.dragging) {
        float threshold = static_cast<float>(pixelDragThreshold);
        Vector2 moved = data.position - data.pressPosition;
        // Compares squares to avoid a root. With a threshold of 10, a move of (6, 8) gives 100 and
        // starts the drag, while (6, 7) gives 85 and doesn't. The distance is taken from the press
        // position, so slow movement adds up.
        if (!data.useDragThreshold || glm::dot(moved, moved) >= threshold * threshold) {
            Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    // Dragging away from the pressed object releases it without a click.
    if (GameObject* pressed = data.pointerPress.get(); pressed && pressed != drag) {
        Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress = nullptr;
        data.rawPointerPress = nullptr;
    }
    // Sent in the same call as OnBeginDrag. The target is read again from the data, as the
    // handlers above may have changed it.
    Execute<IDragHandler>(data.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

// Sends exits from the old object upwards and enters from the new one upwards, both stopping below
// their common ancestor. Going from A/B/C to A/D, C and B exit, D enters and A hears nothing.
// Moving from a parent to its child only enters the child.
void PointerEventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    auto exitAll = [&] {
        // Iterates over a copy, since an exit handler may end up changing the hovered list.
        auto hovered = data.hovered;
        for (auto& h : hovered)
            Execute<IPointerExitHandler>(h.get(), [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
        data.hovered.clear();
    };
    // An empty pointerEnter can also mean that the entered object was destroyed; the parents still
    // listed in hovered then get their exit before the new chain is entered.
    if (!newEnter || !data.pointerEnter) {
        exitAll();
        if (!newEnter) {
            data.pointerEnter = nullptr;
            return;
        }
    }
    if (data.pointerEnter.get() == newEnter) return;

    GameObject* commonRoot = FindCommonRoot(data.pointerEnter.get(), newEnter);
    if (GameObject* old = data.pointerEnter.get()) {
        for (Transform* t = old->transform(); t; t = t->parent()) {
            if (commonRoot && commonRoot->transform() == t) break;
            GameObject* go = t->gameObject();
            Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& x) { x.OnPointerExit(data); });
            data.hovered.erase(std::remove_if(data.hovered.begin(), data.hovered.end(),
                                              [&](const Ref<GameObject>& r) { return r.get() == go || !r; }),
                               data.hovered.end());
        }
    }
    // Set before the enter events, so handlers already find the new object in the data.
    data.pointerEnter = newEnter;
    for (Transform* t = newEnter->transform(); t && t->gameObject() != commonRoot; t = t->parent()) {
        GameObject* go = t->gameObject();
        Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.push_back(go);
    }
}

// --- scripted pointers -------------------------------------------------------

void PointerEventSystem::PointerDown(Vector2 p, int id) { ProcessPointer(id, p, true); }
// Keeps the pressed state the pointer had; an unknown id moves as not pressed.
void PointerEventSystem::PointerMove(Vector2 p, int id) {
    auto it = m_pointers.find(id);
    ProcessPointer(id, p, it != m_pointers.end() && it->second.pressed);
}
void PointerEventSystem::PointerUp(Vector2 p, int id) {
    ProcessPointer(id, p, false);
    if (!IsMouseButton(id)) EndPointer(id);  // a finger that lifts is gone
}

void PointerEventSystem::Click(Vector2 p, int id) {
    ProcessPointer(id, p, false);  // arrive first, as a real pointer would
    PointerDown(p, id);
    PointerUp(p, id);
}

std::optional<Vector2> PointerEventSystem::ScreenCentreOf(GameObject* object) {
    if (!object || !object->activeInHierarchy()) return std::nullopt;
    auto* rt = object->GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    auto placement = rt->ComputePlacement();
    return placement.localToScreen.Apply(placement.rect.center());
}

// Clicks at the centre of the object even if something covers it, so the covering object may get
// the click; the result is then false. The hit is taken beforehand, because the click itself may
// change what lies there.
bool PointerEventSystem::Click(GameObject* object, int id) {
    auto centre = ScreenCentreOf(object);
    if (!centre) return false;
    GameObject* hit = ObjectAt(*centre);
    Click(*centre, id);
    return hit && hit->transform()->IsChildOf(object->transform());
}

void PointerEventSystem::Drag(Vector2 from, Vector2 to, int steps, int id) {
    steps = std::max(1, steps);
    ProcessPointer(id, from, false);
    PointerDown(from, id);
    // The last step lands exactly on `to`: from 0 to 100 in 4 steps visits 25, 50, 75 and 100.
    // This matters because a release sends no OnDrag of its own.
    for (int i = 1; i <= steps; ++i) PointerMove(from + (to - from) * (static_cast<float>(i) / steps), id);
    PointerUp(to, id);
}

// --- keyboard ----------------------------------------------------------------

void PointerEventSystem::SendText(const std::string& utf8) {
    if (utf8.empty()) return;
    Execute<ITextInputHandler>(m_selected.get(), [&](ITextInputHandler& h) { h.OnTextInput(utf8); });
}

void PointerEventSystem::SendEditKey(const KeyEventData& key) {
    GameObject* selected = m_selected.get();
    // A text field takes every edit key, arrows, Return and Escape included, so none of the
    // handling below applies to it.
    if (selected && CanHandle<ITextInputHandler>(selected)) {
        Execute<ITextInputHandler>(selected, [&](ITextInputHandler& h) { h.OnEditKey(key); });
        return;
    }
    // Outside a text field the arrows move the focus between widgets; not while the
    // pointer is locked for mouse look, when they steer the player instead.
    if (Cursor::lockState() != CursorLockMode::Locked) {
        switch (key.key) {
            case EditKey::Left: Navigate(MoveDirection::Left); return;
            case EditKey::Right: Navigate(MoveDirection::Right); return;
            case EditKey::Up: Navigate(MoveDirection::Up); return;
            case EditKey::Down: Navigate(MoveDirection::Down); return;
            default: break;
        }
    }
    // Checked only after the arrows, so that Navigate is also reached when nothing is selected.
    if (!selected) return;
    BaseEventData e;
    if (key.key == EditKey::Return || key.key == EditKey::KeypadEnter)
        Submit();  // only what could be clicked: nothing under a fade or a covering panel
    else if (key.key == EditKey::Escape)
        Execute<ICancelHandler>(selected, [&](ICancelHandler& h) { h.OnCancel(e); });
}

void PointerEventSystem::Update() {
    // Systems waiting behind the current one send no updates to their selected object.
    if (current() != this) return;
    if (GameObject* selected = m_selected.get()) {
        BaseEventData e;
        Execute<IUpdateSelectedHandler>(selected, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(e); });
    }
}

void PointerEventSystem::Reflect(TypeBuilder<PointerEventSystem>& t) {
    t.Field("pixelDragThreshold", &PointerEventSystem::pixelDragThreshold);
    t.Field("multiClickTime", &PointerEventSystem::multiClickTime);
    t.Field("useLiveInput", &PointerEventSystem::useLiveInput);
}

}  // namespace engine::ui
