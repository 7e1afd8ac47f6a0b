#include "ui/StaticBatching.h"

namespace saltmarrow {

StaticBatching::Combiner StaticBatching::combine;

void StaticBatching::Batch() {
    ++m_requests;
    m_lastMerged = combine ? combine(gameObject()) : 0;
}

}  // namespace saltmarrow
