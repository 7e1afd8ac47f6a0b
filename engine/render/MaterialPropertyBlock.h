/*
 * Stores overrides in three separate maps, one per value type, so the same property name can hold
 * a colour, a float and a texture at once. Setters replace an earlier value, and Clear empties all
 * three maps.
 */
#pragma once
// Per-renderer overrides of material properties; the shared material stays as it is.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class MaterialPropertyBlock {
public:
    void SetColor(const std::string& property, const Color& c) { m_colors[property] = c; }
    void SetFloat(const std::string& property, float v) { m_floats[property] = v; }
    // The block shares ownership, so the texture stays alive until it is replaced, cleared or the
    // block goes. Storing null still makes HasTexture true and isEmpty false.
    void SetTexture(const std::string& property, std::shared_ptr<Texture> t) { m_textures[property] = std::move(t); }
    Color GetColor(const std::string& property) const;
    float GetFloat(const std::string& property) const;
    std::shared_ptr<Texture> GetTexture(const std::string& property) const;
    bool HasColor(const std::string& property) const { return m_colors.count(property) != 0; }
    bool HasFloat(const std::string& property) const { return m_floats.count(property) != 0; }
    bool HasTexture(const std::string& property) const { return m_textures.count(property) != 0; }
    // True only when nothing is overridden, whatever the type.
    bool isEmpty() const { return m_colors.empty() && m_floats.empty() && m_textures.empty(); }
    void Clear();

private:
    std::map<std::string, Color> m_colors;
    std::map<std::string, float> m_floats;
    std::map<std::string, std::shared_ptr<Texture>> m_textures;
};

}  // namespace engine
