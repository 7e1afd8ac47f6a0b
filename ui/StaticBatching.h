#pragma once
// Merges the static meshes below its object for cheaper drawing, when it starts
// and again each time it is enabled (objects may have been added meanwhile),
// through the engine's static batching. Meshes already in a batch stay in it.
#include "engine/core/Component.h"
#include "engine/serialize/TypeRegistry.h"

namespace saltmarrow {

class StaticBatching : public engine::Component {
public:
    /// Side of the squares the merged meshes are split into, so each stays cullable
    /// (0: one merged mesh per material and layer).
    float cellSize = 0;

    void Start() override { Batch(); }
    void OnEnable() override { Batch(); }

    /// Times this component asked for a merge, and batches made the last time.
    int batchRequests() const { return m_requests; }
    int lastMerged() const { return m_lastMerged; }
    /// Batches made by every request of this component.
    int batchesMade() const { return m_made; }

    static void Reflect(engine::TypeBuilder<StaticBatching>& t);

private:
    void Batch();
    int m_requests = 0;
    int m_lastMerged = 0;
    int m_made = 0;
};

}  // namespace saltmarrow
