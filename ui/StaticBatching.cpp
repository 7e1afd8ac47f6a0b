#include "ui/StaticBatching.h"

#include "engine/render/StaticBatchingUtility.h"

namespace saltmarrow {

void StaticBatching::Batch() {
    ++m_requests;
    m_lastMerged = engine::StaticBatchingUtility::Combine(gameObject(), cellSize);
    m_made += m_lastMerged;
}

void StaticBatching::Reflect(engine::TypeBuilder<StaticBatching>& t) {
    t.Field("cellSize", &StaticBatching::cellSize);
    // Read-only views, so a running game can be asked what was merged.
    t.Property<int>("batchRequests", [](const StaticBatching& b) { return b.batchRequests(); },
                    [](StaticBatching&, int) {});
    t.Property<int>("batchesMade", [](const StaticBatching& b) { return b.batchesMade(); }, [](StaticBatching&, int) {});
}

}  // namespace saltmarrow
