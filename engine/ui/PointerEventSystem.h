#pragma once
// Routes pointers (the mouse and every touch) to UI objects: it raycasts all
// canvases, picks the topmost graphic (higher canvas sorting order first, then the
// graphic drawn last) and sends enter/exit, down/up/click, begin-drag/drag/end-drag
// and drop to the handlers on that object or its nearest parent that has one.
// It also keeps the selected object, which receives typed text and editing keys.
//
// One per scene (the first one enabled is `current`). The Input stage feeds it from
// the live input each frame; tests and automation drive it directly with Click,
// PointerDown/Move/Up and Drag, which behave exactly like real input.
#include "engine/core/Component.h"
#include "engine/ui/EventData.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace engine::ui {

class PointerEventSystem : public Component {
public:
    /// Movement (pixels) before a press turns into a drag.
    int pixelDragThreshold = 10;
    /// Presses on the same object closer together than this count as one multi-click.
    float multiClickTime = 0.3f;
    /// When false the live mouse and touches are ignored (scripted pointers still work).
    bool useLiveInput = true;

    static PointerEventSystem* current();

    // --- selection ---
    GameObject* currentSelectedGameObject() const { return m_selected.get(); }
    void SetSelectedGameObject(GameObject* object);
    bool alreadySelecting() const { return m_selecting; }

    // --- raycasting ---
    /// Everything under a screen point, topmost first.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
    /// The topmost UI object under a screen point, or null.
    GameObject* ObjectAt(Vector2 screenPoint) const;
    /// Whether the pointer (the mouse by default) is over a UI object.
    bool IsPointerOverGameObject(int pointerId = PointerId::MouseLeft) const;

    // --- pointer input ---
    /// One update of one pointer: where it is and whether it is held.
    void ProcessPointer(int pointerId, Vector2 screenPosition, bool pressed);
    /// A pointer that went away (a lifted finger): released where it was, and it exits what it was over.
    void EndPointer(int pointerId);
    /// The state kept for a pointer (null when it is not known).
    const PointerEventData* pointerData(int pointerId) const;

    // Scripted pointers for tests and automation (same handling as live input).
    void PointerDown(Vector2 screenPosition, int pointerId = PointerId::MouseLeft);
    void PointerMove(Vector2 screenPosition, int pointerId = PointerId::MouseLeft);
    void PointerUp(Vector2 screenPosition, int pointerId = PointerId::MouseLeft);
    /// Press and release at a point.
    void Click(Vector2 screenPosition, int pointerId = PointerId::MouseLeft);
    /// Clicks the centre of an object's rectangle. False (and no click) when the object
    /// is inactive or not a UI object; false (after the click) when something else
    /// covered that point and took the click.
    bool Click(GameObject* object, int pointerId = PointerId::MouseLeft);
    /// Press at `from`, move to `to` in `steps` moves, release there.
    void Drag(Vector2 from, Vector2 to, int steps = 8, int pointerId = PointerId::MouseLeft);
    /// Screen centre of an object's rectangle (none for inactive or non-UI objects).
    static std::optional<Vector2> ScreenCentreOf(GameObject* object);

    // --- keyboard ---
    /// Typed text for the selected object (a focused input field).
    void SendText(const std::string& utf8);
    /// An editing key; Return and Escape go to a focused field, else submit / cancel the selection.
    void SendEditKey(const KeyEventData& key);
    void SendEditKey(EditKey key) { SendEditKey(KeyEventData{key, false, false}); }

    // --- keyboard and gamepad navigation ---
    /// Moves the selection to the nearest usable widget in a screen direction (arrow keys,
    /// d-pad). With nothing usable selected it selects the first widget (top-most, then
    /// left-most) of the top-most canvas that has one. Only widgets the pointer could hit
    /// at their centre count, so covered panels and a screen under a fade are skipped.
    /// Returns the object selected, or null when nothing was there.
    GameObject* Navigate(MoveDirection direction);
    /// Presses the selected widget (Return, gamepad A); false when nothing usable is selected.
    bool Submit();
    /// Widgets that navigation can reach now, top-most canvas first.
    std::vector<GameObject*> NavigableObjects() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    static void Reflect(TypeBuilder<PointerEventSystem>& t);

private:
    struct PointerState {
        PointerEventData data;
        bool pressed = false;
    };
    PointerState& StateFor(int pointerId, Vector2 position);
    void ProcessPress(PointerEventData& data, GameObject* over);
    void ProcessRelease(PointerEventData& data, GameObject* over);
    void ProcessDrag(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, GameObject* newEnter);
    void DeselectIfSelectionChanged(GameObject* over);
    bool IsNavigable(GameObject* object) const;

    std::map<int, PointerState> m_pointers;
    Ref<GameObject> m_selected;
    bool m_selecting = false;
};

}  // namespace engine::ui
