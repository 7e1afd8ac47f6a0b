#include "engine/render/RenderRegistry.h"

#include "engine/core/Transform.h"
#include "engine/render/CullingGroup.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <memory>

namespace engine {

namespace {
template <typename T>
std::vector<T*>& List() {
    static auto* list = new std::vector<T*>();  // outlives scenes torn down at exit
    return *list;
}
template <typename T>
void AddTo(T* p) {
    auto& l = List<T>();
    if (p && std::find(l.begin(), l.end(), p) == l.end()) l.push_back(p);
}
template <typename T>
void RemoveFrom(T* p) {
    auto& l = List<T>();
    // Keep the order (cameras and lights are looked up in creation order).
    l.erase(std::remove(l.begin(), l.end(), p), l.end());
}

struct RendererLists {
    std::vector<Renderer*> all;
    std::vector<Renderer*> ungrouped;
    std::vector<CullingGroup*> groups;
    std::vector<std::unique_ptr<CullingGroup>> owned;  // parallel to groups
};
RendererLists& R() {
    static auto* lists = new RendererLists();
    return *lists;
}

// Swap-remove from a list of renderers whose place in it each renderer keeps in `slot`.
template <typename SlotOf>
void SwapOut(std::vector<Renderer*>& list, int index, SlotOf slotOf) {
    if (index < 0 || size_t(index) >= list.size()) return;
    Renderer* last = list.back();
    list[size_t(index)] = last;
    slotOf(last) = index;
    list.pop_back();
}

CullingGroup* GroupOf(Transform* root) {
    if (auto* g = static_cast<CullingGroup*>(root->cullingGroup())) return g;
    RendererLists& l = R();
    auto made = std::make_unique<CullingGroup>();
    CullingGroup* g = made.get();
    g->root = root;
    g->rootKey = root;
    g->versionSeen = root->hierarchyVersion();
    g->meshEditsSeen = Mesh::watchedBoundsEdits();
    g->slot = l.groups.size();
    l.groups.push_back(g);
    l.owned.push_back(std::move(made));
    root->SetCullingGroup(g);
    return g;
}

void DropGroup(CullingGroup* g) {
    RendererLists& l = R();
    if (Transform* root = g->root.get(); root && root->cullingGroup() == g) root->SetCullingGroup(nullptr);
    const size_t slot = g->slot;
    l.groups[slot] = l.groups.back();
    l.groups[slot]->slot = slot;
    std::swap(l.owned[slot], l.owned.back());
    l.groups.pop_back();
    l.owned.pop_back();  // frees g
}

void JoinGroup(Renderer* r) {
    CullingGroup* g = GroupOf(r->transform()->cullingRoot());
    r->m_cullingGroup = g;
    r->m_groupSlot = int(g->members.size());
    g->members.push_back(r);
    g->measureStale = true;
}

// Leaves its group; an emptied group goes. Returns whether the group went.
bool LeaveGroup(Renderer* r) {
    CullingGroup* g = r->m_cullingGroup;
    SwapOut(g->members, r->m_groupSlot, [](Renderer* x) -> int& { return x->m_groupSlot; });
    r->m_cullingGroup = nullptr;
    r->m_groupSlot = -1;
    g->measureStale = true;  // a smaller sphere may do now
    if (!g->members.empty()) return false;
    DropGroup(g);
    return true;
}
}  // namespace

void RenderRegistry::Add(Camera* c) { AddTo(c); }
void RenderRegistry::Remove(Camera* c) { RemoveFrom(c); }
void RenderRegistry::Add(Light* l) { AddTo(l); }
void RenderRegistry::Remove(Light* l) { RemoveFrom(l); }

void RenderRegistry::Add(Renderer* r) {
    if (!r || r->m_registrySlot >= 0) return;
    RendererLists& l = R();
    r->m_registrySlot = int(l.all.size());
    l.all.push_back(r);
    if (r->cullsWithHierarchy() && r->transform()) {
        JoinGroup(r);
    } else {
        r->m_groupSlot = int(l.ungrouped.size());
        l.ungrouped.push_back(r);
    }
}

void RenderRegistry::Remove(Renderer* r) {
    if (!r || r->m_registrySlot < 0) return;
    RendererLists& l = R();
    SwapOut(l.all, r->m_registrySlot, [](Renderer* x) -> int& { return x->m_registrySlot; });
    r->m_registrySlot = -1;
    if (r->m_cullingGroup) {
        LeaveGroup(r);
    } else {
        SwapOut(l.ungrouped, r->m_groupSlot, [](Renderer* x) -> int& { return x->m_groupSlot; });
        r->m_groupSlot = -1;
    }
}

const std::vector<Camera*>& RenderRegistry::cameras() { return List<Camera>(); }
const std::vector<Light*>& RenderRegistry::lights() { return List<Light>(); }
const std::vector<Renderer*>& RenderRegistry::renderers() { return R().all; }
const std::vector<Renderer*>& RenderRegistry::ungroupedRenderers() { return R().ungrouped; }
const std::vector<CullingGroup*>& RenderRegistry::cullingGroups() { return R().groups; }

void RenderRegistry::RefreshGroups() {
    RendererLists& l = R();
    const uint64_t meshEdits = Mesh::watchedBoundsEdits();
    // By index: re-homed members may make groups (appended, looked at in turn) and emptied ones go
    // (the last one moves into their place, so the index is looked at again).
    for (size_t i = 0; i < l.groups.size();) {
        CullingGroup* g = l.groups[i];
        Transform* root = g->root.get();
        if (g->meshEditsSeen != meshEdits) {
            g->meshEditsSeen = meshEdits;
            g->measureStale = true;
        }
        if (root && root->hierarchyVersion() == g->versionSeen) {
            ++i;
            continue;
        }
        g->measureStale = true;
        if (root) g->versionSeen = root->hierarchyVersion();
        bool dropped = false;
        for (size_t m = 0; m < g->members.size();) {
            Renderer* r = g->members[m];
            if (root && r->transform()->cullingRoot() == root) {
                ++m;
                continue;
            }
            // Its slot is taken by the last member: look at the same place again.
            dropped = LeaveGroup(r);
            JoinGroup(r);
            if (dropped) break;
        }
        if (!dropped) ++i;
    }
}

}  // namespace engine
