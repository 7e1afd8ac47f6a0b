#pragma once
// Automatic placement of an object's children: in a row, in a column or in a grid.
// The group arranges its children whenever the canvas walks it (and whenever a
// child's placement is asked for), so adding, removing or resizing children needs
// no extra call. LayoutElement lets a child ask for a size or opt out.
#include "engine/core/Component.h"
#include "engine/render/Rect.h"
#include "engine/ui/TextLayout.h"

#include <vector>

namespace engine {
template <typename T> class TypeBuilder;
}

namespace engine::ui {

class RectTransform;

struct RectOffset {
    int left = 0, right = 0, top = 0, bottom = 0;
    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    static void Reflect(TypeBuilder<RectOffset>& t);
};

/// Size wishes of a child of a layout group (values below 0 mean "not set").
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    static void Reflect(TypeBuilder<LayoutElement>& t);
};

class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Places the children inside `rect` (the group's own rectangle, in its space).
    virtual void Arrange(const Rect& rect) = 0;
    /// The active children that take part (with a RectTransform, not ignoring layout).
    std::vector<RectTransform*> LayoutChildren() const;

    static void Reflect(TypeBuilder<LayoutGroup>& t);

protected:
    /// Start of a block of `required` size along an axis, by the child alignment.
    float StartOffset(const Rect& rect, int axis, float required) const;
    float AlignmentOnAxis(int axis) const;
    /// Pins a child to the group's left (x) or top (y) edge at `pos` with `size`.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    static void SetChildPosAlongAxis(RectTransform* child, int axis, float pos);

    struct Sizes { float min = 0, preferred = 0, flexible = 0; };
    static Sizes ChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand);
};

/// A row (HorizontalLayoutGroup) or column (VerticalLayoutGroup) of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void Arrange(const Rect& rect) override;
    static void Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t);

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : m_vertical(vertical) {}

private:
    void ArrangeAxis(const Rect& rect, const std::vector<RectTransform*>& children, int axis);
    bool m_vertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    static void Reflect(TypeBuilder<HorizontalLayoutGroup>& t);
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    static void Reflect(TypeBuilder<VerticalLayoutGroup>& t);
};

/// Children in cells of one size, filled row by row (or column by column).
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Arrange(const Rect& rect) override;
    static void Reflect(TypeBuilder<GridLayoutGroup>& t);
};

}  // namespace engine::ui

#include "engine/serialize/EnumNames.h"
ENGINE_ENUM_NAMES(engine::ui::GridLayoutGroup::Corner, {engine::ui::GridLayoutGroup::Corner::UpperLeft, "UpperLeft"},
                  {engine::ui::GridLayoutGroup::Corner::UpperRight, "UpperRight"},
                  {engine::ui::GridLayoutGroup::Corner::LowerLeft, "LowerLeft"},
                  {engine::ui::GridLayoutGroup::Corner::LowerRight, "LowerRight"})
ENGINE_ENUM_NAMES(engine::ui::GridLayoutGroup::Axis, {engine::ui::GridLayoutGroup::Axis::Horizontal, "Horizontal"},
                  {engine::ui::GridLayoutGroup::Axis::Vertical, "Vertical"})
ENGINE_ENUM_NAMES(engine::ui::GridLayoutGroup::Constraint,
                  {engine::ui::GridLayoutGroup::Constraint::Flexible, "Flexible"},
                  {engine::ui::GridLayoutGroup::Constraint::FixedColumnCount, "FixedColumnCount"},
                  {engine::ui::GridLayoutGroup::Constraint::FixedRowCount, "FixedRowCount"})
