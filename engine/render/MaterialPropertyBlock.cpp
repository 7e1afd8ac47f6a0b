/*
 * Reads overrides back with the same fallbacks as Material: white, 0 and null. A fallback looks
 * just like an override set to that value, so callers that must tell them apart need the Has
 * methods.
 */
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

Color MaterialPropertyBlock::GetColor(const std::string& property) const {
    auto it = m_colors.find(property);
    return it == m_colors.end() ? Color::white() : it->second;
}

float MaterialPropertyBlock::GetFloat(const std::string& property) const {
    auto it = m_floats.find(property);
    return it == m_floats.end() ? 0.0f : it->second;
}

std::shared_ptr<Texture> MaterialPropertyBlock::GetTexture(const std::string& property) const {
    auto it = m_textures.find(property);
    return it == m_textures.end() ? nullptr : it->second;
}

void MaterialPropertyBlock::Clear() {
    m_colors.clear();
    m_floats.clear();
    m_textures.clear();
}

}  // namespace engine
