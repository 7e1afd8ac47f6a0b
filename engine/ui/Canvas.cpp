/*
 * Collects the graphics below each canvas and turns them into screen-space triangles. Enabling a
 * canvas puts it on a shared list; DrawAll() sorts the eligible ones and calls Draw(), which calls
 * Build() to walk the object tree and then culls, meshes, fades and clips the elements found. The
 * walk also runs layout groups, so a build arranges children as well as reading them.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ModalPanel.h"

#include <algorithm>

namespace engine::ui {

namespace {
// Handles, not pointers: a scene torn down without callbacks must not leave dangling entries.
// Never freed: scenes torn down after static destruction began still disable their canvases.
std::vector<Ref<Canvas>>& EnabledCanvases() {
    static auto* list = new std::vector<Ref<Canvas>>();
    return *list;
}
// Stamps canvases in the order they are enabled; the stamp breaks ties in CanvasesInDrawOrder().
uint64_t g_enableSequence = 0;

// Axis-aligned box around the four mapped corners. All four are needed because a rotation can make
// any of them the extreme one: a unit square turned 45 degrees gets a box about 1.41 wide.
Rect Bounds(const Affine2D& m, const Rect& r) {
    Vector2 c[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
                    m.Apply({r.xMax(), r.yMin()})};
    Vector2 lo = c[0], hi = c[0];
    for (const Vector2& v : c) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Without the max, rects that do not meet would give a negative size. For 0..10 and 20..30, x0
    // is 20 and x1 is 10, so the result is the empty span 20..20.
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}
}  // namespace

void Canvas::Awake() { EnsureRectTransform(gameObject()); }

void Canvas::OnEnable() {
    m_enableSequence = ++g_enableSequence;
    EnabledCanvases().push_back(this);
    // Only a root canvas sizes its own rect from the screen; a nested one is placed by its
    // parent's layout.
    if (auto* rt = GetComponent<RectTransform>(); rt && isRootCanvas()) rt->SetDrivenByCanvas(this);
}

void Canvas::OnDisable() {
    auto& list = EnabledCanvases();
    // Also sweeps out handles whose canvas has gone.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<Canvas>& r) { return !r || r.get() == this; }),
               list.end());
    if (auto* rt = GetComponent<RectTransform>(); rt && rt->drivingCanvas() == this) rt->SetDrivenByCanvas(nullptr);
    m_elements.clear();
}

// May follow an OnDisable() that already ran; the second pass finds nothing left to undo.
void Canvas::OnDestroy() { OnDisable(); }

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    // Climbs to the top instead of stopping at the first hit, so the outermost enabled canvas
    // wins. With none above, the canvas is its own root.
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) continue;
        if (auto* c = go->GetComponent<Canvas>(); c && c->enabled()) root = c;
    }
    return const_cast<Canvas*>(root);
}

int Canvas::effectiveSortingOrder() const {
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    // The nearest canvas above that sorts on its own decides.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled() && c->sortsSeparately())
            return c->sortingOrder;
    return sortingOrder;
}

bool Canvas::showsModalPanel() const { return ModalPanel::AnyShownOn(this); }

int Canvas::drawingOrder() const {
    const int order = effectiveSortingOrder();
    // Raises the order but does not lower it: a canvas already above kModalPanelOrder keeps its
    // own.
    return showsModalPanel() ? std::max(order, kModalPanelOrder) : order;
}

float Canvas::scaleFactor() const {
    // The scaler is read from the root, so nested canvases share one scale.
    const Canvas* root = rootCanvas();
    auto* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.0f;
    return scaler->ScaleFactorFor({static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

float Canvas::referencePixelsPerUnit() const {
    auto* scaler = rootCanvas()->GetComponent<CanvasScaler>();
    return scaler && scaler->referencePixelsPerUnit > 0 ? scaler->referencePixelsPerUnit : 100.0f;
}

RectTransform::Placement Canvas::RootPlacement() const {
    Vector2 screen{static_cast<float>(std::max(0, Screen::width())), static_cast<float>(std::max(0, Screen::height()))};
    float s = scaleFactor();
    RectTransform::Placement p;
    // Puts the local origin at the screen centre. On a 1920x1080 screen at scale 2 the rect is
    // 960x540 units, and local (480, 270) maps to (1920, 1080).
    p.localToScreen = Affine2D::Translation(screen * 0.5f) * Affine2D::Scale(s);
    p.rect = LocalRect(screen / s, {0.5f, 0.5f});
    return p;
}

// Depth-first walk that fills `out` in drawing order: an object's graphics come before those of
// its children, so children cover their parent. State is passed by value, so what one branch
// changes does not leak into its siblings.
struct Canvas::Walk {
    Canvas* canvas;
    std::vector<Element>& out;
    struct State {
        RectTransform::Placement placement;
        Quaternion rotation{1, 0, 0, 0};
        float alpha = 1.0f;
        bool blocksRaycasts = true;
        bool clipped = false;
        Rect clip;
    };

    void Visit(GameObject* go, State state, bool isCanvasObject) {
        if (!go->activeInHierarchy()) return;
        RectTransform* rt = RectTransform::Of(go);
        if (!rt) {
            // A plain object in the tree passes its parent's placement on.
            for (Transform* child : go->transform()->children()) Visit(child->gameObject(), state, false);
            return;
        }
        const RectTransform::Parts& parts = rt->parts();
        // The canvas the walk started from is exempt, or an overriding canvas would skip itself
        // and stay empty.
        if (!isCanvasObject && parts.canvas && parts.canvas->enabled() && parts.canvas->overrideSorting)
            return;  // drawn and hit-tested on its own
        state.placement = rt->PlaceIn(state.placement);
        if (!isCanvasObject) state.rotation = state.rotation * go->transform()->localRotation();
        for (CanvasGroup* g : parts.groups) {
            if (!g->isActiveAndEnabled()) continue;
            // Drops what was inherited before this group's own values apply. Under a parent alpha
            // of 0.5, a group at 0.8 gives 0.4, or 0.8 when it ignores its parents.
            if (g->ignoreParentGroups) {
                state.alpha = 1.0f;
                state.blocksRaycasts = true;
            }
            state.alpha *= Mathf::Clamp01(g->alpha);
            state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
        }
        if (!parts.graphics.empty()) {
            const Rect bounds = Bounds(state.placement.localToScreen, state.placement.rect);
            // The 2D map has lost depth, so facing is taken from the accumulated 3D rotation; a
            // half turn about Y flips the sign of forward's z.
            const bool reversed = (state.rotation * Vectors::forward).z < 0.0f;
            for (Graphic* g : parts.graphics) {
                if (!g->isActiveAndEnabled()) continue;
                Element e;
                e.graphic = g;
                e.localToScreen = state.placement.localToScreen;
                e.rect = state.placement.rect;
                e.screenBounds = bounds;
                e.alpha = state.alpha;
                e.blocksRaycasts = state.blocksRaycasts;
                e.reversed = reversed;
                e.clipped = state.clipped;
                e.clip = state.clip;
                out.push_back(e);
            }
        }
        // Must run before the children are visited, so that the positions it gives them are used
        // in this same walk.
        if (parts.layoutGroup && parts.layoutGroup->isActiveAndEnabled()) parts.layoutGroup->Arrange(state.placement.rect);
        // Set after this object's graphics were added, so a mask clips its descendants and not
        // itself. Nested masks narrow the clip to their overlap, and a rotated mask clips to its
        // bounding box.
        if (parts.mask && parts.mask->isActiveAndEnabled()) {
            Rect r = Bounds(state.placement.localToScreen, state.placement.rect);
            state.clip = state.clipped ? Intersect(state.clip, r) : r;
            state.clipped = true;
        }
        for (Transform* child : go->transform()->children()) Visit(child->gameObject(), state, false);
    }
};

// Rebuilds the list from scratch. The returned reference is to a member that the next Build() or
// OnDisable() clears, so use it before then.
const std::vector<Canvas::Element>& Canvas::Build() {
    m_elements.clear();
    if (!isActiveAndEnabled()) return m_elements;
    Walk::State start;
    auto* rt = GetComponent<RectTransform>();
    // Reparenting can turn a root canvas into a nested one and back.
    if (rt) rt->SetDrivenByCanvas(isRootCanvas() ? this : nullptr);
    if (!isRootCanvas()) {
        // A nested canvas starts from where its parent's layout puts it.
        if (RectTransform* parent = rt ? rt->parentRect() : nullptr) start.placement = parent->ComputePlacement();
        for (Transform* t = transform()->parent(); t; t = t->parent()) {
            for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
                if (!g->isActiveAndEnabled()) continue;
                start.alpha *= Mathf::Clamp01(g->alpha);
                start.blocksRaycasts = start.blocksRaycasts && g->blocksRaycasts;
            }
        }
    } else {
        start.placement = RootPlacement();
    }
    Walk walk{this, m_elements};
    walk.Visit(gameObject(), start, true);
    return m_elements;
}

void Canvas::Draw(OverlayDrawList& list) {
    // Comes first because it refreshes both the elements and the canvas's root or nested state.
    Build();
    const int order = drawingOrder();
    const Rect screen(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    MeshContext ctx{scaleFactor(), referencePixelsPerUnit()};
    UiMesh& mesh = m_mesh;  // kept between frames so its buffers are reused
    for (const Element& e : m_elements) {
        // Skips invisible and off-screen elements before the cost of making their mesh.
        if (e.alpha <= 0.0f || !e.screenBounds.Overlaps(screen)) continue;
        if (e.clipped && !e.screenBounds.Overlaps(e.clip)) continue;
        mesh.Clear();
        e.graphic->PopulateMesh(mesh, e.rect, ctx);
        if (mesh.empty()) continue;
        for (OverlayVertex& v : mesh.vertices()) {
            // Meshes are made in local units; position and group alpha are applied here, once per
            // vertex.
            v.position = e.localToScreen.Apply(v.position);
            v.color.a *= e.alpha;
        }
        RectInt scissor;
        if (e.clipped) {
            // Rounds outward so partly covered pixels are kept: a clip from 10.4 to 20.2 becomes
            // 10 to 21, a width of 11.
            int x0 = static_cast<int>(std::floor(e.clip.xMin())), y0 = static_cast<int>(std::floor(e.clip.yMin()));
            int x1 = static_cast<int>(std::ceil(e.clip.xMax())), y1 = static_cast<int>(std::ceil(e.clip.yMax()));
            scissor = RectInt(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
        }
        // Each run has its own texture and slice of the indices, while all runs share the full
        // vertex array.
        for (const UiMesh::Run& run : mesh.runs()) {
            list.AddTriangles(mesh.vertices().data(), mesh.vertices().size(), mesh.indices().data() + run.firstIndex,
                              run.indexCount, run.texture, order, e.clipped ? &scissor : nullptr);
        }
    }
}

std::vector<Canvas*> Canvas::CanvasesInDrawOrder() {
    struct Entry {
        Canvas* canvas;
        bool modal;
        int drawing;
        int order;
    };
    std::vector<Entry> entries;
    for (const Ref<Canvas>& r : EnabledCanvases()) {
        Canvas* c = r.get();
        // Canvases that do not sort on their own are left out here; their graphics are collected
        // by the walk of a canvas above them.
        if (!c || !c->isActiveAndEnabled() || !c->sortsSeparately()) continue;
        const int order = c->effectiveSortingOrder();
        const bool modal = c->showsModalPanel();
        // The sort keys are worked out once per canvas, so the comparisons need not climb the tree
        // or query the modal panels again.
        entries.push_back({c, modal, modal ? std::max(order, kModalPanelOrder) : order, order});
    }
    // A game canvas that happens to sort at kModalPanelOrder still stays under the modal ones.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.drawing != b.drawing) return a.drawing < b.drawing;
        if (a.modal != b.modal) return b.modal;
        // Separates modal canvases that were raised to the same drawing order: their own orders
        // still decide, then the later enabled one goes on top.
        if (a.order != b.order) return a.order < b.order;
        return a.canvas->m_enableSequence < b.canvas->m_enableSequence;
    });
    std::vector<Canvas*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.canvas);
    return out;
}

void Canvas::DrawAll(OverlayDrawList& list) {
    // Later canvases are added after earlier ones, so the list runs from bottom to top.
    for (Canvas* c : CanvasesInDrawOrder()) c->Draw(list);
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder);
    t.Field("overrideSorting", &Canvas::overrideSorting);
}

}  // namespace engine::ui
