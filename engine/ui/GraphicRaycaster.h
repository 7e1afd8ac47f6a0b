#pragma once
// Hit-tests the graphics of its canvas against a screen point. A canvas without a
// raycaster (on itself or, for a nested canvas, above it) ignores the pointer.
#include "engine/core/Component.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventData.h"

#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace engine::ui {

class GraphicRaycaster : public Component {
public:
    /// Graphics turned to face away from the screen are not hit.
    bool ignoreReversedGraphics = true;

    /// Appends the graphics of `canvas` under `screenPoint`, topmost first.
    void Raycast(Canvas& canvas, Vector2 screenPoint, int canvasRank, std::vector<RaycastResult>& out);

    /// The raycaster that serves a canvas: its own, or for a nested canvas the nearest one above.
    static GraphicRaycaster* For(const Canvas& canvas);

    static void Reflect(TypeBuilder<GraphicRaycaster>& t);
};

}  // namespace engine::ui
