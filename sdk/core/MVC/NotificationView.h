#pragma once
// A view that sends notifications named by its `notification` prefix followed
// by a fixed suffix (a click on a button view with prefix P is "P@click").
#include "engine/serialize/TypeRegistry.h"
#include "sdk/core/MVC/View.h"

#include <string>
#include <string_view>

namespace Ostrel::Core::MVC {

template <typename T = BaseApplication<>>
class NotificationView : public View<T> {
public:
    /// Prefix of the names this view sends (a setting).
    std::string notification;

    /// Sends prefix + suffix with the data.
    template <typename... D>
    void NotifySuffix(std::string_view suffix, D&&... data) {
        this->NotifyData(notification + std::string(suffix), MakeData(std::forward<D>(data)...));
    }

    static void Reflect(engine::TypeBuilder<NotificationView<T>>& t) {
        t.Field("notification", &NotificationView<T>::notification);
    }
};

}  // namespace Ostrel::Core::MVC
