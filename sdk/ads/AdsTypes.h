#pragma once
// Registers the ads module's component types (scenes and prefabs name them).
namespace engine {
class TypeRegistry;
}

namespace Ostrel::Ads {

void RegisterAdsTypes(engine::TypeRegistry& registry);

}  // namespace Ostrel::Ads
