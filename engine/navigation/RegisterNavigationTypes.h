/*
 * Declares navigation component registration, for a given registry or the shared one.
 */
#pragma once
namespace engine {
class TypeRegistry;
void RegisterNavigationTypes(TypeRegistry& registry);
void RegisterNavigationTypes();
}  // namespace engine
