/*
 * Keeps started routines in one global list and drives them from suspension to suspension. Start
 * wraps a frame in an entry and resumes it at once; after that Resume either ends the entry or
 * lets Advance set up its next wait. The frame loop's stages scan the list and resume the entries
 * whose wait is over, while Finish directly wakes a nested parent and the routines waiting by
 * handle. Ended entries stay listed, marked finished, until a stage has completed its scan,
 * because callers up the stack may still hold pointers to them. The state has no lock, so it must
 * be used from one thread.
 */
#include "engine/core/Coroutine.h"

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <utility>
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {
using Handle = Routine::Handle;
using Kind = Routine::WaitKind;

// An entry owns its routine's frame: the frame goes with the entry, whether the
// routine finished, was stopped, or the scheduler itself is cleared or ends.
struct Entry {
    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry() {
        if (handle) handle.destroy();
    }

    uint64_t id = 0;
    Handle handle;
    const Component* owner = nullptr;
    Ref<Component> ownerRef;
    uint64_t nestedParent = 0;  // entry whose frame owns this one (co_await Routine)
    // In scaled time for Seconds and in unscaled time for Realtime, so it must be compared with
    // the clock that set it.
    double until = 0;
    int yieldFrame = 0;
    bool running = false;
    // Set when a stop arrives while the routine's own code is executing; Resume acts on it at the
    // next suspension.
    bool stopRequested = false;
    bool finished = false;
};

// Entries are held by pointer so that an Entry* stays valid when the vector grows. The map holds
// just the entries that have not ended, which is what IsRunning and Count rely on.
struct SchedulerState {
    std::vector<std::unique_ptr<Entry>> entries;
    std::unordered_map<uint64_t, Entry*> byId;
    uint64_t nextId = 1;
};
SchedulerState g;

void Finish(Entry* e);
void Advance(Entry* e);

// Ends the routine but leaves the Entry in place for Compact. A second call does no harm, since
// the handle is empty and the id already erased.
void DestroyFrame(Entry* e) {
    if (e->handle) {
        e->handle.destroy();
        e->handle = {};
    }
    e->finished = true;
    g.byId.erase(e->id);
}

void StopEntry(Entry* e) {
    if (e->finished) return;
    // A nested child dies with its parent.
    for (auto& other : g.entries)
        if (!other->finished && other->nestedParent == e->id) StopEntry(other.get());
    // A frame cannot be destroyed while its code is executing, for example when a routine stops
    // itself, so the stop is only noted here.
    if (e->running) {
        e->stopRequested = true;
        return;
    }
    DestroyFrame(e);
}

// The raw pointer stays set after the component is gone, which tells a lost owner from a routine
// that was started without one.
bool OwnerGone(const Entry* e) { return e->owner && !e->ownerRef; }

// Decides from the wait a routine suspended on whether it may go on now.
bool Ready(Entry* e) {
    auto& p = e->handle.promise();
    switch (p.kind) {
        case Kind::None:
        case Kind::NextFrame: return Time::frameCount() > e->yieldFrame;
        // The frame test makes even a zero wait last until another frame: a wait of 0 begun in
        // frame 5 has reached its time at once, but 5 > 5 fails, so it goes on in frame 6.
        case Kind::Seconds: return Time::Reached(Time::timeAsDouble(), e->until) && Time::frameCount() > e->yieldFrame;
        case Kind::Realtime:
            return Time::Reached(Time::unscaledTimeAsDouble(), e->until) && Time::frameCount() > e->yieldFrame;
        // An empty predicate makes Until wait until it is stopped, whereas While treats it as
        // already over.
        case Kind::Until: return p.predicate && p.predicate();
        case Kind::While: return !p.predicate || !p.predicate();
        // Catches routines whose target was stopped: a stop does not go through Finish, so nothing
        // wakes them directly.
        case Kind::Handle: return !CoroutineScheduler::IsRunning(p.awaitedId);
        case Kind::Nested: return false;  // woken by the child
        case Kind::EndOfFrame:
        case Kind::FixedUpdate: return false;  // woken by their stages
    }
    return false;
}

void Resume(Entry* e) {
    auto& p = e->handle.promise();
    p.kind = Kind::None;
    e->running = true;
    e->handle.resume();
    e->running = false;
    // The error is logged here and goes no further. Finish then wakes a nested parent as if the
    // child had ended normally.
    if (p.error) {
        try {
            std::rethrow_exception(p.error);
        } catch (const std::exception& ex) {
            Debug::LogError("Exception in a routine", e->owner ? " of '" : "",
                            e->owner ? e->owner->gameObject()->name() : "", e->owner ? "'" : "", ": ", ex.what());
        } catch (...) {
            Debug::LogError("Unknown exception in a routine");
        }
        p.error = nullptr;
        Finish(e);
        return;
    }
    // Tested before done(), so a routine stopped during its last stretch does not wake its parent
    // through Finish.
    if (e->stopRequested) {
        StopEntry(e);
        DestroyFrame(e);
        return;
    }
    if (e->handle.done()) {
        Finish(e);
        return;
    }
    Advance(e);
}

Entry* AddEntry(const Component* owner, Handle h, uint64_t nestedParent) {
    auto e = std::make_unique<Entry>();
    e->id = g.nextId++;
    e->handle = h;
    e->owner = owner;
    e->ownerRef = Ref<Component>(const_cast<Component*>(owner));
    e->nestedParent = nestedParent;
    Entry* raw = e.get();
    g.byId[raw->id] = raw;
    g.entries.push_back(std::move(e));
    return raw;
}

// Sets up the wait the routine just suspended on.
void Advance(Entry* e) {
    auto& p = e->handle.promise();
    // A wait that begins between frames is over with the very next frame.
    e->yieldFrame = FrameLoop::IsInFrame() ? Time::frameCount() : Time::frameCount() - 1;
    switch (p.kind) {
        case Kind::Seconds: e->until = Time::timeAsDouble() + p.seconds; break;
        case Kind::Realtime: e->until = Time::unscaledTimeAsDouble() + p.seconds; break;
        case Kind::Until:
        case Kind::While:
            // A condition already met goes on at once, as the next frame would.
            break;
        case Kind::Nested: {
            Handle child = p.nested;
            p.nested = {};
            // Awaiting an empty Routine is no wait at all, so the caller goes on immediately.
            if (!child) { Resume(e); return; }
            // The child inherits the owner, so StopAll and the check for a lost owner reach it
            // too.
            Entry* c = AddEntry(e->owner, child, e->id);
            // The child may end inside this call, and Finish then resumes the parent from here.
            // Nothing after this line may assume that the parent is still waiting.
            Resume(c);
            break;
        }
        case Kind::Handle:
            if (!CoroutineScheduler::IsRunning(p.awaitedId)) Resume(e);
            break;
        default: break;
    }
}

// Ends a routine that ran to its end or threw, then wakes its nested parent first and the routines
// waiting on its id after that.
void Finish(Entry* e) {
    uint64_t parent = e->nestedParent;
    uint64_t id = e->id;
    DestroyFrame(e);
    if (parent) {
        auto it = g.byId.find(parent);
        if (it != g.byId.end() && !it->second->running) Resume(it->second);
    }
    // Routines waiting on this one by handle go on in the same frame.
    std::vector<Entry*> waiting;
    for (auto& other : g.entries) {
        if (other->finished || other->running || !other->handle) continue;
        auto& op = other->handle.promise();
        if (op.kind == Kind::Handle && op.awaitedId == id) waiting.push_back(other.get());
    }
    for (Entry* w : waiting)
        if (!w->finished) Resume(w);
}

void Compact() {
    auto& v = g.entries;
    v.erase(std::remove_if(v.begin(), v.end(), [](const std::unique_ptr<Entry>& e) { return e->finished; }), v.end());
}

template <typename Pred>
void ResumeWhere(Pred pred) {
    // Routines started during the pass land beyond n and are left for a later pass. The second
    // bound covers a list that shrinks meanwhile.
    size_t n = g.entries.size();
    for (size_t i = 0; i < n && i < g.entries.size(); ++i) {
        Entry* e = g.entries[i].get();
        if (e->finished || e->running || !e->handle) continue;
        if (OwnerGone(e)) { StopEntry(e); continue; }
        if (pred(e)) Resume(e);
    }
    // Entries are freed only here, after the loop, so that indexes and pointers hold while
    // routines run.
    Compact();
}
}  // namespace

