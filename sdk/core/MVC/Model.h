#pragma once
// The data part of an MVC application. Models get no notifications.
#include "sdk/core/MVC/BaseApplication.h"

namespace Ostrel::Core::MVC {

template <>
class Model<void> : public Element<void> {};

template <typename T>
class Model : public Model<void> {
public:
    T* app() { return dynamic_cast<T*>(Element<void>::app()); }
};

}  // namespace Ostrel::Core::MVC
