/*
 * Carries out one call wired in a scene. Invoke resolves the target, picks the argument by mode,
 * and either calls the operation on a component or sends it to a game object. Failures end in a
 * logged warning, so the event's remaining calls still run.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine::ui {

void PersistentCall::Invoke(const nlohmann::json& eventArgs) const {
    Object* o = target.get();
    if (!o || operation.empty()) {
        // A call with no operation name is skipped silently; only a named one with a lost target
        // is reported.
        if (!operation.empty()) Debug::LogWarning("[UI] wired call ", operation, ": its target is gone");
        return;
    }
    nlohmann::json args;
    switch (mode) {
        case Mode::EventDefined: args = eventArgs; break;
        case Mode::Void: args = nullptr; break;
        case Mode::Int: args = intArgument; break;
        case Mode::Float: args = floatArgument; break;
        case Mode::String: args = stringArgument; break;
        case Mode::Bool: args = boolArgument; break;
    }
    if (auto* c = dynamic_cast<Component*>(o)) {
        std::string error;
        if (!CallOperation(*c, operation, args, nullptr, &error))
            Debug::LogWarning("[UI] wired call ", operation, " on '", c->gameObject()->name(), "': ", error);
    } else if (auto* go = dynamic_cast<GameObject*>(o)) {
        // A result of 0 means nothing on the object took the message.
        if (SendMessage(go, operation, args) == 0)
            Debug::LogWarning("[UI] wired call ", operation, ": nothing on '", go->name(), "' has it");
    }
}

// Arguments of all modes are registered, so the unused ones are kept when the mode changes.
void PersistentCall::Reflect(TypeBuilder<PersistentCall>& t) {
    t.Field("target", &PersistentCall::target);
    t.Field("operation", &PersistentCall::operation);
    t.Field("mode", &PersistentCall::mode);
    t.Field("intArgument", &PersistentCall::intArgument);
    t.Field("floatArgument", &PersistentCall::floatArgument);
    t.Field("stringArgument", &PersistentCall::stringArgument);
    t.Field("boolArgument", &PersistentCall::boolArgument);
}

}  // namespace engine::ui
