#include "Modules.h"

#include "engine/runtime/Runtime.h"
#include "engine/serialize/TypeRegistry.h"
#include "kit/KitTypes.h"

namespace saltmarrow::app {

void AddLayers() {
    engine::Runtime::AddStartupHook("kit types", [] { kit::RegisterKitTypes(engine::TypeRegistry::Instance()); });
}

}  // namespace saltmarrow::app
