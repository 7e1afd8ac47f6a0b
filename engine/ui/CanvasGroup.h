#pragma once
// Fades and locks a whole subtree: its alpha multiplies every graphic below it;
// interactable = false disables the widgets below it; blocksRaycasts = false lets
// pointers pass through it.
#include "engine/core/Component.h"

namespace engine {
template <typename T> class TypeBuilder;
}

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// Whether the groups above (and on) an object allow its widgets to be used.
    static bool AllowsInteraction(const GameObject* object);

    static void Reflect(TypeBuilder<CanvasGroup>& t);
};

/// Clips the graphics below it to its rectangle (drawing and pointer hits alike).
class RectMask2D : public Component {
public:
    static void Reflect(TypeBuilder<RectMask2D>&) {}
};

}  // namespace engine::ui
