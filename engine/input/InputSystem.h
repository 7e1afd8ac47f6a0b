#pragma once
// Hooks input into the frame: in the Input stage, drain SDL events (when SDL runs)
// and advance the input state by the unscaled frame time. Also forwards focus and
// pause changes to components (OnApplicationFocus / OnApplicationPause).
namespace engine {

class TypeRegistry;

class InputSystem {
public:
    /// Idempotent. `bindingsFile` (optional) is loaded as the bindings.
    static void Install(const char* bindingsFile = nullptr, bool forwardApplicationEvents = true);
    static void Uninstall();
    static bool isInstalled();
};

/// Input has no serialisable components; kept so every module registers alike.
void RegisterInputTypes(TypeRegistry& registry);

}  // namespace engine
