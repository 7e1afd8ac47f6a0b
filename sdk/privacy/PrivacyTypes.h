#pragma once
// Registers the consent and review components (scenes name them).
namespace engine {
class TypeRegistry;
}

namespace Ostrel::Core::Privacy {

void RegisterPrivacyTypes(engine::TypeRegistry& registry);

}  // namespace Ostrel::Core::Privacy
