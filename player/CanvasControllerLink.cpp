/*
 * Holds the HUD pointer and a reference to its owner as a pair: both are set or both empty, and
 * Current gives nothing once the owner reference is empty.
 */
#include "player/CanvasControllerLink.h"

namespace saltmarrow {

CanvasControllerLink* CanvasControllerLink::s_hud = nullptr;
engine::Ref<engine::Object> CanvasControllerLink::s_owner;

CanvasControllerLink* CanvasControllerLink::Current() {
    if (!s_hud || !s_owner) return nullptr;
    return s_hud;
}

void CanvasControllerLink::SetCurrent(CanvasControllerLink* hud, engine::Object* owner) {
    s_hud = owner ? hud : nullptr;
    s_owner = hud ? owner : nullptr;
}

void CanvasControllerLink::Clear(CanvasControllerLink* hud) {
    // A HUD that was already replaced leaves its successor in place.
    if (s_hud == hud) SetCurrent(nullptr, nullptr);
}

}  // namespace saltmarrow
