/*
 * Stores local placement per node and derives world values on demand. Setters write local values
 * and end in PlacementChanged, which stamps and dirties that node alone; world getters go through
 * UpdateWorld, which refreshes the ancestors first and rebuilds where a version differs. Growth
 * past the recorded reach and changes of parent also raise the version on the nearest culling
 * root. For visibility, BeginSeenPass must come before the MarkSeen calls of a pass, which also
 * run the handler for deferred poses.
 */
#include "engine/core/Transform.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

Transform::~Transform() = default;

namespace {
// One counter for all transforms, so that stamps of different nodes can be compared with each
// other.
uint64_t g_changeStamp = 1;
}

void Transform::PlacementChanged(bool reach) {
    m_changedAt = ++g_changeStamp;
    m_localDirty = true;
    if (reach) NoteReach();
}

// Compares squared lengths to avoid a root on each move. Reach only grows here; moving back
// towards the parent leaves it as it is, and ResetReach is what shrinks it.
void Transform::NoteReach() {
    const Vector3 scale = glm::abs(m_localScale);
    const bool scaleGrew = scale.x > m_reachScale.x || scale.y > m_reachScale.y || scale.z > m_reachScale.z;
    if (scaleGrew) m_reachScale = glm::max(m_reachScale, scale);
    if (isCullingRoot()) {
        // A culling root's own place is read every frame; only a larger scale grows its sphere.
        if (scaleGrew) TouchHierarchy();
        return;
    }
    const float length2 = glm::dot(m_localPosition, m_localPosition);
    const bool lengthGrew = length2 > m_reachLength2;
    if (lengthGrew) m_reachLength2 = length2;
    if (lengthGrew || scaleGrew) TouchHierarchy();  // rare: a turn, or a move within reach, is the rule
}

// At distance 2 the new reach is 2.21, stored squared as about 4.88. Scale gets no such room, so
// growth on any axis is reported at once.
void Transform::ResetReach() {
    // A tenth of the distance (and a centimetre) of room: parts that sway keep within it.
    const float length = glm::length(m_localPosition) * 1.1f + 0.01f;
    m_reachLength2 = length * length;
    m_reachScale = glm::abs(m_localScale);
}

uint32_t Transform::s_seenPass = 0;
int Transform::s_seenPassFrame = -100;
void (*Transform::s_poseHandler)(Transform&) = nullptr;

void Transform::BeginSeenPass() {
    ++s_seenPass;
    s_seenPassFrame = Time::frameCount();
}

// The age turns negative when the frame count starts again after a clock reset; a stamp from
// before that is not current.
bool Transform::seenPassCurrent() {
    const int age = Time::frameCount() - s_seenPassFrame;
    return s_seenPass != 0 && age >= 0 && age <= 1;
}

void Transform::MarkSeen() {
    // Up to the first one already stamped: what lies above it was stamped (and caught up) with it.
    for (Transform* t = this; t && t->m_seenPass != s_seenPass; t = t->m_parent) {
        t->m_seenPass = s_seenPass;
        if (t->m_poseDeferred) {
            // Cleared before the call, so a handler that defers again keeps its new request for a
            // later pass.
            t->m_poseDeferred = false;
            if (s_poseHandler) s_poseHandler(*t);
        }
    }
}

// Ends at the top of the hierarchy at the latest, because a transform without a parent counts as a
// culling root.
Transform* Transform::cullingRoot() const {
    const Transform* t = this;
    while (!t->isCullingRoot()) t = t->m_parent;
    return const_cast<Transform*>(t);
}

void Transform::TouchHierarchy() const { ++cullingRoot()->m_hierarchyVersion; }

void Transform::SetCullingRoot(bool root) {
    if (root == m_cullingRoot) return;
    TouchHierarchy();  // the group it was part of loses (or gains) the parts below it
    m_cullingRoot = root;
    // The nearest root may be a different one now: this transform itself when marked, or the group
    // it joins when unmarked.
    TouchHierarchy();
}

// Ancestors' change stamps are held against this node's own seen stamp, so clearing one node
// leaves its parents and siblings still reporting the change.
bool Transform::hasChanged() const {
    // Stamps instead of a flag on every descendant: a change high in a hierarchy costs no walk.
    for (const Transform* t = this; t; t = t->m_parent)
        if (t->m_changedAt > m_changeSeenAt) return true;
    return false;
}

// Clearing records the newest stamp given out anywhere, which covers ancestors' changes so far.
// Setting it also makes descendants report a change, but does not make world values stale.
void Transform::SetHasChanged(bool changed) {
    if (changed)
        m_changedAt = ++g_changeStamp;
    else
        m_changeSeenAt = g_changeStamp;
}

// Recurses to the root before judging this node, since a parent's version is only meaningful once
// the parent is current. A rebuilt parent forces a rebuild here even when the local values are
// untouched.
void Transform::UpdateWorld() const {
    if (m_parent) {
        m_parent->UpdateWorld();
        if (m_parent->m_worldVersion != m_parentVersionSeen) {
            MakeWorld();
            return;
        }
    }
    if (m_localDirty) MakeWorld();
}

