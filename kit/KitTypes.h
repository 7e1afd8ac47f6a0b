#pragma once
// Registration of the kit's component and record types (and the timeline loader).
namespace engine {
class TypeRegistry;
}

namespace kit {
void RegisterKitTypes(engine::TypeRegistry& registry);
}
