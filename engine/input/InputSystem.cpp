/*
 * Registers one callback in the frame loop's Input stage that drains SDL events and then updates
 * the shared input state. The ids kept here mark what is registered, so Uninstall undoes just that
 * and may be called twice.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/FrameLoop.h"
#include "engine/core/Time.h"
#include "engine/input/ApplicationEvents.h"
#include "engine/input/Input.h"
#include "engine/input/SdlEventPump.h"

namespace engine {

namespace {
int g_system = 0;
ListenerId g_focus = 0, g_pause = 0;
}  // namespace

void InputSystem::Install(const char* bindingsFile, bool forwardApplicationEvents) {
    if (bindingsFile) Input::state().SetBindings(InputBindings::Load(bindingsFile));
    // The bindings are loaded before this test, so a second Install with a file still replaces
    // them but registers nothing again.
    if (g_system) return;
    g_system = FrameLoop::AddSystem(FrameStage::Input, "input", [] {
        // Polling comes before Update, so events drained now count in this same frame.
        SdlEventPump::Poll();
        Input::state().Update(Time::unscaledDeltaTime());
    }, -100);
    if (forwardApplicationEvents) {
        g_focus = ApplicationEvents::focusChanged.Add(std::function<void(bool)>([](bool f) { FrameLoop::SendApplicationFocus(f); }));
        g_pause = ApplicationEvents::pauseChanged.Add(std::function<void(bool)>([](bool p) { FrameLoop::SendApplicationPause(p); }));
    }
}

void InputSystem::Uninstall() {
    if (g_system) FrameLoop::RemoveSystem(g_system);
    g_system = 0;
    if (g_focus) ApplicationEvents::focusChanged.Remove(g_focus);
    if (g_pause) ApplicationEvents::pauseChanged.Remove(g_pause);
    g_focus = g_pause = 0;
}

bool InputSystem::isInstalled() { return g_system != 0; }

void RegisterInputTypes(TypeRegistry&) {}

}  // namespace engine
