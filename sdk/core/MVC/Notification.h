#pragma once
// The data of an MVC notification: any values, possibly none. Senders put in
// plain values (strings, ints, floats) or pointers to engine objects and
// records that are valid while the notification is delivered.
#include <any>
#include <cstddef>
#include <string>
#include <vector>

namespace Ostrel::Core::MVC {

using NotificationData = std::vector<std::any>;

/// The i-th item as T, or null when there is none of that type.
template <typename T>
const T* DataAt(const NotificationData& data, size_t index) {
    if (index >= data.size()) return nullptr;
    return std::any_cast<T>(&data[index]);
}

/// Packs values as notification data; string literals become std::string.
template <typename... D>
NotificationData MakeData(D&&... values) {
    NotificationData data;
    data.reserve(sizeof...(D));
    [[maybe_unused]] auto add = [&data](auto&& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>)
            data.emplace_back(std::string(v));
        else
            data.emplace_back(std::forward<decltype(v)>(v));
    };
    (add(std::forward<D>(values)), ...);
    return data;
}

}  // namespace Ostrel::Core::MVC