// Reads the parent's cached values as they are, so the caller must have brought the parent up to
// date.
void Transform::MakeWorld() const {
    // translate * rotate * scale written out: the rotation's columns scaled, the position in the last
    // column (three full matrix products per node were the main cost of moving hierarchies).
    Matrix4x4 local = glm::mat4_cast(m_localRotation);
    local[0] *= m_localScale.x;
    local[1] *= m_localScale.y;
    local[2] *= m_localScale.z;
    local[3] = Vector4(m_localPosition, 1.0f);
    if (m_parent) {
        m_localToWorld = m_parent->m_localToWorld * local;
        // Rotation is carried apart from the matrix, whose columns also contain scale; normalizing
        // stops rounding errors from building up down the chain.
        m_worldRotation = glm::normalize(m_parent->m_worldRotation * m_localRotation);
        m_parentVersionSeen = m_parent->m_worldVersion;
    } else {
        m_localToWorld = local;
        m_worldRotation = m_localRotation;
        m_parentVersionSeen = 0;
    }
    m_localDirty = false;
    // Children compare against this number, so raising it is what makes them rebuild on their next
    // read.
    ++m_worldVersion;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return m_localToWorld;
}

Vector3 Transform::position() const {
    UpdateWorld();
    return Vector3(m_localToWorld[3]);
}

void Transform::SetPosition(const Vector3& p) {
    if (!Vec3::IsFinite(p)) {
        Debug::LogWarning("Transform '", name(), "': ignored a non-finite position");
        return;
    }
    SetLocalPosition(m_parent ? m_parent->InverseTransformPoint(p) : p);
}

void Transform::SetLocalPosition(const Vector3& p) {
    if (!Vec3::IsFinite(p)) {
        Debug::LogWarning("Transform '", name(), "': ignored a non-finite position");
        return;
    }
    m_localPosition = p;
    PlacementChanged();
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return m_worldRotation;
}

void Transform::SetRotation(const Quaternion& q) {
    if (!Quat::IsFinite(q)) {
        Debug::LogWarning("Transform '", name(), "': ignored a non-finite rotation");
        return;
    }
    // World rotation is parent times local, so the parent's inverse goes on the left.
    SetLocalRotation(m_parent ? glm::inverse(m_parent->rotation()) * q : q);
}

void Transform::SetLocalRotation(const Quaternion& q) {
    if (!Quat::IsFinite(q)) {
        Debug::LogWarning("Transform '", name(), "': ignored a non-finite rotation");
        return;
    }
    float len = glm::length(q);
    // A quaternion of nearly zero length has no usable direction and becomes the identity instead
    // of being divided by almost nothing.
    m_localRotation = len > 1e-6f ? q / len : Quaternion(1, 0, 0, 0);
    // Turning in place alters neither the distance from the parent nor the scale, so the reach
    // check is skipped.
    PlacementChanged(false);
}

void Transform::SetLocalScale(const Vector3& s) {
    if (!Vec3::IsFinite(s)) return;
    m_localScale = s;
    PlacementChanged();
}

// Each part is judged alone: a non-finite position is dropped while a good rotation in the same
// call still applies. The change is stamped once at the end, and not at all if nothing was
// accepted.
void Transform::SetLocalPose(const Vector3* position, const Quaternion* rotation, const Vector3* scale) {
    bool changed = false, reach = false;
    if (position) {
        if (Vec3::IsFinite(*position)) {
            m_localPosition = *position;
            changed = reach = true;
        } else {
            Debug::LogWarning("Transform '", name(), "': ignored a non-finite position");
        }
    }
    if (rotation) {
        if (Quat::IsFinite(*rotation)) {
            const float len = glm::length(*rotation);
            m_localRotation = len > 1e-6f ? *rotation / len : Quaternion(1, 0, 0, 0);
            changed = true;
        } else {
            Debug::LogWarning("Transform '", name(), "': ignored a non-finite rotation");
        }
    }
    if (scale && Vec3::IsFinite(*scale)) {
        m_localScale = *scale;
        changed = reach = true;
    }
    if (changed) PlacementChanged(reach);
}

// Multiplies scales axis by axis up the chain and leaves rotations out: (2,1,1) under (3,1,1)
// gives (6,1,1).
Vector3 Transform::lossyScale() const {
    Vector3 s = m_localScale;
    for (Transform* p = m_parent; p; p = p->m_parent) s *= p->m_localScale;
    return s;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetRotation(q);
    SetPosition(p);
}

