#pragma once
// Position, rotation and scale of a game object, and its place in the hierarchy.
// World values are derived from the parent chain and made again only when asked for after a change:
// a change marks nothing but the transform changed, and a transform knows its world values are stale
// when its own values changed or its parent's world values were made again since (a version each).
// So moving a bone costs the same whatever hangs below it, and whoever reads a whole hierarchy top
// down (UpdateWorldTopDown) makes each changed world matrix once, without walking up again.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace engine {

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform() = default;
    ~Transform() override;

    // --- placement ---
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    const Vector3& localPosition() const { return m_localPosition; }
    void SetLocalPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    const Quaternion& localRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return Quat::EulerAngles(rotation()); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }
    Vector3 localEulerAngles() const { return Quat::EulerAngles(m_localRotation); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quat::Euler(e)); }
    const Vector3& localScale() const { return m_localScale; }
    void SetLocalScale(const Vector3& s);
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    /// Sets whichever of the local position, rotation and scale is given (null: kept) as one change,
    /// the way an animator writes a bone's pose.
    void SetLocalPose(const Vector3* position, const Quaternion* rotation, const Vector3* scale);

    Vector3 forward() const { return rotation() * Vectors::forward; }
    Vector3 right() const { return rotation() * Vectors::right; }
    Vector3 up() const { return rotation() * Vectors::up; }
    void SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f)); }
    void SetUp(const Vector3& u) { SetRotation(Quat::FromToRotation(Vectors::up, u)); }
    void SetRight(const Vector3& r) { SetRotation(Quat::FromToRotation(Vectors::right, r)); }

    void Translate(const Vector3& translation, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vectors::up);
    void LookAt(const Transform* target, const Vector3& worldUp = Vectors::up);

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return glm::inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;
    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

    // --- hierarchy ---
    Transform* parent() const { return m_parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(m_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// Child by name, or by a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    void DetachChildren();

    /// True once the world placement changed (its own, or an ancestor's, or a new parent) since it was last
    /// cleared with SetHasChanged(false); whoever reads it clears it.
    bool hasChanged() const;
    void SetHasChanged(bool changed);

    /// Changes whenever the world placement may have changed (the world values were made again), so a
    /// cache of something derived from it (a renderer's world bounds) knows when to refresh.
    uint32_t worldVersion() const {
        UpdateWorld();
        return m_worldVersion;
    }
    /// Brings the world values up to date on the understanding that the parent's already are: for a
    /// pass over a hierarchy in parent-first order (one linear pass, nothing walked twice).
    void UpdateWorldTopDown() const {
        if (m_localDirty || (m_parent && m_parent->m_worldVersion != m_parentVersionSeen)) MakeWorld();
    }

    // --- culling roots ---
    // The renderers below a culling root (down to the next one) are culled together by one bounding
    // sphere around it before any of them is looked at, so an unseen character's parts cost nothing.
    // Copies made by Instantiate and scene roots are culling roots; the sphere stays valid while the
    // parts only turn, and follows moves and scalings of the parts through the reach below.
    bool isCullingRoot() const { return m_cullingRoot || !m_parent; }
    /// Marks (or unmarks) this transform as the head of its own culling group.
    void SetCullingRoot(bool root);
    /// The nearest culling root above it (itself included).
    Transform* cullingRoot() const;
    /// On a culling root: grows whenever what lies below it may have left the sphere kept for it (a part
    /// reparented in or out, moved or scaled further than ever, given another mesh).
    uint32_t hierarchyVersion() const { return m_hierarchyVersion; }
    /// Tells the culling root above that something its sphere depends on changed (a mesh, a part).
    void TouchHierarchy() const;
    /// The farthest this transform was put from its parent's origin, and its largest scale along each
    /// axis, since ResetReach: with them a sphere around the culling root holds its parts in any pose.
    /// Going past them tells the culling root (hierarchyVersion). A culling root keeps the scale only
    /// (its place is read every frame).
    float reachLength() const { return std::sqrt(m_reachLength2); }
    const Vector3& reachScale() const { return m_reachScale; }
    /// Starts the reach again from where the transform is now, with some room to move (a bobbing part
    /// does not tell its culling root on every frame); the culling group does this when it measures.
    void ResetReach();
    /// Kept for the renderer registry: the culling group this root heads (null when it heads none).
    void* cullingGroup() const { return m_cullingGroup; }
    void SetCullingGroup(void* group) { m_cullingGroup = group; }

    // --- seen by a camera ---
    // Each culling pass of the renderer stamps the root of every group a camera may see, and all that
    // lies above it, before it reads their matrices. Components that leave poses unwritten while
    // unseen read the stamps, and leave a note on a transform so the pass catches them up at once.
    /// Starts a culling pass (the renderer calls it once per frame before it looks at the groups).
    static void BeginSeenPass();
    /// Whether the last pass was in this frame or the one before (so its answers are current).
    static bool seenPassCurrent();
    /// Stamps this transform and those above it as seen in this pass; where one holds a deferred pose
    /// (DeferPose), the handler writes it first.
    void MarkSeen();
    /// Whether a camera may have seen this transform (or something below it) in the last pass.
    bool seenInLastPass() const { return m_seenPass == s_seenPass; }
    /// Asks that the pose handler be called for this transform when a pass next stamps it.
    void DeferPose() { m_poseDeferred = true; }
    /// Writes the poses deferred on a transform (installed by the animation system).
    static void (*s_poseHandler)(Transform& deferredOn);

private:
    friend class GameObject;
    friend class Lifecycle;
    friend class Scene;
    /// Its own placement changed: stamp it for hasChanged and mark its world values stale (what hangs
    /// below sees it through the versions); `reach` when the position or scale changed.
    void PlacementChanged(bool reach = true);
    /// Up to date, the parent chain first.
    void UpdateWorld() const;
    void MakeWorld() const;
    void RemoveFromParentList();
    /// Grows the reach to the current position and scale; past the old reach the culling root hears of it.
    void NoteReach();

    Vector3 m_localPosition{0.0f};
    Quaternion m_localRotation{1, 0, 0, 0};
    Vector3 m_localScale{1.0f};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;

    mutable bool m_localDirty = true;          // its own values changed since the world values were made
    mutable uint32_t m_worldVersion = 1;       // grows each time the world values are made
    mutable uint32_t m_parentVersionSeen = 0;  // the parent's version they were made from
    // Change stamps for hasChanged: the node's own last change, and what its reader had seen.
    uint64_t m_changedAt = 1;
    uint64_t m_changeSeenAt = 0;
    mutable Matrix4x4 m_localToWorld{1.0f};
    mutable Quaternion m_worldRotation{1, 0, 0, 0};

    bool m_cullingRoot = false;
    uint32_t m_hierarchyVersion = 1;
    float m_reachLength2 = 0;
    Vector3 m_reachScale{0.0f};
    void* m_cullingGroup = nullptr;
    uint32_t m_seenPass = 0;
    bool m_poseDeferred = false;
    static uint32_t s_seenPass;
    static int s_seenPassFrame;
};

}  // namespace engine

