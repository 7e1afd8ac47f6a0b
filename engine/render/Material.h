#pragma once
// Surface description: a shading model plus named properties. "_Color" is the
// main colour and "_MainTex" the main texture, as game code addresses them.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

enum class ShadingModel {
    Lit,               // directional light + ambient + fog
    Unlit,             // colour/texture as is (+ fog)
    Transparent,       // lit, alpha blended, drawn after opaque objects back to front
    UnlitTransparent,  // unlit, alpha blended
    Additive,          // unlit, added onto the picture (glows, sparks)
};

class Material {
public:
    explicit Material(ShadingModel model = ShadingModel::Lit, const std::string& name = "Material");
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    std::string assetPath;  // set when loaded through the asset database
    ShadingModel shading;
    /// Draw order key: opaque 2000, transparent 3000 (lower first).
    int renderQueue() const;
    bool isTransparent() const;

    Color color() const { return GetColor("_Color"); }
    void SetColorMain(const Color& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    /// "_Color" and "_MainTex" without a lookup by name, for drawing every renderer every frame.
    const Color& mainColor() const { return m_mainColor; }
    const Texture* mainTexturePointer() const { return m_mainTexture; }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    void SetColor(const std::string& property, const Color& c) {
        m_colors[property] = c;
        if (property == "_Color") m_mainColor = c;
    }
    Color GetColor(const std::string& property) const;  // white when unset
    bool HasColor(const std::string& property) const { return m_colors.count(property) != 0; }
    void SetFloat(const std::string& property, float v) { m_floats[property] = v; }
    float GetFloat(const std::string& property) const;  // 0 when unset
    void SetTexture(const std::string& property, std::shared_ptr<Texture> t) {
        if (property == "_MainTex") m_mainTexture = t.get();
        m_textures[property] = std::move(t);
    }
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    bool HasProperty(const std::string& property) const;

    /// Reads { "shader": "Lit|Unlit|Transparent|UnlitTransparent|Additive", "color": [r,g,b,a],
    /// "texture": "file", "floats": {...} } from a file; a missing or broken file gives a
    /// warning and a magenta lit material. Texture paths are relative to the file.
    static std::shared_ptr<Material> Load(const std::string& filePath);
    static bool ShadingFromName(const std::string& name, ShadingModel& out);
    static const char* ShadingName(ShadingModel model);
    /// A plain lit white material shared by renderers that have none.
    static std::shared_ptr<Material> Default();

private:
    std::map<std::string, Color> m_colors;
    std::map<std::string, float> m_floats;
    std::map<std::string, std::shared_ptr<Texture>> m_textures;
    Color m_mainColor = Color::white();
    const Texture* m_mainTexture = nullptr;  // owned by m_textures
};

}  // namespace engine
