#pragma once
// Hooks the UI into the frame and the type registry.
//
// Install (idempotent) adds:
//  - an Input-stage system, after the input state has advanced, that feeds the live
//    mouse, touches, typed text and editing keys to the current PointerEventSystem;
//  - an overlay builder that draws every enabled canvas whenever a frame is rendered.
// Layout needs no stage of its own: rectangles are computed from their anchors when
// they are drawn or hit, so a change made anywhere in the frame shows in that frame.
namespace engine {
class TypeRegistry;
}

namespace engine::ui {

class UiSystems {
public:
    static void Install();
    static void Uninstall();
    static bool isInstalled();
    /// One pass of the live input feed (the Input-stage system calls it).
    static void FeedLiveInput();
};

}  // namespace engine::ui

namespace engine {
/// Registers every UI component and record type.
void RegisterUiTypes(TypeRegistry& registry);
}  // namespace engine
