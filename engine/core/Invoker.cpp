/*
 * Keeps delayed and repeating calls in one shared list and runs the due ones from RunDue.
 * Cancelling only marks an entry; RunDue erases marked entries after its loop, so its indexes stay
 * good while a call adds or cancels others. A call whose component is gone is dropped in the same
 * way.
 */
#include "engine/core/Invoker.h"

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {
struct Pending {
    // Used only for comparing addresses; ownerRef tells whether the component still exists.
    const Component* owner;
    Ref<Component> ownerRef;
    Invoker::Key key;
    std::function<void()> call;
    double due;
    float rate;  // < 0: once
    bool cancelled = false;
};
std::vector<Pending> g_pending;
}  // namespace

void Invoker::Add(Component* owner, Key key, std::function<void()> call, float delay, float rate) {
    g_pending.push_back({owner, Ref<Component>(owner), std::move(key), std::move(call),
                         Time::timeAsDouble() + std::max(0.0f, delay), rate});
}

void Invoker::Cancel(const Component* owner, const Key& key) {
    for (auto& p : g_pending)
        if (p.owner == owner && p.key == key) p.cancelled = true;
}

void Invoker::CancelAll(const Component* owner) {
    for (auto& p : g_pending)
        if (p.owner == owner) p.cancelled = true;
}

bool Invoker::IsInvoking(const Component* owner, const Key* key) {
    for (auto& p : g_pending)
        if (!p.cancelled && p.owner == owner && (!key || p.key == *key) && p.ownerRef) return true;
    return false;
}

void Invoker::RunDue() {
    const double now = Time::timeAsDouble();
    // Calls added during this pass lie beyond n and wait for the next RunDue, even with zero
    // delay.
    size_t n = g_pending.size();
    for (size_t i = 0; i < n; ++i) {
        if (g_pending[i].cancelled || !g_pending[i].ownerRef) {
            g_pending[i].cancelled = true;
            continue;
        }
        if (!Time::Reached(now, g_pending[i].due)) continue;
        std::function<void()> call = g_pending[i].call;  // the list may grow during the call
        if (g_pending[i].rate >= 0.0f) {
            // The next time counts from the planned one, not from now, so lateness does not add
            // up: due 2.0 at rate 0.5 becomes 2.5 even when run at 2.1.
            g_pending[i].due += std::max(g_pending[i].rate, 0.0001f);
        } else {
            // Marked before the call, so IsInvoking no longer counts this entry while it runs.
            g_pending[i].cancelled = true;
        }
        try {
            call();
        } catch (const std::exception& e) {
            Debug::LogError("Exception in an invoked call: ", e.what());
        }
    }
    g_pending.erase(std::remove_if(g_pending.begin(), g_pending.end(), [](const Pending& p) { return p.cancelled; }),
                    g_pending.end());
}

void Invoker::Clear() { g_pending.clear(); }

}  // namespace engine
