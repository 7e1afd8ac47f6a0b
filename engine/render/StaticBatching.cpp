#include "engine/render/StaticBatching.h"

#include "engine/render/StaticBatchingUtility.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

void StaticBatching::Start() {
    m_started = true;
    StaticBatchingUtility::Combine(gameObject(), cellSize);
}

void StaticBatching::OnEnable() {
    // The first enabling happens before Start, which does the work then.
    if (m_started) StaticBatchingUtility::Combine(gameObject(), cellSize);
}

void StaticBatching::Reflect(TypeBuilder<StaticBatching>& t) { t.Field("cellSize", &StaticBatching::cellSize); }

}  // namespace engine
