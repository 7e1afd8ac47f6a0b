/*
 * Places a UI object by walking up to the root and mapping each rectangle into its parent's on the
 * way back down. ComputePlacement makes this walk afresh on each call, and the size, corner,
 * hit-test and conversion queries read its result, while PlaceIn does a single step for a caller
 * that already has the parent's placement. A driving canvas overrides both. Separately, parts()
 * caches the UI components on the object and rebuilds the cache when PartsStale sees a change.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Screen.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

#include <typeinfo>

namespace engine::ui {

void RectTransform::SetAnchors(const RectAnchors& s) {
    anchorMin = s.anchorMin;
    anchorMax = s.anchorMax;
    anchoredPosition = s.anchoredPosition;
    sizeDelta = s.sizeDelta;
    pivot = s.pivot;
}

void RectTransform::SetOffsetMin(Vector2 value) {
    // The arithmetic stays in RectAnchors: the fields are copied out, changed there and written
    // back, with anchors and pivot unchanged.
    RectAnchors s = anchors();
    s.SetOffsetMin(value);
    SetAnchors(s);
}

void RectTransform::SetOffsetMax(Vector2 value) {
    RectAnchors s = anchors();
    s.SetOffsetMax(value);
    SetAnchors(s);
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    Vector2 parentSize = ComputePlacement().rect.size() - sizeDelta;  // the anchor box
    // In a box 200 wide, asking for 150 stores -50; with both anchors at one point the box is 0
    // and 150 itself is stored.
    sizeDelta[axis] = size - parentSize[axis];
}

RectTransform* RectTransform::parentRect() const {
    // Plain transforms in between are stepped over, and their rotation and scale take no part in
    // the placement.
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* r = t->gameObject()->GetComponent<RectTransform>()) return r;
    return nullptr;
}

Canvas* RectTransform::canvas() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>(); c && c->enabled()) return c;
    return nullptr;
}

RectTransform::Placement RectTransform::PlaceIn(const Placement& parent) const {
    // The canvas fixes this rect, so the parent and the anchors are ignored.
    if (m_drivingCanvas) return m_drivingCanvas->RootPlacement();
    RectAnchors s = anchors();
    Vector2 size = LayoutSize(parent.rect.size(), s);
    Vector2 pivotPos = LayoutPivotPosition(parent.rect, s);
    const Transform* t = transform();
    // The local origin is the pivot, so rotation and scale act about it; the product below applies
    // this map first and the parent's after it.
    Affine2D local = Affine2D::FromTRS(pivotPos, t->localRotation(), t->localScale());
    return {parent.localToScreen * local, LocalRect(size, pivot)};
}

RectTransform::Placement RectTransform::ComputePlacement() const {
    if (m_drivingCanvas) return m_drivingCanvas->RootPlacement();
    if (RectTransform* p = parentRect()) {
        // One call costs the whole chain of ancestors, so keep the Placement when several values
        // are needed, as GetScreenCorners does.
        Placement parent = p->ComputePlacement();
        // A layout group above decides where this one goes: let it arrange first.
        if (LayoutGroup* g = p->parts().layoutGroup; g && g->isActiveAndEnabled()) g->Arrange(parent.rect);
        return PlaceIn(parent);
    }
    // Outside any canvas the screen is the parent, in pixels.
    Placement screen{Affine2D::Identity(),
                     Rect(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()))};
    return PlaceIn(screen);
}

Rect RectTransform::rect() const { return ComputePlacement().rect; }

Affine2D RectTransform::localToScreen() const { return ComputePlacement().localToScreen; }

Vector3 RectTransform::position() const {
    Vector2 p = localToScreen().t;
    return {p.x, p.y, 0};
}

std::array<Vector2, 4> RectTransform::GetScreenCorners() const {
    Placement p = ComputePlacement();
    const Rect& r = p.rect;
    return {p.localToScreen.Apply({r.xMin(), r.yMin()}), p.localToScreen.Apply({r.xMin(), r.yMax()}),
            p.localToScreen.Apply({r.xMax(), r.yMax()}), p.localToScreen.Apply({r.xMax(), r.yMin()})};
}

Rect RectTransform::screenRect() const {
    auto c = GetScreenCorners();
    // Rotation or a negative scale can make any corner the lowest, so all four are compared.
    Vector2 lo = c[0], hi = c[0];
    for (const Vector2& v : c) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

std::optional<Vector2> RectTransform::ScreenToLocal(Vector2 screenPoint) const {
    auto inv = localToScreen().Inverse();
    if (!inv) return std::nullopt;
    return inv->Apply(screenPoint);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    Placement p = ComputePlacement();
    // The point is taken back into the object's own space, where the rectangle is upright, so
    // rotation needs no special case; without an inverse nothing is hit.
    auto inv = p.localToScreen.Inverse();
    return inv && p.rect.Contains(inv->Apply(screenPoint));
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
    t.Field("pivot", &RectTransform::pivot);
}

RectTransform* RectTransform::Of(const GameObject* object) {
    if (!object) return nullptr;
    // Exact type check: RectTransform has no subclasses, and typeid is far cheaper than a cast.
    for (const auto& owned : object->components()) {
        Component* c = owned.get();
        if (typeid(*c) == typeid(RectTransform) && !c->IsDestroyRequested()) return static_cast<RectTransform*>(c);
    }
    return nullptr;
}

bool RectTransform::PartsStale() const {
    const auto& list = gameObject()->components();
    // Adding a component changes the count, and the references catch a kept one that is going
    // away. The initial count of -1 forces the first build.
    if (list.size() != m_partsCount || (list.empty() ? nullptr : list.back().get()) != m_partsBack) return true;
    for (const auto& r : m_partRefs)
        if (!r || r->IsDestroyRequested()) return true;
    return false;
}

const RectTransform::Parts& RectTransform::parts() {
    if (!PartsStale()) return m_parts;
    m_parts = Parts{};
    m_partRefs.clear();
    const auto& list = gameObject()->components();
    for (const auto& c : list) {
        if (c->IsDestroyRequested()) continue;
        Component* comp = c.get();
        // Of several masks, canvases or layout groups the first is kept and later ones are left
        // out, while graphics and canvas groups are all collected.
        if (auto* g = dynamic_cast<Graphic*>(comp)) m_parts.graphics.push_back(g);
        else if (auto* cg = dynamic_cast<CanvasGroup*>(comp)) m_parts.groups.push_back(cg);
        else if (auto* m = dynamic_cast<RectMask2D*>(comp); m && !m_parts.mask) m_parts.mask = m;
        else if (auto* cv = dynamic_cast<Canvas*>(comp); cv && !m_parts.canvas) m_parts.canvas = cv;
        else if (auto* lg = dynamic_cast<LayoutGroup*>(comp); lg && !m_parts.layoutGroup) m_parts.layoutGroup = lg;
        else continue;
        m_partRefs.push_back(comp);
    }
    m_partsCount = list.size();
    m_partsBack = list.empty() ? nullptr : list.back().get();
    return m_parts;
}

RectTransform* EnsureRectTransform(GameObject* object) {
    if (!object) return nullptr;
    if (auto* r = object->GetComponent<RectTransform>()) return r;
    return object->AddComponent<RectTransform>();
}

GameObject* CreateUiObject(const std::string& name, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>();
    // Takes the parent's layer; without a parent the layer stays as Create left it.
    if (parent) go->SetLayer(parent->gameObject()->layer());
    return go;
}

}  // namespace engine::ui
