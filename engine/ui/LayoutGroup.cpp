/*
 * Positions, and where asked sizes, the child rectangles of a container as a row, a column or a
 * grid. Each Arrange collects the participating children, works out sizes and a start offset from
 * padding and alignment, and writes the result into the children's anchors, sizeDelta and
 * anchoredPosition. Positions are measured from the container's left and top edges, and one axis
 * is handled at a time: 0 is x, 1 is y. Rows and columns share one algorithm that treats the main
 * and cross axes differently, while the grid gives every child the same cell size.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void RectOffset::Reflect(TypeBuilder<RectOffset>& t) {
    t.Field("left", &RectOffset::left);
    t.Field("right", &RectOffset::right);
    t.Field("top", &RectOffset::top);
    t.Field("bottom", &RectOffset::bottom);
}

// ignoreLayout is read by LayoutChildren. The sizes are read by ChildSizes, and only on an axis
// whose size the group controls; a negative value there means not set.
void LayoutElement::Reflect(TypeBuilder<LayoutElement>& t) {
    t.Field("ignoreLayout", &LayoutElement::ignoreLayout);
    t.Field("minWidth", &LayoutElement::minWidth);
    t.Field("minHeight", &LayoutElement::minHeight);
    t.Field("preferredWidth", &LayoutElement::preferredWidth);
    t.Field("preferredHeight", &LayoutElement::preferredHeight);
    t.Field("flexibleWidth", &LayoutElement::flexibleWidth);
    t.Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* child : transform()->children()) {
        GameObject* go = child->gameObject();
        if (!go->activeSelf()) continue;
        RectTransform* rt = RectTransform::Of(go);
        if (!rt) continue;
        // A disabled LayoutElement does not count, so its ignoreLayout has no effect and the child
        // is laid out.
        if (auto* le = go->GetComponent<LayoutElement>(); le && le->isActiveAndEnabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // The alignment values run row by row, three to a row, giving 0, 0.5 or 1 per axis. Value 5 is
    // 5 % 3 = 2, so 1 (right) on x, and 5 / 3 = 1, so 0.5 (middle) on y.
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;  // y counts from the top
}

float LayoutGroup::StartOffset(const Rect& rect, int axis, float required) const {
    float available = axis == 0 ? rect.width : rect.height;
    float pad = axis == 0 ? static_cast<float>(padding.horizontal()) : static_cast<float>(padding.vertical());
    // required excludes padding. With width 200, padding 10 on both sides, required 100 and centre
    // alignment, the surplus is 80 and the start 10 + 40 = 50. Content that is too large gives a
    // negative surplus, which is shared out by the same factor.
    float surplus = available - (required + pad);
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (axis == 0) {
        // Pins the child to the left edge, then converts from edge to pivot: pos 10, size 40 and
        // pivot 0.5 give x = 30. The other axis is left alone.
        child->anchorMin.x = child->anchorMax.x = 0;
        child->sizeDelta.x = size;
        child->anchoredPosition.x = pos + size * child->pivot.x;
    } else {
        child->anchorMin.y = child->anchorMax.y = 1;
        child->sizeDelta.y = size;
        // The anchor is the top edge and y grows upwards, so a distance down from the top becomes
        // negative: pos 10, size 40 and pivot 0.5 give -30.
        child->anchoredPosition.y = -pos - size * (1 - child->pivot.y);
    }
}

void LayoutGroup::SetChildPosAlongAxis(RectTransform* child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, child->sizeDelta[axis]);
}

LayoutGroup::Sizes LayoutGroup::ChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand) {
    Sizes s;
    if (!controlSize) {
        // A size the group does not control is taken as it stands, so min equals preferred and the
        // child cannot shrink.
        s.min = s.preferred = child->sizeDelta[axis];
    } else {
        // A graphic's own wish (a text's measured size, an image's sprite size), then the element's.
        for (Graphic* g : child->parts().graphics)
            if (g->isActiveAndEnabled())
                s.preferred = std::max(s.preferred, g->PreferredAlong(axis, child->sizeDelta[1 - axis]));
        if (auto* le = child->GetComponent<LayoutElement>(); le && le->isActiveAndEnabled()) {
            float mn = axis == 0 ? le->minWidth : le->minHeight;
            float pr = axis == 0 ? le->preferredWidth : le->preferredHeight;
            float fl = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
            // Values set on the element replace the graphic's wish, even with a smaller one.
            // Preferred is then raised to at least min, which the later clamping and interpolation
            // rely on.
            if (mn >= 0) s.min = mn;
            if (pr >= 0) s.preferred = pr;
            if (fl >= 0) s.flexible = fl;
        }
        s.preferred = std::max(s.preferred, s.min);
    }
    if (forceExpand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
    t.Field("padding", &LayoutGroup::padding);
    t.Field("childAlignment", &LayoutGroup::childAlignment);
}

// --- rows and columns --------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::Arrange(const Rect& rect) {
    auto children = LayoutChildren();
    // Width goes first: ChildSizes passes a child's current width when it asks for the preferred
    // height, so wrapped text is measured at the width just assigned.
    ArrangeAxis(rect, children, 0);
    ArrangeAxis(rect, children, 1);
}

void HorizontalOrVerticalLayoutGroup::ArrangeAxis(const Rect& rect, const std::vector<RectTransform*>& children,
                                                 int axis) {
    const float size = axis == 0 ? rect.width : rect.height;
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float pad = axis == 0 ? static_cast<float>(padding.horizontal()) : static_cast<float>(padding.vertical());
    const bool mainAxis = (axis == 1) == m_vertical;
    const float align = AlignmentOnAxis(axis);

    if (!mainAxis) {
        const float inner = size - pad;
        for (RectTransform* c : children) {
            Sizes s = ChildSizes(c, axis, control, expand);
            // On the cross axis each child is sized by itself: it fills the inner space if
            // flexible, otherwise it stops at its preferred size, and it does not go below min.
            // With inner 180 and preferred 100 it gets 100, or 180 when flexible.
            float required = Mathf::Clamp(inner, s.min, s.flexible > 0 ? size : s.preferred);
            float start = StartOffset(rect, axis, required);
            if (control) SetChildAlongAxis(c, axis, start, required);
            else SetChildPosAlongAxis(c, axis, start + (required - c->sizeDelta[axis]) * align);
        }
        return;
    }

    // Both totals include padding and the gaps between children, so they compare directly with the
    // container's size.
    float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
    std::vector<Sizes> sizes;
    sizes.reserve(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        Sizes s = ChildSizes(children[i], axis, control, expand);
        sizes.push_back(s);
        float gap = i > 0 ? spacing : 0.0f;
        totalMin += s.min + gap;
        totalPreferred += s.preferred + gap;
        totalFlexible += s.flexible;
    }
    float pos = axis == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top);
    float flexibleUnit = 0;
    float surplus = size - totalPreferred;
    if (surplus > 0) {
        // Spare room with no flexible child shifts the whole run by the alignment. Otherwise it is
        // divided by flexible weight: 90 spare with weights 1 and 2 adds 30 and 60.
        if (totalFlexible == 0) pos = StartOffset(rect, axis, totalPreferred - pad);
        else flexibleUnit = surplus / totalFlexible;
    }
    // Places the container between all-minimum (0) and all-preferred (1). Two children of min 50
    // and preferred 100 with spacing 10 total 110 and 210; at size 160 the factor is 0.5 and each
    // gets 75. Equal totals would divide by zero, and min and preferred then agree, so 0 serves.
    float minMaxLerp = totalMin != totalPreferred ? Mathf::Clamp01((size - totalMin) / (totalPreferred - totalMin)) : 0.0f;
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform* c = children[i];
        const Sizes& s = sizes[i];
        float childSize = Mathf::LerpUnclamped(s.min, s.preferred, minMaxLerp) + s.flexible * flexibleUnit;
        if (control) SetChildAlongAxis(c, axis, pos, childSize);
        else SetChildPosAlongAxis(c, axis, pos + (childSize - c->sizeDelta[axis]) * align);
        // Advances by the slot, not by the child's own size, so children that keep their size are
        // still spread over their slots.
        pos += childSize + spacing;
    }
}

void HorizontalOrVerticalLayoutGroup::Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
    t.Inherit<LayoutGroup>();
    t.Field("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
    t.Field("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
    t.Field("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
    t.Field("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
    t.Field("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
}

void HorizontalLayoutGroup::Reflect(TypeBuilder<HorizontalLayoutGroup>& t) { t.Inherit<HorizontalOrVerticalLayoutGroup>(); }
void VerticalLayoutGroup::Reflect(TypeBuilder<VerticalLayoutGroup>& t) { t.Inherit<HorizontalOrVerticalLayoutGroup>(); }

// --- grid --------------------------------------------------------------------

void GridLayoutGroup::Arrange(const Rect& rect) {
    auto children = LayoutChildren();
    const int n = static_cast<int>(children.size());
    // Besides having nothing to place, zero children would make the upper bound of the clamps
    // below smaller than the lower, which std::clamp does not allow.
    if (n == 0) return;
    Vector2 cell{std::max(0.0f, cellSize.x), std::max(0.0f, cellSize.y)};
    int countX = 1, countY = 1;
    const int fixed = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        countX = fixed;
        // Division rounded up: 7 children in 3 columns need 3 rows.
        countY = (n + countX - 1) / countX;
    } else if (constraint == Constraint::FixedRowCount) {
        countY = fixed;
        countX = (n + countY - 1) / countY;
    } else {
        auto fit = [](float space, float c, float gap) {
            // n cells need only n - 1 gaps, so one gap is added to the space: 320 with cells of
            // 100 and gaps of 10 gives 330 / 110 = 3. The small tolerance keeps rounding from
            // losing a cell that just fits, and the result is at least 1.
            return c + gap > 0 ? std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / (c + gap)))) : 1;
        };
        countX = fit(rect.width - padding.horizontal(), cell.x, spacing.x);
        countY = fit(rect.height - padding.vertical(), cell.y, spacing.y);
    }
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int perMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMainAxis = countX;
        // The counts are cut to what the children can occupy, so alignment works on the used
        // block: 2 children in 5 fixed columns are centred as 2 columns.
        actualX = std::clamp(countX, 1, n);
        actualY = std::clamp(countY, 1, (n + perMainAxis - 1) / perMainAxis);
    } else {
        perMainAxis = countY;
        actualY = std::clamp(countY, 1, n);
        actualX = std::clamp(countX, 1, (n + perMainAxis - 1) / perMainAxis);
    }
    Vector2 required{actualX * cell.x + (actualX - 1) * spacing.x, actualY * cell.y + (actualY - 1) * spacing.y};
    Vector2 start{StartOffset(rect, 0, required.x), StartOffset(rect, 1, required.y)};
    for (int i = 0; i < n; ++i) {
        int x = startAxis == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int y = startAxis == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
        // Starting from the far side mirrors the index within the used cells: with 3 columns,
        // child 3 is at x 0, y 1 and moves to x 2.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(children[i], 0, start.x + (cell.x + spacing.x) * x, cell.x);
        SetChildAlongAxis(children[i], 1, start.y + (cell.y + spacing.y) * y, cell.y);
    }
}

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
    t.Inherit<LayoutGroup>();
    t.Field("cellSize", &GridLayoutGroup::cellSize);
    t.Field("spacing", &GridLayoutGroup::spacing);
    t.Field("startCorner", &GridLayoutGroup::startCorner);
    t.Field("startAxis", &GridLayoutGroup::startAxis);
    t.Field("constraint", &GridLayoutGroup::constraint);
    t.Field("constraintCount", &GridLayoutGroup::constraintCount);
}

}  // namespace engine::ui
