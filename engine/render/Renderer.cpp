#include "engine/render/Renderer.h"

#include "engine/core/Debug.h"
#include "engine/render/AssetCodecs.h"
#include "engine/render/LODGroup.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/Texture2D.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    m_shared = std::move(m);
    m_ownsMaterial = false;
}

std::shared_ptr<Material> Renderer::material() {
    if (!m_ownsMaterial) {
        auto copy = std::make_shared<Material>(*sharedMaterial());
        copy->name = sharedMaterial()->name + " (Instance)";
        m_shared = std::move(copy);
        m_ownsMaterial = true;
    }
    return m_shared;
}

void Renderer::ResolveLook(Color& color, const Texture*& texture, ShadingModel& shading) const {
    const Material& m = m_shared ? *m_shared : *Material::Default();
    shading = m.shading;
    if (m_block.isEmpty()) {  // the common case: no lookups by name
        color = m.mainColor();
        texture = m.mainTexturePointer();
        return;
    }
    color = m_block.HasColor("_Color") ? m_block.GetColor("_Color") : m.color();
    auto tex = m_block.HasTexture("_MainTex") ? m_block.GetTexture("_MainTex") : m.mainTexture();
    texture = tex.get();
}

// However an object goes, the registry must not keep a pointer to it.
Renderer::~Renderer() { RenderRegistry::Remove(this); }

void Renderer::SetLOD(LODGroup* group, int level) {
    m_lodGroup = group;
    m_lodLevel = group ? level : -1;
}

LODGroup* Renderer::lodGroup() const { return m_lodGroup.get(); }

void Renderer::OnEnable() { RenderRegistry::Add(this); }
void Renderer::OnDisable() { RenderRegistry::Remove(this); }

void Renderer::Reflect(TypeBuilder<Renderer>& t) {
    // Read-only: drawn by some camera in the last rendered frame.
    t.Property<bool>("isVisible", [](const Renderer& r) { return r.isVisible(); }, [](Renderer&, const bool&) {});
    // An asset path, or { "shader", "color", "texture" } for a material of its own.
    t.Property<std::shared_ptr<Material>>(
        "material", [](const Renderer& r) { return r.m_shared; },
        [](Renderer& r, const std::shared_ptr<Material>& m) { r.SetSharedMaterial(m); });
    // Inline look for scene files: a colour or shading that differs from the shared
    // material gives this renderer its own copy.
    t.Property<Color>(
        "color", [](const Renderer& r) { return r.sharedMaterial()->color(); },
        [](Renderer& r, const Color& c) {
            if (!(r.sharedMaterial()->color() == c)) r.material()->SetColorMain(c);
        });
    t.Property<std::string>(
        "shading", [](const Renderer& r) { return std::string(Material::ShadingName(r.sharedMaterial()->shading)); },
        [](Renderer& r, const std::string& s) {
            ShadingModel m;
            if (!Material::ShadingFromName(s, m)) {
                Debug::LogWarning("Renderer on ", r.name(), ": unknown shading \"", s, "\"");
                return;
            }
            if (r.sharedMaterial()->shading != m) r.material()->shading = m;
        });
    t.Field("sortingOrder", &Renderer::sortingOrder);
}

}  // namespace engine
