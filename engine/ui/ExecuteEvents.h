#pragma once
// Delivery of an event to the handler components of an object, or of the nearest
// object up the hierarchy that has one. Only enabled components of active objects
// hear events.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventInterfaces.h"

#include <vector>

namespace engine::ui::ExecuteEvents {

template <typename Handler>
std::vector<Handler*> HandlersOn(GameObject* go) {
    std::vector<Handler*> out;
    if (!go || !go->activeInHierarchy()) return out;
    for (const auto& c : go->components()) {
        if (!c->isActiveAndEnabled() || c->IsDestroyRequested()) continue;
        if (auto* h = dynamic_cast<Handler*>(c.get())) out.push_back(h);
    }
    return out;
}

template <typename Handler>
bool CanHandle(GameObject* go) {
    if (!go || !go->activeInHierarchy()) return false;
    for (const auto& c : go->components())
        if (c->isActiveAndEnabled() && !c->IsDestroyRequested() && dynamic_cast<Handler*>(c.get())) return true;
    return false;
}

/// Calls `call(handler)` on every handler of the object; true when there was one.
template <typename Handler, typename Call>
bool Execute(GameObject* go, Call&& call) {
    auto handlers = HandlersOn<Handler>(go);
    Ref<GameObject> alive(go);
    for (Handler* h : handlers) {
        if (!alive) break;  // a handler destroyed the object
        auto* asComponent = dynamic_cast<Component*>(h);
        if (asComponent && !asComponent->isActiveAndEnabled()) continue;
        call(*h);
    }
    return !handlers.empty();
}

/// The object itself or its nearest ancestor that can take the event.
template <typename Handler>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (CanHandle<Handler>(t->gameObject())) return t->gameObject();
    return nullptr;
}

/// Delivers to the nearest object up the hierarchy that can take it; returns that object.
template <typename Handler, typename Call>
GameObject* ExecuteHierarchy(GameObject* go, Call&& call) {
    GameObject* target = GetEventHandler<Handler>(go);
    if (target) Execute<Handler>(target, call);
    return target;
}

}  // namespace engine::ui::ExecuteEvents