bool CoroutineHandle::IsRunning() const { return CoroutineScheduler::IsRunning(m_id); }

CoroutineHandle CoroutineScheduler::Start(Component* owner, Routine routine) {
    // From here the frame belongs to this function, so the refusal below has to destroy it itself.
    Handle h = routine.Release();
    if (!h) return {};
    if (owner && (!owner->gameObject()->activeInHierarchy() || owner->IsDestroyRequested())) {
        Debug::LogWarning("Routine not started: '", owner->gameObject()->name(), "' is inactive");
        h.destroy();
        return {};
    }
    Entry* e = AddEntry(owner, h, 0);
    uint64_t id = e->id;
    Resume(e);
    // The routine may already have ended in Resume. The handle is then non-empty, yet its
    // IsRunning gives false.
    return CoroutineHandle(id);
}

void CoroutineScheduler::Stop(CoroutineHandle handle) {
    auto it = g.byId.find(handle.id());
    if (it != g.byId.end()) StopEntry(it->second);
}

void CoroutineScheduler::StopAll(const Component* owner) {
    // Without this, a null owner would match and stop the process-wide routines.
    if (!owner) return;
    for (size_t i = 0; i < g.entries.size(); ++i)
        if (g.entries[i]->owner == owner) StopEntry(g.entries[i].get());
}

// True for a suspended routine as well, until its frame is destroyed.
bool CoroutineScheduler::IsRunning(uint64_t id) { return id != 0 && g.byId.count(id) != 0; }

size_t CoroutineScheduler::Count() { return g.byId.size(); }

void CoroutineScheduler::ResumeFrameWaits() {
    ResumeWhere([](Entry* e) {
        Kind k = e->handle.promise().kind;
        if (k == Kind::EndOfFrame || k == Kind::FixedUpdate || k == Kind::Nested) return false;
        return Ready(e);
    });
}

void CoroutineScheduler::ResumeFixedUpdateWaits() {
    // There is no frame test, so a frame with two fixed steps can resume the same routine twice.
    ResumeWhere([](Entry* e) { return e->handle.promise().kind == Kind::FixedUpdate; });
}

void CoroutineScheduler::ResumeEndOfFrameWaits() {
    ResumeWhere([](Entry* e) { return e->handle.promise().kind == Kind::EndOfFrame; });
}

void CoroutineScheduler::Clear() {
    for (auto& e : g.entries)
        if (e->handle) std::exchange(e->handle, {}).destroy();
    g.entries.clear();
    g.byId.clear();
}

}  // namespace engine
