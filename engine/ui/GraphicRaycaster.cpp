/*
 * Turns a screen point into a list of the graphics under it. Raycast walks the canvas's built
 * elements backwards, rejects by flags, clip and bounds, and only then maps the point into the
 * graphic's own space for the exact test. Each graphic that passes is appended, not just the
 * first, and existing entries in the list are kept.
 */
#include "engine/ui/GraphicRaycaster.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

void GraphicRaycaster::Raycast(Canvas& canvas, Vector2 p, int canvasRank, std::vector<RaycastResult>& out) {
    const auto& elements = canvas.Build();
    const int order = canvas.drawingOrder();
    // The test comes before the decrement, so the unsigned index runs from size - 1 down to 0 and
    // an empty list is skipped.
    for (size_t i = elements.size(); i-- > 0;) {
        const Canvas::Element& e = elements[i];
        Graphic* g = e.graphic;
        if (!g->raycastTarget || !e.blocksRaycasts) continue;
        if (ignoreReversedGraphics && e.reversed) continue;
        if (e.clipped && !e.clip.Contains(p)) continue;
        if (!e.screenBounds.Contains(p)) continue;  // cheap rejection before the exact test
        auto inv = e.localToScreen.Inverse();
        // A transform without an inverse offers no local point to test.
        if (!inv) continue;
        Vector2 local = inv->Apply(p);
        if (!e.rect.Contains(local) || !g->IsRaycastLocationValid(local, e.rect)) continue;
        RaycastResult r;
        r.gameObject = g->gameObject();
        r.graphic = g;
        r.module = this;
        r.sortingOrder = order;
        r.canvasRank = canvasRank;
        r.depth = static_cast<int>(i);
        r.screenPosition = p;
        out.push_back(r);
    }
}

GraphicRaycaster* GraphicRaycaster::For(const Canvas& canvas) {
    for (Transform* t = canvas.transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        // An inactive object is passed over, but the search goes on to its parents.
        if (!go->activeInHierarchy()) continue;
        for (GraphicRaycaster* r : go->GetComponents<GraphicRaycaster>())
            if (r->isActiveAndEnabled()) return r;
    }
    return nullptr;
}

void GraphicRaycaster::Reflect(TypeBuilder<GraphicRaycaster>& t) {
    t.Field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
}

}  // namespace engine::ui
