// Renderer helpers, apart from the physics ones (both modules define engine::Bounds).
#include "PlayerTestScene.h"

#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"

namespace playertest {

void AddLook(engine::GameObject* object, const std::string& materialName) {
    object->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Primitives::Get(engine::PrimitiveType::Cube));
    object->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        std::make_shared<engine::Material>(engine::ShadingModel::Lit, materialName));
}

}  // namespace playertest
