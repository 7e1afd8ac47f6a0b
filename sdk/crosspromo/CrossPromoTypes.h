#pragma once
namespace engine {
class TypeRegistry;
}

namespace Ostrel::Core::CrossPromotion {

/// The cross-promotion components and catalogue records, by name.
void RegisterCrossPromoTypes(engine::TypeRegistry& registry);

class CPApplication;

/// Makes the cross-promotion application from its prefab unless one runs; it
/// lives across scene loads, and the scenes' tiles and windows find it.
CPApplication* CreateApplication();

}  // namespace Ostrel::Core::CrossPromotion
