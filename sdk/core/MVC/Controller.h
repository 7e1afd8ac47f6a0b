#pragma once
// The logic part of an MVC application: every controller of the application's
// hierarchy receives every notification.
#include "sdk/core/MVC/BaseApplication.h"

namespace Ostrel::Core::MVC {

template <>
class Controller<void> : public Element<void> {
public:
    /// `target` is the object that sent the notification (may be null once destroyed).
    virtual void OnNotification(std::string_view name, engine::Object* target, const NotificationData& data) {}
};

template <typename T>
class Controller : public Controller<void> {
public:
    T* app() { return dynamic_cast<T*>(Element<void>::app()); }
};

}  // namespace Ostrel::Core::MVC
