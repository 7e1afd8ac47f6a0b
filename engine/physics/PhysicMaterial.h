#pragma once
// Surface properties of a collider; its name also tells game code what the
// ground is made of (footstep and landing sounds).
#include "engine/serialize/TypeRegistry.h"

#include <memory>
#include <string>

namespace engine {

struct PhysicMaterial {
    std::string name;
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;

    static void Reflect(TypeBuilder<PhysicMaterial>& t) {
        t.Field("name", &PhysicMaterial::name);
        t.Field("dynamicFriction", &PhysicMaterial::dynamicFriction);
        t.Field("staticFriction", &PhysicMaterial::staticFriction);
        t.Field("bounciness", &PhysicMaterial::bounciness);
    }

    /// Loads "<path>.physicMaterial.json" (fields as above); null with a warning when
    /// missing or broken.
    static std::shared_ptr<PhysicMaterial> LoadAsset(const std::string& assetPath);
};

}  // namespace engine
