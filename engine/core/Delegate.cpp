/*
 * Counts listener ids atomically from 1; 0 means none.
 */
#include "engine/core/Delegate.h"

#include <atomic>

namespace engine::detail {
ListenerId NextListenerId() {
    static std::atomic<ListenerId> next{1};
    return next++;
}
}  // namespace engine::detail
