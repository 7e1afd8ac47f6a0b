#include "engine/render/StaticBatching.h"

#include "engine/render/StaticBatchingUtility.h"

namespace engine {

void StaticBatching::Start() {
    m_started = true;
    StaticBatchingUtility::Combine(gameObject());
}

void StaticBatching::OnEnable() {
    // The first enabling happens before Start, which does the work then.
    if (m_started) StaticBatchingUtility::Combine(gameObject());
}

}  // namespace engine
