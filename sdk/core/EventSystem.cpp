#include "sdk/core/EventSystem.h"

#include "engine/core/ResetRegistry.h"
#include "engine/core/Debug.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

namespace Ostrel::Core {

namespace {

constexpr size_t kListenerListCapacity = 3;
constexpr size_t kDeferredListCapacity = 2;
constexpr size_t kActionsToCallCapacity = 10;

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

struct DeferredAction {
    enum class Kind : unsigned char { Add, Remove } kind;
    EventCallback callback;
};

// One registered event. The three tables of the bus are kept as: the map of
// entries (`events`), the in-progress mark on each entry (`eventsInProgress`),
// and the stack of the raises now running, each with its deferred-action list
// (`actionsToCall`). An event cannot be raised twice at once, so its deferred
// list lives in its entry and keeps its storage from raise to raise.
struct EventEntry {
    std::string name;
    std::vector<EventCallback> listeners;
    std::vector<DeferredAction> deferred;
    bool inProgress = false;
    bool hasDeferredList = false;
};

struct Registry {
    std::unordered_map<std::string, EventEntry, StringHash, std::equal_to<>> events;
    std::vector<EventEntry*> actionsToCall;
    // Entries of the enumeration values once looked up; entries never move.
    std::array<EventEntry*, kOstrelEventValueCount> byValue{};

