#pragma once
namespace engine {
class TypeRegistry;
}

namespace Temvik::Notifications {

/// The notification components and the settings block, by name.
void RegisterNotificationTypes(engine::TypeRegistry& registry);

}  // namespace Temvik::Notifications
