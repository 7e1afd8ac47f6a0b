#pragma once
// How a pooled copy maps onto the template it was made from, so that handing it
// out again sets it back to the template's state without allocating: every
// registered field (references inside the template pointing into the copy), the
// enabled and active flags, layers, and the local places of its parts (the root's
// place is its taker's). What a
// component keeps outside its fields it resets itself when switched on again.
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/serialize/TypeInfo.h"

#include <utility>
#include <vector>

namespace kit {

class TemplateLink {
public:
    /// Pairs `copy` part by part with `original`, of which it is a fresh copy.
    TemplateLink(const engine::GameObject* original, engine::GameObject* copy);
    TemplateLink(const TemplateLink&) = delete;
    TemplateLink& operator=(const TemplateLink&) = delete;

    /// Whether the copy still has the template's shape (no part destroyed, added,
    /// moved elsewhere) and the template is still there.
    bool Matches() const;
    /// Sets the copy back to the template (its root stays switched off); false,
    /// changing nothing, when it no longer matches.
    bool Reset();

private:
    struct ObjectPair {
        engine::Ref<engine::GameObject> original, copy;
        engine::Ref<engine::Transform> parent;  // the copy's parent, for parts below the root
        size_t children = 0, components = 0;
    };
    struct ComponentPair {
        engine::Ref<engine::Component> original, copy;
        const engine::TypeInfo* type = nullptr;
    };
    void Pair(const engine::GameObject* original, engine::GameObject* copy, engine::Transform* parent);
    engine::Object* CopyOf(engine::Object* original) const;

    std::vector<ObjectPair> m_objects;
    std::vector<ComponentPair> m_components;
    std::vector<std::pair<engine::Object*, engine::Object*>> m_map;  // sorted by original
    engine::SerializeContext m_context;
    bool m_valid = true;
};

}  // namespace kit