// Hierarchy templates of GameObject and Component, now that both are complete.
#include "engine/core/GameObject.h"

namespace engine {

template <typename F>
void GameObject::VisitHierarchy(F&& visit, bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) return;
    visit(const_cast<GameObject*>(this));
    for (Transform* child : m_transform->children())
        child->gameObject()->VisitHierarchy(visit, includeInactive);
}

template <typename T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || m_activeInHierarchy) {
        if (T* t = GetComponent<T>()) return t;
    }
    for (Transform* child : m_transform->children()) {
        GameObject* go = child->gameObject();
        if (!includeInactive && !go->m_activeInHierarchy) continue;
        if (T* t = go->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <typename T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitHierarchy([&](GameObject* go) {
        for (T* t : go->GetComponents<T>()) out.push_back(t);
    }, includeInactive);
    return out;
}

template <typename T> T* GameObject::GetComponentInParent() const {
    for (Transform* t = m_transform; t; t = t->parent()) {
        if (!t->gameObject()->m_activeInHierarchy) continue;
        if (T* c = t->gameObject()->GetComponent<T>()) return c;
    }
    return nullptr;
}

template <typename T> T* Component::GetComponent() const { return m_gameObject->GetComponent<T>(); }
template <typename T> std::vector<T*> Component::GetComponents() const { return m_gameObject->GetComponents<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentInChildren<T>(includeInactive);
}
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return m_gameObject->GetComponentsInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const { return m_gameObject->GetComponentInParent<T>(); }

}  // namespace engine
