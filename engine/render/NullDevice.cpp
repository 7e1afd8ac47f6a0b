/*
 * Keeps the bookkeeping of a graphics device without drawing. BeginFrame resets the running
 * counters, passes, draws and overlays add to them, and EndFrame publishes them as the finished
 * statistics. The sets of mesh and texture ids outlive the frame and shrink only on release.
 */
#include "engine/render/NullDevice.h"

#include "engine/render/Mesh.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"

namespace engine {

void NullDevice::BeginFrame(int w, int h) {
    m_width = w;
    m_height = h;
    current.ResetFrame();
}

void NullDevice::BeginPass(const CameraPass& pass) {
    ++current.passes;
    if (pass.target) m_textures.insert(pass.target->textureId());
    // A pass that does not clear leaves the remembered colour of its target or of the screen as it
    // was.
    if (!pass.clearColor) return;
    if (pass.target)
        m_targetClear[pass.target->textureId()] = pass.background;
    else
        m_screenClear = pass.background;
}

void NullDevice::Draw(const DrawBatch& batch) {
    if (!batch.mesh || batch.count == 0) return;
    m_meshes.insert(batch.mesh->meshId());
    if (batch.texture) m_textures.insert(batch.texture->textureId());
    ++current.drawCalls;
    current.instances += int(batch.count);
    // Widened before multiplying, so large instance counts do not overflow an int.
    current.triangles += int64_t(batch.mesh->triangleCount()) * int64_t(batch.count);
}

void NullDevice::DrawOverlay(const OverlayDrawList& list, int, int) {
    current.overlayBatches += int(list.batchCount());
    // The stored pointer is only compared with the live texture of that id, so a texture destroyed
    // after the list was filled is not counted.
    for (const auto& batch : list.batches())
        if (batch.texture && Texture::FindLive(batch.textureId) == batch.texture) m_textures.insert(batch.textureId);
}

DeviceResources NullDevice::resources() const {
    DeviceResources r;
    r.meshes = int(m_meshes.size());
    r.textures = int(m_textures.size());
    return r;
}

void NullDevice::EndFrame() {
    // The running total is taken from the old statistics first, because the assignment below
    // overwrites it.
    int frames = stats.frames + 1;
    stats = current;
    stats.frames = frames;
}

bool NullDevice::ReadPixels(const RenderTexture* target, std::vector<uint8_t>& rgba, int& width, int& height) {
    Color c = m_screenClear;
    width = m_width;
    height = m_height;
    if (target) {
        width = target->width();
        height = target->height();
        auto it = m_targetClear.find(target->textureId());
        // A target that no pass has cleared reads back as the clear colour constant.
        c = it == m_targetClear.end() ? Color::clear() : it->second;
    }
    // On failure the sizes are already written but the pixel buffer is untouched.
    if (width <= 0 || height <= 0) return false;
    // Adding a half rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    auto b = [](float f) { return static_cast<uint8_t>(Mathf::Clamp01(f) * 255.0f + 0.5f); };
    rgba.resize(size_t(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = b(c.r);
        rgba[i + 1] = b(c.g);
        rgba[i + 2] = b(c.b);
        rgba[i + 3] = b(c.a);
    }
    return true;
}

}  // namespace engine
