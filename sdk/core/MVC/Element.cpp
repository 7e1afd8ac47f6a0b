/*
 * Links an element to its application: finds it, passes notifications and log lines to it, and
 * walks object hierarchies. Sending and logging both go through app(); without an application a
 * send is dropped with an error, while Log stays silent. The application delivers its
 * notifications through TraverseFrom, so a change to the visiting order there changes the order in
 * which controllers hear them.
 */
#include "sdk/core/MVC/Element.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "sdk/core/MVC/BaseApplication.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace Ostrel::Core::MVC {

namespace {

// The type's own name without namespaces or template arguments.
std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The demangled name is a malloc buffer owned by the caller, hence the free below, which
    // accepts null. If demangling fails, the raw type name is used.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Template arguments go first because they may hold "::" themselves. "A::View<B::App>" becomes
    // "A::View" and then "View"; in the other order it would end as "App>".
    if (auto angle = name.find('<'); angle != std::string::npos) name.erase(angle);
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

}  // namespace

BaseApplication<>* Element<void>::app() {
    // Once the kept handle is empty, the next call searches again.
    if (BaseApplication<>* cached = m_app.get()) return cached;
    m_app = engine::FindObjectOfType<BaseApplication<>>();
    return m_app.get();
}

void Element<void>::NotifyData(std::string_view name, NotificationData data) {
    BaseApplication<>* application = app();
    if (!application) {
        engine::Debug::LogError("[MVC] ", ClassName(), " cannot send \"", name, "\": no application is loaded");
        return;
    }
    application->Notify(name, this, data);
}

void Element<void>::NotifyDataLater(float delay, std::string_view name, NotificationData data) {
    BaseApplication<>* application = app();
    if (!application) {
        engine::Debug::LogError("[MVC] ", ClassName(), " cannot send \"", name, "\": no application is loaded");
        return;
    }
    application->Notify(delay, name, this, std::move(data));
}

void Element<void>::Traverse(const std::function<bool(engine::Transform*)>& callback) {
    TraverseFrom(transform(), callback);
}

void Element<void>::TraverseFrom(engine::Transform* start, const std::function<bool(engine::Transform*)>& callback) {
    // Callbacks may change the hierarchy: hold handles and re-read the child
    // count before every step.
    engine::Ref<engine::Transform> node(start);
    // An object already marked for destruction is skipped together with everything below it.
    if (!node || node->gameObject()->IsDestroyRequested()) return;
    if (!callback(node.get())) return;
    // `node` is tested at each step because a callback further down may destroy it. A child
    // appended during the walk is still visited.
    for (int i = 0; node && i < node->childCount(); ++i) TraverseFrom(node->GetChild(i), callback);
}

void Element<void>::Log(std::string_view message, int level) {
    BaseApplication<>* application = app();
    // With `verbose` at 3, levels 0 to 3 are written and 6 is dropped.
    if (!application || application->verbose < level) return;
    engine::Debug::Log(ClassName(), "> ", message);
}

std::unordered_map<std::string, std::any>& Element<void>::store() {
    if (!_store) _store = std::make_unique<std::unordered_map<std::string, std::any>>();
    return *_store;
}

std::string Element<void>::ClassName() const {
    const std::string& registered = typeName();
    // typeid on a polymorphic object gives its most derived class, so a subclass logs under its
    // own name.
    return registered.empty() ? ShortTypeName(typeid(*this)) : registered;
}

std::string Element<void>::Describe(const engine::Object* target) {
    if (!target) return "null";
    if (const auto* component = dynamic_cast<const engine::Component*>(target)) {
        const std::string& registered = component->typeName();
        return component->name() + " (" + (registered.empty() ? ShortTypeName(typeid(*component)) : registered) + ")";
    }
    return target->name();
}

}  // namespace Ostrel::Core::MVC
