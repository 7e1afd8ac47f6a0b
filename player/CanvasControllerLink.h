#pragma once
// The HUD controller as the player sees it: it shows the player's controls when
// the player is enabled and hides them when it is disabled, and tells whether the
// HUD is up at all (it is put away while the mission panels show). The game
// scene's HUD controller publishes itself in `current` while it lives.
#include "engine/core/InstanceSlot.h"

namespace saltmarrow {

class CanvasControllerLink {
public:
    virtual ~CanvasControllerLink() = default;
    virtual void enablePlayerControls() = 0;
    virtual void disablePlayerControls() = 0;
    /// False while the HUD is switched off for a panel.
    virtual bool hudShown() const = 0;

    /// The live HUD controller; empty when there is none.
    static inline engine::InstanceSlot<CanvasControllerLink> current;
};

}  // namespace saltmarrow