    Registry() { actionsToCall.reserve(kActionsToCallCapacity); }
};

// Made on first use (never at static-initialisation time, so other statics may
// use the bus); the pointer keeps the hot path to one load.
Registry* g_bus = nullptr;

Registry& MakeBus() {
    // Never destroyed: a reset may run from an exit handler, after static destruction began.
    static Registry* registry = new Registry();
    g_bus = registry;
    // A fresh runtime starts with an empty bus.
    engine::ResetRegistry::Add("sdk event bus", [] { EventSystem::Reset(); });
    return *registry;
}

inline Registry& Bus() { return g_bus ? *g_bus : MakeBus(); }

EventEntry* Find(std::string_view name) {
    auto& events = Bus().events;
    auto it = events.find(name);
    return it == events.end() ? nullptr : &it->second;
}

inline EventEntry* Find(OstrelEvent event) {
    auto& bus = Bus();
    const auto index = static_cast<uint32_t>(event);
    const bool cacheable = index < static_cast<uint32_t>(kOstrelEventValueCount);
    if (cacheable && bus.byValue[index]) return bus.byValue[index];
    EventEntry* entry = Find(ToString(event));
    if (cacheable && entry) bus.byValue[index] = entry;
    return entry;
}

EventEntry& Add(std::string_view name) {
    auto [it, added] = Bus().events.try_emplace(std::string(name));
    if (added) {
        it->second.name = it->first;
        it->second.listeners.reserve(kListenerListCapacity);
    }
    return it->second;
}

bool Contains(const EventEntry& entry, const EventCallback& callback) {
    return std::find(entry.listeners.begin(), entry.listeners.end(), callback) != entry.listeners.end();
}

void Queue(EventEntry& entry, DeferredAction::Kind kind, const EventCallback& callback) {
    if (entry.deferred.capacity() == 0) entry.deferred.reserve(kDeferredListCapacity);
    entry.deferred.push_back({kind, callback});
}

void RemoveFirst(EventEntry& entry, const EventCallback& callback) {
    auto it = std::find(entry.listeners.begin(), entry.listeners.end(), callback);
    if (it != entry.listeners.end()) entry.listeners.erase(it);
}

void DropDeadListeners(EventEntry& entry) {
    std::erase_if(entry.listeners, [](const EventCallback& c) { return !c.IsTargetAlive(); });
}

bool RegisterListener(EventEntry* entry, std::string_view name, const EventCallback& callback, bool shouldRegister) {
    if (!callback) return false;
    if (entry) {
        if (Contains(*entry, callback)) return false;
        if (entry->inProgress) {
            // Tested against the live list only: two queued additions both happen.
            Queue(*entry, DeferredAction::Kind::Add, callback);
            return true;
        }
    } else {
        if (!shouldRegister) return false;
        entry = &Add(name);
    }
    entry->listeners.push_back(callback);
    return true;
}

bool UnRegisterListener(EventEntry* entry, const EventCallback& callback) {
    if (!entry || !Contains(*entry, callback)) return false;
    if (entry->inProgress)
        Queue(*entry, DeferredAction::Kind::Remove, callback);
    else
        RemoveFirst(*entry, callback);
    return true;
}

bool HasListeners(const EventEntry* entry) {
    if (!entry) return false;
    return std::any_of(entry->listeners.begin(), entry->listeners.end(),
                       [](const EventCallback& c) { return c.IsTargetAlive(); });
}

void Raise(EventEntry* entry, const EventArgs* args) {
    if (!entry || entry->listeners.empty()) return;
    if (entry->hasDeferredList)
        throw EventSystemError("EventSystem: \"" + entry->name +
                               "\" is raised from one of its own listeners; an event may not re-enter itself");

    auto& running = Bus().actionsToCall;
    entry->inProgress = true;
    entry->hasDeferredList = true;
    running.push_back(entry);

    bool sawDeadListener = false;
    try {
        // The list cannot change during the raise: changes asked for by the
        // listeners are queued, and entries never move. So the range read at
        // the start is the list's current length at every step.
        const EventCallback* listener = entry->listeners.data();
        const EventCallback* const end = listener + entry->listeners.size();
        for (; listener != end; ++listener) {
            if (listener->watchesLiveness() && !listener->IsTargetAlive()) {
                sawDeadListener = true;
                continue;
            }
            (*listener)(args);
        }
    } catch (const std::exception& error) {
        engine::Debug::LogError("[EventSystem] a listener of \"", entry->name, "\" failed: ", error.what());
    } catch (...) {
        engine::Debug::LogError("[EventSystem] a listener of \"", entry->name, "\" failed with an unknown error");
    }

    entry->inProgress = false;
    if (!entry->deferred.empty()) {
        for (const DeferredAction& action : entry->deferred) {
            if (action.kind == DeferredAction::Kind::Add)
                entry->listeners.push_back(action.callback);
            else
                RemoveFirst(*entry, action.callback);
        }
        entry->deferred.clear();
    }
    if (sawDeadListener) DropDeadListeners(*entry);
    // Raises started by the listeners have all finished: this one is on top.
    running.pop_back();
    entry->hasDeferredList = false;
}

}  // namespace

bool EventSystem::RegisterEvent(OstrelEvent event) { return RegisterEvent(ToString(event)); }
bool EventSystem::RegisterEvent(std::string_view event) {
    if (Find(event)) return false;
    Add(event);
    return true;
}

bool EventSystem::IsEventRegistered(OstrelEvent event) { return Find(event) != nullptr; }
bool EventSystem::IsEventRegistered(std::string_view event) { return Find(event) != nullptr; }

bool EventSystem::HasEventListeners(OstrelEvent event) { return HasListeners(Find(event)); }
bool EventSystem::HasEventListeners(std::string_view event) { return HasListeners(Find(event)); }

bool EventSystem::RegisterEventListener(OstrelEvent event, const EventCallback& callback, bool shouldRegister) {
    EventEntry* entry = Find(event);
    if (entry) return RegisterListener(entry, entry->name, callback, shouldRegister);
    return RegisterListener(nullptr, ToString(event), callback, shouldRegister);
}
bool EventSystem::RegisterEventListener(std::string_view event, const EventCallback& callback, bool shouldRegister) {
    return RegisterListener(Find(event), event, callback, shouldRegister);
}

bool EventSystem::UnRegisterEventListener(OstrelEvent event, const EventCallback& callback) {
    return UnRegisterListener(Find(event), callback);
}
bool EventSystem::UnRegisterEventListener(std::string_view event, const EventCallback& callback) {
    return UnRegisterListener(Find(event), callback);
}

void EventSystem::CallEvent(OstrelEvent event, const EventArgs* args) { Raise(Find(event), args); }
void EventSystem::CallEvent(std::string_view event, const EventArgs* args) { Raise(Find(event), args); }

bool EventSystem::IsEventInProgress(std::string_view event) {
    const EventEntry* entry = Find(event);
    return entry && entry->inProgress;
}

std::optional<size_t> EventSystem::DeferredActionCount(std::string_view event) {
    const EventEntry* entry = Find(event);
    if (!entry || !entry->hasDeferredList) return std::nullopt;
    return entry->deferred.size();
}

size_t EventSystem::ListenerCount(std::string_view event) {
    const EventEntry* entry = Find(event);
    return entry ? entry->listeners.size() : 0;
}

std::vector<std::string> EventSystem::EventsWithListeners() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : Bus().events)
        if (HasListeners(&entry)) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

bool EventSystem::Reset() {
    auto& bus = Bus();
    if (!bus.actionsToCall.empty()) {
        engine::Debug::LogError("[EventSystem] Reset refused while an event is being raised");
        return false;
    }
    bus.events.clear();
    bus.byValue.fill(nullptr);
    return true;
}

}  // namespace Ostrel::Core
