/*
 * Copies a game object tree in two passes. CopyTree first builds every object and component with
 * its fields still unset, noting which copy belongs to which original. InstantiateInto then copies
 * the fields, using those notes to turn references within the tree towards the copies. Both passes
 * run inside one ActivationBatch, and the Instantiate overloads differ in how they place the
 * result.
 */
#include "engine/serialize/Instantiate.h"

#include "engine/core/Debug.h"
#include "engine/core/Lifecycle.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/serialize/TypeRegistry.h"

#include <unordered_map>

namespace engine {

namespace {
// The map covers game objects, transforms and components, since a field may refer to any of these.
// The list holds just the components whose fields the second pass must copy.
struct CopyPlan {
    std::unordered_map<Object*, Object*> map;
    std::vector<std::pair<const Component*, Component*>> components;
};

GameObject* CopyTree(const GameObject* src, Scene* scene, Transform* parent, CopyPlan& plan) {
    GameObject* dst = GameObject::CreateIn(scene, src->name(), parent);
    if (!src->activeSelf()) dst->SetActive(false);
    dst->SetTag(src->tag());
    dst->SetLayer(src->layer());
    const Transform* st = src->transform();
    Transform* dt = dst->transform();
    dt->SetLocalPosition(st->localPosition());
    dt->SetLocalRotation(st->localRotation());
    dt->SetLocalScale(st->localScale());
    plan.map[const_cast<GameObject*>(src)] = dst;
    plan.map[const_cast<Transform*>(st)] = dt;
    for (const auto& c : src->components()) {
        // The transform is skipped because the new object already has one, whose values were set
        // above.
        if (c.get() == st || c->IsDestroyRequested()) continue;
        const TypeInfo* info = TypeRegistry::Instance().TypeOf(*c);
        // Components without a type or factory never enter the plan, which is why the second pass
        // can use their TypeInfo without a null check.
        if (!info || !info->createComponent) {
            Debug::LogWarning("Instantiate: a component of '", src->name(), "' has no registered type; not copied");
            continue;
        }
        auto made = info->createComponent();
        made->SetTypeNameInternal(&info->name);
        Component* copy = dst->AddComponent(std::move(made));
        plan.map[c.get()] = copy;
        plan.components.emplace_back(c.get(), copy);
    }
    for (Transform* child : st->children()) CopyTree(child->gameObject(), scene, dt, plan);
    return dst;
}
}  // namespace

GameObject* InstantiateInto(const GameObject* original, Scene* scene, Transform* parent, bool keepName,
                            const Vector3* position, const Quaternion* rotation) {
    if (!original) {
        Debug::LogError("Instantiate: the object to copy is null");
        return nullptr;
    }
    // Without a given scene the copy joins its parent's scene, or the active one when there is no
    // parent.
    if (!scene) scene = parent ? parent->gameObject()->scene() : SceneManager::GetActiveScene();
    GameObject* root = nullptr;
    {
        ActivationBatch batch;  // the copy wakes once every field is in place
        CopyPlan plan;
        root = CopyTree(original, scene, parent, plan);
        // A copy is one thing in the world (a character, a crate, a shot): its renderers are culled
        // together first, wherever it is put.
        root->transform()->SetCullingRoot(true);
        if (!keepName) root->SetName(original->name() + "(Clone)");
        // These replace the placement taken over from the original, and do so before the batch
        // ends.
        if (rotation) root->transform()->SetRotation(*rotation);
        if (position) root->transform()->SetPosition(*position);
        // A private copy of the shared context, because remap is set on it. The lambda refers to
        // plan, so neither may outlive this block.
        SerializeContext ctx = SerializeContext::Plain();
        ctx.remap = [&plan](Object* o) -> Object* {
            auto it = plan.map.find(o);
            return it == plan.map.end() ? nullptr : it->second;
        };
        // Waits until the whole tree exists: a component on the root may refer to one on a child,
        // whose copy is made later.
        for (auto& [src, dst] : plan.components) {
            const TypeInfo* info = TypeRegistry::Instance().TypeOf(*src);
            for (const auto& f : info->fields) f.copy(src, dst, ctx);
            if (!src->enabled()) dst->SetEnabled(false);
        }
    }
    return root;
}

// The copy first takes the original's local placement under the new parent. With an original at
// (5, 0, 0) in the world and a plain parent at (10, 0, 0), it lands at (15, 0, 0);
// worldPositionStays moves it back to (5, 0, 0). Scale is not adjusted.
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    GameObject* copy = InstantiateInto(original, nullptr, parent, false);
    if (copy && parent && worldPositionStays) {
        copy->transform()->SetPosition(original->transform()->position());
        copy->transform()->SetRotation(original->transform()->rotation());
    }
    return copy;
}

GameObject* Instantiate(const GameObject* original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    return InstantiateInto(original, nullptr, parent, false, &position, &rotation);
}

}  // namespace engine
