#pragma once
// Effects that come and go as in a fight, each holding device resources of its own: a
// mesh (its own copy, as a changed mesh is), a texture, every third a camera drawing into
// a render target, and a picture on the overlay. Shared by the device tests that show a
// device holds no more once they are gone.
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <memory>
#include <ostream>
#include <vector>

namespace engine {

inline std::ostream& operator<<(std::ostream& out, const DeviceResources& r) {
    return out << "meshes " << r.meshes << ", textures " << r.textures << ", buffers " << r.buffers
               << ", vertex arrays " << r.vertexArrays << ", GL textures " << r.glTextures << ", framebuffers "
               << r.framebuffers << ", renderbuffers " << r.renderbuffers << ", programs " << r.programs
               << ", syncs " << r.syncs;
}

class TransientEffects {
public:
    void Spawn(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject* go = GameObject::Create("effect");
            go->transform()->SetPosition({float(i % 4) - 1.5f, float(i / 4) * 0.5f, 8});
            auto* filter = go->AddComponent<MeshFilter>();
            filter->SetSharedMesh(Primitives::Get(PrimitiveType::Cube));
            filter->mesh()->vertices[0].y += 0.1f * float(i);
            auto material = std::make_shared<Material>(ShadingModel::Unlit);
            material->SetMainTexture(std::make_shared<Texture2D>(4, 4));
            go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
            if (i % 3 == 0) {
                auto* view = go->AddComponent<Camera>();
                view->depth = -1;
                view->targetTexture = std::make_shared<RenderTexture>(32, 32);
            }
            m_objects.push_back(go);
            m_pictures.push_back(std::make_shared<Texture2D>(8, 8));
        }
    }
    /// The overlay is built anew each frame: submit before drawing it.
    void SubmitPictures() const {
        float x = 0;
        for (const auto& picture : m_pictures)
            Graphics::overlay().AddQuad(Rect(x += 6, 4, 5, 5), Rect(0, 0, 1, 1), Color::white(), picture.get(), 0);
    }
    void DestroyAll() {
        for (GameObject* go : m_objects) DestroyImmediate(go);
        m_objects.clear();
        m_pictures.clear();
    }

private:
    std::vector<GameObject*> m_objects;
    std::vector<std::shared_ptr<Texture2D>> m_pictures;
};

}  // namespace engine
