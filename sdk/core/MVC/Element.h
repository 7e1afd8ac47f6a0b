#pragma once
// Base of every part of an MVC application: its model, views and controllers
// are components on the application's object or on objects below it.
//
// Element<> is the untyped element; Element<App> types `app()` as App.
#include "engine/core/Component.h"
#include "engine/core/Find.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "sdk/core/MVC/Notification.h"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Ostrel::Core::MVC {

template <typename M = void, typename V = void, typename C = void>
class BaseApplication;

template <typename T = void>
class Element;

template <>
class Element<void> : public engine::Component {
public:
    /// The application: the first BaseApplication found across the loaded
    /// scenes, looked up on first use and kept. Null when there is none.
    BaseApplication<>* app();

    /// Sends a notification to the application with this element as target.
    template <typename... D>
    void Notify(std::string_view name, D&&... data) {
        NotifyData(name, MakeData(std::forward<D>(data)...));
    }
    /// The same after `delay` seconds of real time.
    template <typename... D>
    void Notify(float delay, std::string_view name, D&&... data) {
        NotifyDataLater(delay, name, MakeData(std::forward<D>(data)...));
    }
    void NotifyData(std::string_view name, NotificationData data);
    void NotifyDataLater(float delay, std::string_view name, NotificationData data);

    /// Visits this object and all objects below it, each before its children;
    /// a false return skips that object's children.
    void Traverse(const std::function<bool(engine::Transform*)>& callback);
    /// The same from any transform.
    static void TraverseFrom(engine::Transform* start, const std::function<bool(engine::Transform*)>& callback);

    /// Writes "<Class>> message" to the log when the application's verbose level is at least `level`.
    void Log(std::string_view message, int level = 0);

    /// `cached` if set; otherwise the first T in all loaded scenes (global) or
    /// on this object or below it.
    template <typename T>
    T* Assert(const engine::Ref<T>& cached, bool global = false) {
        if (T* t = cached.get()) return t;
        if (global) return engine::FindObjectOfType<T>();
        return gameObject()->template GetComponentInChildren<T>();
    }
    /// `cached` if set; otherwise the T on this object only.
    template <typename T>
    T* AssertLocal(const engine::Ref<T>& cached) {
        if (T* t = cached.get()) return t;
        return GetComponent<T>();
    }

    /// Named values any element may keep (made on first use).
    std::unordered_map<std::string, std::any>& store();

    /// "ObjectName (ClassName)", as targets are written in logs.
    static std::string Describe(const engine::Object* target);
    /// The class name used in logs.
    std::string ClassName() const;

protected:
    engine::Ref<BaseApplication<>> m_app;
    std::unique_ptr<std::unordered_map<std::string, std::any>> _store;
};

template <typename T>
class Element : public Element<void> {
public:
    T* app() { return dynamic_cast<T*>(Element<void>::app()); }
};

}  // namespace Ostrel::Core::MVC
