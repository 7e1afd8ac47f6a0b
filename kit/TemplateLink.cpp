#include "kit/TemplateLink.h"

#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

#include <algorithm>

namespace kit {

namespace {
// The components a copy is made with: all but the transform, destroyed ones and
// those of no registered type (Instantiate leaves those out).
template <typename F>
void ForCopiedComponents(const engine::GameObject* go, F&& each) {
    for (const auto& c : go->components()) {
        if (c.get() == go->transform() || c->IsDestroyRequested()) continue;
        each(c.get());
    }
}
}  // namespace

TemplateLink::TemplateLink(const engine::GameObject* original, engine::GameObject* copy)
    : m_context(engine::SerializeContext::Plain()) {
    m_context.remap = [this](engine::Object* o) { return CopyOf(o); };
    if (original && copy) Pair(original, copy, nullptr);
    else m_valid = false;
    std::sort(m_map.begin(), m_map.end());
}

void TemplateLink::Pair(const engine::GameObject* original, engine::GameObject* copy, engine::Transform* parent) {
    ObjectPair pair{const_cast<engine::GameObject*>(original), copy, parent, size_t(copy->transform()->childCount()), 0};
    m_map.emplace_back(const_cast<engine::GameObject*>(original), copy);
    m_map.emplace_back(const_cast<engine::Transform*>(original->transform()), copy->transform());
    std::vector<engine::Component*> made;
    ForCopiedComponents(copy, [&](engine::Component* c) { made.push_back(c); });
    pair.components = made.size();
    size_t next = 0;
    ForCopiedComponents(original, [&](engine::Component* c) {
        const engine::TypeInfo* type = engine::TypeRegistry::Instance().TypeOf(*c);
        if (!type || !type->createComponent) return;
        if (next >= made.size() || engine::TypeRegistry::Instance().TypeOf(*made[next]) != type) {
            m_valid = false;
            return;
        }
        m_components.push_back({c, made[next], type});
        m_map.emplace_back(c, made[next]);
        ++next;
    });
    if (next != made.size() || original->transform()->childCount() != copy->transform()->childCount()) m_valid = false;
    m_objects.push_back(std::move(pair));
    if (!m_valid) return;
    for (int i = 0; i < original->transform()->childCount(); ++i)
        Pair(original->transform()->GetChild(i)->gameObject(), copy->transform()->GetChild(i)->gameObject(),
             copy->transform());
}

engine::Object* TemplateLink::CopyOf(engine::Object* original) const {
    auto it = std::lower_bound(m_map.begin(), m_map.end(), original,
                               [](const auto& entry, engine::Object* o) { return entry.first < o; });
    return it != m_map.end() && it->first == original ? it->second : nullptr;
}

bool TemplateLink::Matches() const {
    if (!m_valid) return false;
    for (const ObjectPair& p : m_objects) {
        const engine::GameObject* copy = p.copy.get();
        if (!p.original || !copy || copy->IsDestroyRequested()) return false;
        if (p.parent && copy->transform()->parent() != p.parent.get()) return false;
        if (size_t(copy->transform()->childCount()) != p.children) return false;
        size_t components = 0;
        ForCopiedComponents(copy, [&](engine::Component*) { ++components; });
        if (components != p.components) return false;
    }
    for (const ComponentPair& p : m_components)
        if (!p.original || !p.copy) return false;
    return true;
}

bool TemplateLink::Reset() {
    if (!Matches()) return false;
    for (size_t i = 0; i < m_objects.size(); ++i) {
        const engine::GameObject* original = m_objects[i].original.get();
        engine::GameObject* copy = m_objects[i].copy.get();
        copy->SetLayer(original->layer());
        if (copy->tag() != original->tag()) copy->SetTag(original->tag());
        // The root is placed (and sized) by whoever takes the copy, and stays off
        // until then, so nothing below it wakes yet.
        if (i == 0) continue;
        const engine::Transform* from = original->transform();
        engine::Transform* to = copy->transform();
        to->SetLocalPosition(from->localPosition());
        to->SetLocalRotation(from->localRotation());
        to->SetLocalScale(from->localScale());
        if (copy->activeSelf() != original->activeSelf()) copy->SetActive(original->activeSelf());
    }
    for (const ComponentPair& p : m_components) {
        const engine::Component* original = p.original.get();
        engine::Component* copy = p.copy.get();
        for (const engine::FieldInfo& f : p.type->fields) f.copy(original, copy, m_context);
        if (copy->enabled() != original->enabled()) copy->SetEnabled(original->enabled());
    }
    return true;
}

}  // namespace kit
