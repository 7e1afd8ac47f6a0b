#pragma once
// What pointer and selection handlers are told.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine::ui {

class Graphic;
class GraphicRaycaster;

/// Pointer ids: the mouse buttons are negative (as input systems number them), touches
/// use their finger id (0 and up).
namespace PointerId {
inline constexpr int MouseLeft = -1;
inline constexpr int MouseRight = -2;
inline constexpr int MouseMiddle = -3;
}  // namespace PointerId

enum class PointerButton { Left = 0, Right = 1, Middle = 2 };

struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<GraphicRaycaster> module;
    int sortingOrder = 0;  // of the canvas
    int canvasRank = 0;    // draw position of the canvas among all canvases
    int depth = 0;         // draw position of the graphic inside its canvas
    Vector2 screenPosition{0, 0};
    bool isValid() const { return gameObject.get() != nullptr; }
};

class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    /// A handler that consumed the event may say so; others can check.
    void Use() { m_used = true; }
    bool used() const { return m_used; }
    void Reset() { m_used = false; }

private:
    bool m_used = false;
};

class PointerEventData : public BaseEventData {
public:
    int pointerId = PointerId::MouseLeft;
    PointerButton button = PointerButton::Left;
    Vector2 position{0, 0};
    Vector2 delta{0, 0};
    Vector2 pressPosition{0, 0};
    Vector2 scrollDelta{0, 0};
    float clickTime = -1000.0f;  // unscaled time of the last click
    int clickCount = 0;

    Ref<GameObject> pointerEnter;      // the object the pointer is over (the one that got enter)
    Ref<GameObject> pointerPress;      // the object that took the down (or would take the click)
    Ref<GameObject> lastPress;
    Ref<GameObject> rawPointerPress;   // whatever was under the pointer at the down
    Ref<GameObject> pointerDrag;       // the object receiving drag events
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;

    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;

    bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
    bool IsScrolling() const { return scrollDelta.x != 0 || scrollDelta.y != 0; }
};

/// Editing keys a focused field reacts to (the input stage maps real key codes to these).
/// A step of keyboard or gamepad navigation, in screen terms.
enum class MoveDirection { Left, Up, Right, Down };

enum class EditKey {
    None, Backspace, Delete, Left, Right, Up, Down, Home, End, Return, KeypadEnter, Escape, Tab,
    SelectAll, Copy, Cut, Paste
};

struct KeyEventData {
    EditKey key = EditKey::None;
    bool shift = false;
    bool control = false;
};

}  // namespace engine::ui
