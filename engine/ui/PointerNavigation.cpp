// Keyboard and gamepad navigation between widgets, for players without a pointer
// (a gamepad on the sofa, the keyboard in a menu). Directions are judged on screen,
// the way the eye reads the layout, so no widget needs explicit neighbours.
#include "engine/ui/PointerEventSystem.h"

#include "engine/core/Find.h"
#include "engine/core/Transform.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

Vector2 Unit(MoveDirection d) {
    switch (d) {
        case MoveDirection::Left: return {-1, 0};
        case MoveDirection::Right: return {1, 0};
        case MoveDirection::Up: return {0, 1};  // screen positions grow upwards
        case MoveDirection::Down: return {0, -1};
    }
    return {0, 0};
}

struct Candidate {
    GameObject* object;
    Vector2 centre;
    int canvasRank;
};

}  // namespace

bool PointerEventSystem::IsNavigable(GameObject* object) const {
    if (!object || !object->activeInHierarchy()) return false;
    auto* selectable = object->GetComponent<Selectable>();
    if (!selectable || !selectable->isActiveAndEnabled() || !selectable->IsInteractable()) return false;
    auto centre = ScreenCentreOf(object);
    if (!centre) return false;
    GameObject* hit = ObjectAt(*centre);
    return hit && hit->transform()->IsChildOf(object->transform());
}

std::vector<GameObject*> PointerEventSystem::NavigableObjects() const {
    std::vector<Candidate> found;
    for (Selectable* s : FindObjectsOfType<Selectable>()) {
        GameObject* go = s->gameObject();
        if (!IsNavigable(go)) continue;
        Vector2 centre = *ScreenCentreOf(go);
        auto hits = RaycastAll(centre);
        found.push_back({go, centre, hits.empty() ? 0 : hits.front().canvasRank});
    }
    // Only the top-most canvas that offers something: a pause menu over the HUD
    // keeps the focus to itself.
    int top = -1;
    for (const Candidate& c : found) top = std::max(top, c.canvasRank);
    std::vector<Candidate> shown;
    for (const Candidate& c : found)
        if (c.canvasRank == top) shown.push_back(c);
    // Reading order: rows from the top, then left to right.
    std::stable_sort(shown.begin(), shown.end(), [](const Candidate& a, const Candidate& b) {
        if (std::fabs(a.centre.y - b.centre.y) > 1.0f) return a.centre.y > b.centre.y;
        return a.centre.x < b.centre.x;
    });
    std::vector<GameObject*> out;
    for (const Candidate& c : shown) out.push_back(c.object);
    return out;
}

GameObject* PointerEventSystem::Navigate(MoveDirection direction) {
    std::vector<GameObject*> candidates = NavigableObjects();
    if (candidates.empty()) return nullptr;
    GameObject* from = m_selected.get();
    if (!from || std::find(candidates.begin(), candidates.end(), from) == candidates.end()) {
        SetSelectedGameObject(candidates.front());
        return candidates.front();
    }
    // The best next widget lies close to the direction and near: the cosine of the
    // angle over the squared distance, as widget toolkits usually weigh it.
    const Vector2 origin = *ScreenCentreOf(from);
    const Vector2 dir = Unit(direction);
    GameObject* best = nullptr;
    float bestScore = 0;
    for (GameObject* c : candidates) {
        if (c == from) continue;
        Vector2 delta = *ScreenCentreOf(c) - origin;
        float distanceSq = delta.x * delta.x + delta.y * delta.y;
        if (distanceSq < 1e-6f) continue;
        float along = (delta.x * dir.x + delta.y * dir.y) / std::sqrt(distanceSq);
        if (along <= 0.1f) continue;
        float score = along / distanceSq;
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    }
    if (best) SetSelectedGameObject(best);
    return best ? best : from;
}

bool PointerEventSystem::Submit() {
    GameObject* selected = m_selected.get();
    if (!IsNavigable(selected)) return false;
    BaseEventData e;
    return ExecuteEvents::Execute<ISubmitHandler>(selected, [&](ISubmitHandler& h) { h.OnSubmit(e); });
}

}  // namespace engine::ui
