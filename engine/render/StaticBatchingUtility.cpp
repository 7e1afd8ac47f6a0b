/*
 * Merges meshes of renderers that share a material, layer, level of detail and, optionally, a grid
 * cell. Combine sorts the eligible renderers into groups, then fills batches from each group up to
 * a vertex limit and attaches each finished batch to its members. A process-wide list holds the
 * finished batches until Prune drops the dead ones. StaticBatch::intact caches its answer against
 * a shared frame counter, so NextFrame has to advance for changes to be noticed.
 */
#include "engine/render/StaticBatchingUtility.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LODGroup.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

#include <cmath>
#include <map>
#include <tuple>

namespace engine {

namespace {
std::vector<std::shared_ptr<StaticBatch>>& All() {
    static std::vector<std::shared_ptr<StaticBatch>> b;
    return b;
}
constexpr size_t kMaxBatchVertices = 65535;
}  // namespace

bool StaticBatch::intact() const {
    // A member disabled after the first check of a frame goes unnoticed until the counter moves
    // on.
    if (m_checkedFrame == s_frame) return m_intact;
    m_checkedFrame = s_frame;
    m_intact = !members.empty();
    for (const auto& m : members)
        if (!m || !m->isActiveAndEnabled()) {
            m_intact = false;
            break;
        }
    return m_intact;
}

int StaticBatchingUtility::Combine(GameObject* root, float cellSize) {
    if (!root) return 0;
    struct Key {
        const Material* material;
        int layer;
        const LODGroup* lod;
        int lodLevel;
        long long cellX, cellZ;
        auto tie() const { return std::tie(material, layer, lod, lodLevel, cellX, cellZ); }
        bool operator<(const Key& o) const { return tie() < o.tie(); }
    };
    // A zero, negative, infinite or NaN size turns the grid off, and every renderer then falls
    // into cell (0, 0).
    const bool cells = cellSize > 0 && std::isfinite(cellSize);
    std::map<Key, std::vector<MeshRenderer*>> groups;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(false)) {
        // Skipping renderers that already have a batch lets Combine run again on the same root
        // without merging them twice.
        if (r->staticBatch() || r->HasPropertyBlock() || r->sharedMaterial()->isTransparent()) continue;
        MeshFilter* f = r->GetComponent<MeshFilter>();
        if (!f || !f->sharedMesh() || f->sharedMesh()->triangles.empty()) continue;
        if (!f->sharedMesh()->Validate().empty()) continue;
        long long cx = 0, cz = 0;
        if (cells) {
            const Vector3 c = r->bounds().center;
            // Rounding down keeps cells equally wide across zero: with size 10, x = -3 falls in
            // cell -1 and x = 3 in cell 0, where a plain cast would put both in 0.
            cx = (long long)std::floor(c.x / cellSize);
            cz = (long long)std::floor(c.z / cellSize);
        }
        groups[{r->sharedMaterial().get(), r->gameObject()->layer(), r->lodGroup(), r->lodLevel(), cx, cz}].push_back(r);
    }
    int made = 0;
    for (auto& [key, renderers] : groups) {
        if (renderers.size() < 2) continue;  // nothing to gain
        std::shared_ptr<StaticBatch> batch;
        auto flush = [&] {
            // A batch with a single member is dropped without being attached, so that renderer
            // keeps drawing by itself.
            if (batch && batch->members.size() >= 2) {
                batch->mesh->MarkChanged();
                for (auto& m : batch->members) m->SetStaticBatch(batch);
                All().push_back(batch);
                ++made;
            }
            batch.reset();
        };
        for (MeshRenderer* r : renderers) {
            const Mesh& src = *r->GetComponent<MeshFilter>()->sharedMesh();
            // With 40000 vertices collected, a mesh of 30000 would make 70000, so the batch is
            // closed first and the mesh starts a new one.
            if (batch && batch->mesh->vertexCount() + src.vertexCount() > kMaxBatchVertices) flush();
            if (!batch) {
                batch = std::make_shared<StaticBatch>();
                batch->mesh = std::make_shared<Mesh>();
                batch->mesh->name = "Combined Mesh (root: " + root->name() + ")";
                batch->material = r->sharedMaterial();
                batch->layer = key.layer;
                batch->lodGroup = r->lodGroup();
                batch->lodLevel = r->lodLevel();
            }
            batch->mesh->Append(src, r->transform()->localToWorldMatrix());
            batch->members.push_back(Ref<MeshRenderer>(r));
        }
        flush();
    }
    return made;
}

const std::vector<std::shared_ptr<StaticBatch>>& StaticBatchingUtility::batches() { return All(); }

void StaticBatchingUtility::Prune() {
    std::erase_if(All(), [](const std::shared_ptr<StaticBatch>& b) {
        // One surviving member, even a disabled one, keeps the batch in the list.
        for (auto& m : b->members)
            if (m) return false;
        return true;
    });
}

}  // namespace engine
