#pragma once
// Registers the service components and settings-block types of the SDK's
// services; the app and tests call it once.
namespace engine {
class TypeRegistry;
}

namespace Ostrel::Fire {

void RegisterServicesTypes(engine::TypeRegistry& registry);
/// Settings-block types only (RemoteSettingsRegistry).
void RegisterServicesSettingsTypes();

}  // namespace Ostrel::Fire