// In Self space the offset is turned by the rotation but not scaled, so its length stays in world
// units.
void Transform::Translate(const Vector3& t, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(t) : t));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo) {
    Quaternion q = Quat::Euler(eulers);
    // Multiplying on the right turns about the node's own axes; on the left, as below, about the
    // world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(m_localRotation * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float angle, Space relativeTo) {
    Quaternion q = Quat::AngleAxis(angle, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(m_localRotation * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float angle) {
    Quaternion q = Quat::AngleAxis(angle, axis);
    Vector3 p = position();
    // Turns the offset from the pivot: with the pivot at x=1 and the node at x=3, a half turn
    // about y takes offset 2 to -2, which lands at x=-1.
    SetPosition(point + q * (p - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp) {
    Vector3 dir = worldPosition - position();
    // Closer than a millionth of a unit there is no direction to face, so the rotation is kept.
    if (Vec3::SqrMagnitude(dir) < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    // A w of 1 lets the matrix's translation apply; TransformVector passes 0 to leave it out while
    // keeping rotation and scale.
    return Vector3(localToWorldMatrix() * Vector4(p, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.0f));
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return Vector3(localToWorldMatrix() * Vector4(v, 0.0f));
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(v, 0.0f));
}

// Leaves m_parent set, so the caller must relink the node or put it back in the list.
void Transform::RemoveFromParentList() {
    if (!m_parent) return;
    auto& siblings = m_parent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
}

namespace {
void MoveSubtreeToScene(GameObject* go, Scene* from, Scene* to);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == m_parent) return;
    // A loop in the parent chain would keep every upward walk, such as root or UpdateWorld, from
    // ending.
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError("Cannot parent '", name(), "' under its own descendant '", newParent->name(), "'");
        return;
    }
    GameObject* go = gameObject();
    // World placement has to be read while the old parent is still linked; it is turned back into
    // local values after the move.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();

    TouchHierarchy();  // the parts below it leave the culling group they were in
    if (m_parent)
        RemoveFromParentList();
    else if (go->scene())
        go->scene()->RemoveRoot(go);

    // A node that loses its parent stays in its current scene; only a parent in another scene
    // causes a move.
    Scene* target = newParent ? newParent->gameObject()->scene() : go->scene();
    if (target != go->scene()) MoveSubtreeToScene(go, go->scene(), target);

    m_parent = newParent;
    if (newParent)
        newParent->m_children.push_back(this);
    else
        target->AddRoot(go);

    if (worldPositionStays) {
        Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3(1.0f);
        // World scale 6 under a parent scale of 3 becomes local 2. Where the parent's scale is 0
        // the world value is taken over, avoiding a division by zero.
        m_localScale = Vector3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                               parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                               parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
        m_localRotation = newParent ? glm::normalize(glm::inverse(newParent->rotation()) * worldRot) : worldRot;
        m_localPosition = newParent ? newParent->InverseTransformPoint(worldPos) : worldPos;
    }
    // Needed even if the local values are kept: the new parent's version may happen to equal the
    // one remembered from the old parent, and only the dirty flag then forces a rebuild.
    PlacementChanged();
    // Tells the group the node has now joined; the earlier call told the one it left.
    TouchHierarchy();
    // Runs once the links are in place; a node without a parent is treated as if it had an active
    // one.
    Lifecycle::RefreshHierarchyActive(go, newParent ? newParent->gameObject()->activeInHierarchy() : true);
}

namespace {
// Hands over one object at a time from scene to scene, then its children. Parent links are not
// touched, so the subtree keeps its shape.
void MoveSubtreeToScene(GameObject* go, Scene* from, Scene* to) {
    if (!from || !to || from == to) return;
    to->Adopt(from->Release(go));
    for (Transform* child : go->transform()->children()) MoveSubtreeToScene(child->gameObject(), from, to);
}
}  // namespace

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_parent) t = t->m_parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Debug::LogError("Transform '", name(), "': child index ", index, " out of range");
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)];
}

// Top-level objects have no parent list, so their order comes from the scene's roots. Without a
// scene the answer is 0.
int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* list = nullptr;
    if (m_parent) {
        list = &m_parent->m_children;
    } else if (gameObject()->scene()) {
        const auto& roots = gameObject()->scene()->GetRootGameObjects();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i] == gameObject()) return static_cast<int>(i);
        return 0;
    }
    if (!list) return 0;
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i] == this) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (m_parent) {
        auto& list = m_parent->m_children;
        RemoveFromParentList();
        // Clamped after removal, so the index counts among the remaining siblings: in A, B, C,
        // moving A to 1 gives B, A, C, and 2 is the highest place.
        index = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + index, this);
    } else if (Scene* s = gameObject()->scene()) {
        s->RemoveRoot(gameObject());
        s->AddRoot(gameObject(), index);
    }
}

// Under a parent, the clamp in SetSiblingIndex brings this oversized index down to the end of the
// list.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// Empty parts are skipped, so "Arm//Hand" equals "Arm/Hand". At each level the first child of that
// name is taken without going back: if it lacks the next part, a later sibling of the same name is
// not tried. A path with no names in it gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : current->m_children)
            if (c->name() == part) { next = c; break; }
        if (!next) return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

void Transform::DetachChildren() {
    // Works on a copy, because SetParent removes each child from m_children during the loop.
    std::vector<Transform*> kids = m_children;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

}  // namespace engine
