/*
 * Keeps one process-wide stack of open windows with their close callbacks and gives a back press
 * to the topmost one still shown. Windows that were destroyed are swept out whenever an entry is
 * pushed or removed.
 */
#include "engine/ui/BackStack.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

#include <algorithm>
#include <vector>

namespace engine::ui {

namespace {
struct Entry {
    Ref<GameObject> window;
    // Compared by address only, so an entry can be matched without going through the handle.
    const GameObject* key;
    std::function<void()> close;
};
std::vector<Entry>& Stack() {
    static std::vector<Entry> stack;
    return stack;
}
// Frame in which a back press last closed a window; -1 before that and after Clear().
int g_closedFrame = -1;

void Drop(const GameObject* window) {
    auto& s = Stack();
    s.erase(std::remove_if(s.begin(), s.end(), [&](const Entry& e) { return e.key == window || !e.window; }), s.end());
}
}  // namespace

void BackStack::Push(GameObject* window, std::function<void()> close) {
    if (!window || !close) return;
    Drop(window);
    Stack().push_back({Ref<GameObject>(window), window, std::move(close)});
}

void BackStack::Remove(const GameObject* window) { Drop(window); }

bool BackStack::Contains(const GameObject* window) {
    for (const Entry& e : Stack())
        if (e.key == window && e.window && e.window->activeInHierarchy()) return true;
    return false;
}

bool BackStack::CloseTopmost() {
    auto& s = Stack();
    while (!s.empty()) {
        // Taken off before its callback runs, because closing may itself remove or push entries
        // and would invalidate a reference into the vector.
        Entry top = std::move(s.back());
        s.pop_back();
        if (!top.window || !top.window->activeInHierarchy()) continue;  // gone without closing
        top.close();
        return true;
    }
    return false;
}

bool BackStack::ClosedThisFrame() { return g_closedFrame == Time::frameCount(); }

void BackStack::HandleBackPress() {
    // The frame is recorded only when a window took the press, so a press that finds none leaves
    // ClosedThisFrame() false.
    if (Input::GetButtonDown("Cancel") && CloseTopmost()) g_closedFrame = Time::frameCount();
}

void BackStack::Clear() {
    Stack().clear();
    g_closedFrame = -1;
}

}  // namespace engine::ui
