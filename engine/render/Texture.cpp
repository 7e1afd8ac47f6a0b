/*
 * Gives each texture a process-wide id and keeps a table of those alive. The constructor registers
 * the texture; the destructor removes it from the table and then has Graphics release the id, so
 * FindLive returns null for a destroyed texture.
 */
#include "engine/render/Texture.h"

#include "engine/render/Graphics.h"

#include <atomic>
#include <unordered_map>

namespace engine {

namespace {
// Counting starts at 1, so the first textures never receive id 0.
std::atomic<uint64_t> g_nextTextureId{1};
std::unordered_map<uint64_t, Texture*>& Live() {
    static auto* live = new std::unordered_map<uint64_t, Texture*>();  // outlives static teardown
    return *live;
}
}

Texture::Texture(int width, int height) : m_width(std::max(0, width)), m_height(std::max(0, height)),
                                          m_id(g_nextTextureId++) {
    Live()[m_id] = this;
}

Texture::~Texture() {
    Live().erase(m_id);
    Graphics::ReleaseTexture(m_id);
}

Texture* Texture::FindLive(uint64_t textureId) {
    auto it = Live().find(textureId);
    return it == Live().end() ? nullptr : it->second;
}

}  // namespace engine
