#include "engine/ui/ModalPanel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

#include <algorithm>

namespace engine::ui {

namespace {
// Handles, never freed: see Canvas.cpp (scenes torn down late still disable their panels).
std::vector<Ref<ModalPanel>>& EnabledPanels() {
    static auto* list = new std::vector<Ref<ModalPanel>>();
    return *list;
}

std::vector<const Transform*> PathFromRoot(const Transform* t) {
    std::vector<const Transform*> path;
    for (; t; t = t->parent()) path.push_back(t);
    std::reverse(path.begin(), path.end());
    return path;
}

// Whether `a` is drawn after `b` on one canvas: later in hierarchy order, where a
// parent comes before its children and a later sibling after an earlier one's subtree.
bool DrawnAfter(const Transform* a, const Transform* b) {
    const auto pa = PathFromRoot(a), pb = PathFromRoot(b);
    size_t i = 0;
    while (i < pa.size() && i < pb.size() && pa[i] == pb[i]) ++i;
    if (i == 0) return false;                  // different roots: not one canvas
    if (i == pb.size()) return i < pa.size();  // below b (a child of it) is after it
    if (i == pa.size()) return false;          // above b (its parent) is before it
    return pa[i]->GetSiblingIndex() > pb[i]->GetSiblingIndex();
}
}  // namespace

Canvas* ModalPanel::sortingCanvas() const {
    for (Transform* t = transform(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return nullptr;
        if (auto* c = go->GetComponent<Canvas>(); c && c->enabled() && c->sortsSeparately()) return c;
    }
    return nullptr;
}

std::vector<ModalPanel*> ModalPanel::Shown() {
    std::vector<ModalPanel*> out;
    for (const Ref<ModalPanel>& r : EnabledPanels())
        if (ModalPanel* p = r.get(); p && p->isActiveAndEnabled() && p->sortingCanvas()) out.push_back(p);
    return out;
}

bool ModalPanel::AnyShownOn(const Canvas* canvas) {
    if (!canvas) return false;
    for (ModalPanel* p : Shown()) {
        // A canvas of its own inside the panel rises with it.
        if (p->sortingCanvas() == canvas || canvas->transform()->IsChildOf(p->transform())) return true;
    }
    return false;
}

void ModalPanel::DropHitsBeneathTopmost(const std::vector<Canvas*>& canvases, std::vector<RaycastResult>& hits) {
    ModalPanel* top = nullptr;
    int topRank = -1;
    for (ModalPanel* p : Shown()) {
        auto it = std::find(canvases.begin(), canvases.end(), p->sortingCanvas());
        if (it == canvases.end()) continue;
        const int rank = static_cast<int>(it - canvases.begin());
        if (rank > topRank || (rank == topRank && DrawnAfter(p->transform(), top->transform()))) {
            top = p;
            topRank = rank;
        }
    }
    if (!top) return;
    const Transform* panel = top->transform();
    auto beneath = [&](const RaycastResult& hit) {
        const GameObject* go = hit.gameObject.get();
        if (!go) return true;
        if (go->transform()->IsChildOf(panel)) return false;  // the panel's own widgets
        if (hit.canvasRank != topRank) return hit.canvasRank < topRank;
        return !DrawnAfter(go->transform(), panel);
    };
    hits.erase(std::remove_if(hits.begin(), hits.end(), beneath), hits.end());
}

void ModalPanel::OnEnable() { EnabledPanels().push_back(this); }

void ModalPanel::OnDisable() {
    auto& list = EnabledPanels();
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Ref<ModalPanel>& r) { return !r || r.get() == this; }),
               list.end());
}

void ModalPanel::OnDestroy() { OnDisable(); }

}  // namespace engine::ui
