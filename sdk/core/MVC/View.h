#pragma once
// The presentation part of an MVC application: views report what happened by
// sending notifications. Views get no notifications.
#include "sdk/core/MVC/BaseApplication.h"

namespace Ostrel::Core::MVC {

template <>
class View<void> : public Element<void> {};

template <typename T>
class View : public View<void> {
public:
    T* app() { return dynamic_cast<T*>(Element<void>::app()); }
};

}  // namespace Ostrel::Core::MVC
