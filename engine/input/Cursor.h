#pragma once
// The mouse pointer: locked to the window centre (relative motion feeds
// "Mouse X"/"Mouse Y") or free, shown or hidden. Applied to SDL when a window
// exists; headless runs only keep the values.
namespace engine {

enum class CursorLockMode { None, Locked, Confined };

class Cursor {
public:
    static CursorLockMode lockState() { return s_lock; }
    static void SetLockState(CursorLockMode mode);
    static bool visible() { return s_visible; }
    static void SetVisible(bool visible);

private:
    static inline CursorLockMode s_lock = CursorLockMode::None;
    static inline bool s_visible = true;
};

}  // namespace engine
