/*
 * Turns camera passes, instanced mesh batches and an overlay list into OpenGL 3.3 calls. Mesh and
 * texture objects are made when a draw first asks for them, kept in maps by engine id and refilled
 * when their uploaded version differs from the current one. A frame runs BeginFrame, then
 * BeginPass, Draw and EndPass for each camera, then DrawOverlay and EndFrame. BeginPass sets the
 * uniforms and forgets the cached state that Draw uses to skip repeated calls, so Draw must come
 * after it. Counts gather in current and are copied to stats when the frame ends.
 */
#include "engine/render/GLDevice.h"

#include "engine/core/Debug.h"
#include "engine/render/Mesh.h"
#include "engine/render/OverlayDrawList.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <epoxy/gl.h>

#include <unordered_map>

namespace engine {

namespace {

// The model matrix arrives as four per-instance columns at locations 4 to 7 and the instance
// colour at 8. These numbers are repeated by hand in EnsureMesh, so both places must change
// together.
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(model) * aNormal;
    vUV = aUV;
    vColor = aColor * iColor;
    gl_Position = uViewProjection * world;
}
)";

// Lighting comes first and fog last, so fog also covers lit colour; neither touches alpha. In the
// fog step f is the share of surface colour kept: in linear mode with start 10 and end 50, a point
// at distance 30 gets (50 - 30) / 40 = 0.5. The 0.0001 floor avoids a division by zero when start
// equals end. Normals are flipped on back faces so that double-sided surfaces are lit from either
// side.
const char* kMeshFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uLit;
uniform int uTextured;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec4 uFogColor;
uniform vec4 uFog; // mode (0 = off), start, end, density
out vec4 fragColor;
void main() {
    // Untextured surfaces skip the fetch: it is a good part of a software rasteriser's work.
    vec4 c = uTextured == 1 ? texture(uTexture, vUV) * vColor : vColor;
    if (uLit == 1) {
        vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
        float diffuse = max(dot(n, uLightDirection), 0.0);
        c.rgb *= uAmbient + uLightColor * diffuse;
    }
    if (uFog.x > 0.5) {
        float d = distance(vWorld, uCameraPosition);
        float f = 1.0;
        if (uFog.x < 1.5) f = clamp((uFog.z - d) / max(uFog.z - uFog.y, 0.0001), 0.0, 1.0);
        else if (uFog.x < 2.5) f = clamp(exp(-uFog.w * d), 0.0, 1.0);
        else { float x = uFog.w * d; f = clamp(exp(-x * x), 0.0, 1.0); }
        c.rgb = mix(uFogColor.rgb, c.rgb, f);
    }
    fragColor = c;
}
)";

// Positions are in pixels with the origin at the bottom left. On a screen 800 wide, x = 200
// becomes 200 / 800 * 2 - 1 = -0.5 in clip space.
const char* kOverlayVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// There is no untextured path here as in the mesh shader: a batch without a texture relies on
// TextureName giving the white texture, which leaves the vertex colour unchanged.
const char* kOverlayFragment = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUV) * vColor; }
)";

// Gives 0 on failure, after deleting the shader and putting the driver's log in error when one is
// passed. A non-zero name belongs to the caller.
GLuint Compile(GLenum kind, const char* src, std::string* error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader compile failed: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Gives a linked program, or 0 with the first failure in error. No shader or program name outlives
// a failed call.
GLuint Link(const char* vs, const char* fs, std::string* error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The program keeps attached shaders alive, so deleting them now just marks them; they go when
    // the program goes.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Interleaved layout of the vertex buffer: 3 + 3 + 2 + 4 floats, 48 bytes a vertex. The attribute
// pointers in EnsureMesh take stride and offsets from it, but the component counts there are
// written out and must follow a change here.
struct PackedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};

}  // namespace

struct GLDevice::Impl {
    // The version is the one last uploaded. A zero vao means that no driver objects exist yet, and
    // a zero indexCount makes Draw skip the mesh.
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        uint64_t version = 0;
        GLsizei indexCount = 0;
    };
    // Serves both kinds of texture: fbo and depth stay 0 unless it is a render target. The size is
    // that of the last upload, which BeginPass and ReadPixels use for targets.
    struct GpuTexture {
        GLuint texture = 0, fbo = 0, depth = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
    };

    GLuint meshProgram = 0, overlayProgram = 0;
    GLint uTextured = -1;
    // As with the other cached modes, -1 means unknown and forces the next draw to set the
    // uniform.
    int boundTextured = -1;
    GLint uViewProjection = -1, uLit = -1, uLightDirection = -1, uLightColor = -1, uAmbient = -1,
          uCameraPosition = -1, uFogColor = -1, uFog = -1, uMeshTexture = -1;
    GLint uScreen = -1, uOverlayTexture = -1;
    // One buffer shared by the vertex arrays of all meshes. They record its name, so its contents
    // may be replaced but the name must stay the same as long as they live.
    GLuint instanceVbo = 0;
    GLuint overlayVao = 0, overlayVbo = 0, overlayIbo = 0;
    GLuint whiteTexture = 0;
    std::unordered_map<uint64_t, GpuMesh> meshes;
    std::unordered_map<uint64_t, GpuTexture> textures;
    int screenWidth = 0, screenHeight = 0;
    // state cache within a pass
    int boundLit = -1;
    int blendMode = -1;  // 0 opaque, 1 alpha, 2 additive
    // -1 unknown, 0 culling off, 1 culling on.
    int cullMode = -1;
    // The texture that BindTexture last bound, or 0 for unknown. Code that calls glBindTexture
    // directly has to set this to 0, or a later BindTexture could skip a bind that is needed.
    GLuint boundTexture = 0;
    // The previous frame's end: waited for before a further frame is queued.
    GLsync previousFrame = nullptr;
    DeviceResources alive;  // driver names made and not yet deleted

    // Every driver name is made and deleted through these, so `alive` is exact.
    void GenBuffer(GLuint& b) { glGenBuffers(1, &b), ++alive.buffers; }
    // A zero name is skipped and a deleted one is zeroed, so a repeated call neither reaches the
    // driver nor lowers the count twice. The other delete helpers follow the same rule.
    void DeleteBuffer(GLuint& b) {
        if (b) glDeleteBuffers(1, &b), --alive.buffers, b = 0;
    }
    void GenVertexArray(GLuint& a) { glGenVertexArrays(1, &a), ++alive.vertexArrays; }
    void DeleteVertexArray(GLuint& a) {
        if (a) glDeleteVertexArrays(1, &a), --alive.vertexArrays, a = 0;
    }
    void GenTexture(GLuint& t) { glGenTextures(1, &t), ++alive.glTextures; }
    void DeleteTexture(GLuint& t) {
        if (t) glDeleteTextures(1, &t), --alive.glTextures, t = 0;
    }
    void GenFramebuffer(GLuint& f) { glGenFramebuffers(1, &f), ++alive.framebuffers; }
    void DeleteFramebuffer(GLuint& f) {
        if (f) glDeleteFramebuffers(1, &f), --alive.framebuffers, f = 0;
    }
    void GenRenderbuffer(GLuint& r) { glGenRenderbuffers(1, &r), ++alive.renderbuffers; }
    void DeleteRenderbuffer(GLuint& r) {
        if (r) glDeleteRenderbuffers(1, &r), --alive.renderbuffers, r = 0;
    }
    // Has no matching Gen helper: Create sets the program count itself once it has tried both
    // links.
    void DeleteProgram(GLuint& p) {
        if (p) glDeleteProgram(p), --alive.programs, p = 0;
    }
    void DeleteSync(GLsync& s) {
        if (s) glDeleteSync(s), --alive.syncs, s = nullptr;
    }
    void DeleteMesh(GpuMesh& g) {
        DeleteVertexArray(g.vao);
        DeleteBuffer(g.vbo);
        DeleteBuffer(g.ibo);
    }
    void DeleteTexture(GpuTexture& g) {
        // The driver may give a deleted name to a new texture. If the cache still held it,
        // BindTexture would take the new texture for bound already.
        if (boundTexture == g.texture) boundTexture = 0;
        DeleteTexture(g.texture);
        DeleteFramebuffer(g.fbo);
        DeleteRenderbuffer(g.depth);
    }

    // Gives the mesh's driver record, uploading when it is new or its version moved. The vertex
    // array is left bound just on the upload path, so Draw binds it itself.
    GpuMesh& EnsureMesh(const Mesh& mesh) {
        GpuMesh& g = meshes[mesh.meshId()];
        if (g.vao && g.version == mesh.version()) return g;
        // The attribute layout is recorded once. Later uploads refill the same buffer names, so
        // the vertex array stays valid.
        if (!g.vao) {
            GenVertexArray(g.vao);
            GenBuffer(g.vbo);
            GenBuffer(g.ibo);
            glBindVertexArray(g.vao);
            // glVertexAttribPointer captures whichever buffer is bound to GL_ARRAY_BUFFER at the
            // call. The mesh's own buffer must be bound for attributes 0 to 3 and the instance
            // buffer for 4 to 8.
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            const GLsizei stride = sizeof(PackedVertex);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(PackedVertex, position));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(PackedVertex, normal));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(PackedVertex, uv));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(PackedVertex, color));
            // Per-instance data always sits at the start of the shared instance buffer.
            glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
            const GLsizei istride = sizeof(DrawInstance);
            // A mat4 takes four attribute slots, one for each column, read from the start of
            // DrawInstance at bytes 0, 16, 32 and 48. The divisor of 1 steps them once an instance
            // rather than once a vertex.
            for (int i = 0; i < 4; ++i) {
                glEnableVertexAttribArray(4 + i);
                glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, istride, (void*)(sizeof(float) * 4 * i));
                glVertexAttribDivisor(4 + i, 1);
            }
            glEnableVertexAttribArray(8);
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, istride, (void*)offsetof(DrawInstance, color));
            glVertexAttribDivisor(8, 1);
            // The element buffer binding is stored in the vertex array, so it has to be made while
            // that array is bound.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        } else {
            // This also brings back the mesh's own element buffer. Without it the index upload
            // below would land in whichever vertex array was bound before.
            glBindVertexArray(g.vao);
        }
        std::vector<PackedVertex> packed(mesh.vertices.size());
        for (size_t i = 0; i < packed.size(); ++i) {
            PackedVertex& p = packed[i];
            const Vector3& v = mesh.vertices[i];
            // Attribute arrays may be shorter than the vertex array. Missing entries become an up
            // normal, a zero uv and white, which leaves the instance colour as it is.
            Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : Vector3(0, 1, 0);
            Vector2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vector2(0);
            Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
            p = {{v.x, v.y, v.z}, {n.x, n.y, n.z}, {uv.x, uv.y}, {c.r, c.g, c.b, c.a}};
        }
        // Out-of-range indices would read past the buffer on some drivers: drop such meshes.
        std::vector<uint32_t> indices;
        if (mesh.Validate().empty()) indices = mesh.triangles;
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(packed.size() * sizeof(PackedVertex)), packed.data(), GL_STATIC_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        // A mesh that fails validation ends with a count of 0 and is skipped by Draw. Its version
        // is recorded all the same, so it is not checked again until it changes.
        g.indexCount = GLsizei(indices.size());
        g.version = mesh.version();
        return g;
    }

    // Works on the texture bound at the moment, so the caller binds first. The filters use no
    // mipmaps because just level 0 is uploaded; with GL's default minifying filter such a texture
    // would be incomplete.
    static void ApplySampling(const Texture& t) {
        GLint filter = t.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
        GLint wrap = t.wrapMode == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }

    // Makes the colour texture, depth buffer and framebuffer of a render texture, or gives them
    // new storage under the same names when its version moved.
    GpuTexture& EnsureRenderTarget(const RenderTexture& rt) {
        GpuTexture& g = textures[rt.textureId()];
        if (g.fbo && g.version == rt.version()) return g;
        if (!g.texture) GenTexture(g.texture);
        if (!g.fbo) GenFramebuffer(g.fbo);
        if (!g.depth) GenRenderbuffer(g.depth);
        glBindTexture(GL_TEXTURE_2D, g.texture);
        // The null pointer reserves storage without filling it, so the pixels are undefined until
        // something is drawn or cleared there.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rt.width(), rt.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        ApplySampling(rt);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, rt.width(), rt.height());
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Debug::LogError("Render texture ", rt.width(), "x", rt.height(), " could not be made a draw target");
        // Recorded even when the framebuffer is incomplete, so the error is logged once a version
        // and not on every use.
        g.version = rt.version();
        g.width = rt.width();
        g.height = rt.height();
        boundTexture = 0;
        return g;
    }

    // Gives the driver name to sample for a texture, uploading first when needed. It may bind
    // textures on the way, so callers pass the result to BindTexture instead of counting on what
    // is bound.
    GLuint TextureName(const Texture* t) {
        if (!t) return whiteTexture;
        if (t->isRenderTexture()) return EnsureRenderTarget(static_cast<const RenderTexture&>(*t)).texture;
        const auto& tex = static_cast<const Texture2D&>(*t);
        GpuTexture& g = textures[tex.textureId()];
        if (g.texture && g.version == tex.version()) return g.texture;
        if (!g.texture) GenTexture(g.texture);
        glBindTexture(GL_TEXTURE_2D, g.texture);
        boundTexture = 0;
        // GL expects rows padded to 4 bytes by default. A one-byte format 5 pixels wide has rows
        // of 5 bytes, which would be read as 8 and skew the picture.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (tex.format() == TextureFormat::Alpha8) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, tex.width(), tex.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         tex.data().data());
            // The single channel is stored as red and read back as white with that value in alpha,
            // so glyph-like masks go through the same shaders as colour textures.
            GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width(), tex.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         tex.data().data());
        }
        ApplySampling(tex);
        g.version = tex.version();
        g.width = tex.width();
        g.height = tex.height();
        return g.texture;
    }

    void BindTexture(GLuint name) {
        if (boundTexture == name) return;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, name);
        boundTexture = name;
    }

    // Depth writes go with the blend mode: blended surfaces are still tested against depth but do
    // not write it, so they cannot hide something blended that is drawn after them.
    void SetBlend(int mode) {
        if (blendMode == mode) return;
        blendMode = mode;
        if (mode == 0) {
            glDisable(GL_BLEND);
            glDepthMask(GL_TRUE);
        } else {
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            // Alpha has its own factors so that coverage adds up in the target: 0.5 drawn over 0.5
            // gives 0.5 + 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
            if (mode == 1)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        }
    }

    void SetCull(bool doubleSided) {
        int mode = doubleSided ? 0 : 1;
        if (cullMode == mode) return;
        cullMode = mode;
        if (doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
    }
};

GLDevice::GLDevice() : m(std::make_unique<Impl>()) {}

// Needs a current context. On any failure the half-built device is destroyed on return, and its
// destructor deletes whatever had been made.
std::unique_ptr<GLDevice> GLDevice::Create(std::string* error) {
    // epoxy gives ten times the major version plus the minor one, so 3.3 reads as 33.
    if (epoxy_gl_version() < 33) {
        if (error) *error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version());
        return nullptr;
    }
    std::unique_ptr<GLDevice> d(new GLDevice());
    Impl& m = *d->m;
    m.meshProgram = Link(kMeshVertex, kMeshFragment, error);
    // The second link is not tried after a failed first one, which keeps the first message in
    // error.
    m.overlayProgram = m.meshProgram ? Link(kOverlayVertex, kOverlayFragment, error) : 0;
    // Counted before the early return, because the destructor lowers the count for each program it
    // deletes.
    m.alive.programs = (m.meshProgram ? 1 : 0) + (m.overlayProgram ? 1 : 0);
    if (!m.meshProgram || !m.overlayProgram) return nullptr;
    auto u = [&](const char* n) { return glGetUniformLocation(m.meshProgram, n); };
    m.uViewProjection = u("uViewProjection");
    m.uLit = u("uLit");
    m.uTextured = u("uTextured");
    m.uLightDirection = u("uLightDirection");
    m.uLightColor = u("uLightColor");
    m.uAmbient = u("uAmbient");
    m.uCameraPosition = u("uCameraPosition");
    m.uFogColor = u("uFogColor");
    m.uFog = u("uFog");
    m.uMeshTexture = u("uTexture");
    m.uScreen = glGetUniformLocation(m.overlayProgram, "uScreen");
    m.uOverlayTexture = glGetUniformLocation(m.overlayProgram, "uTexture");
    m.GenBuffer(m.instanceVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceVbo);
    // 256 is just a starting size: Draw replaces the storage with as many instances as its batch
    // has.
    glBufferData(GL_ARRAY_BUFFER, sizeof(DrawInstance) * 256, nullptr, GL_STREAM_DRAW);

    m.GenVertexArray(m.overlayVao);
    m.GenBuffer(m.overlayVbo);
    m.GenBuffer(m.overlayIbo);
    glBindVertexArray(m.overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, m.overlayVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), (void*)offsetof(OverlayVertex, position));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), (void*)offsetof(OverlayVertex, uv));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex), (void*)offsetof(OverlayVertex, color));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.overlayIbo);
    // Unbound so that a later element buffer bind cannot change the overlay's vertex array.
    glBindVertexArray(0);

    m.GenTexture(m.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, m.whiteTexture);
    const uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // The world is left-handed and the projection does not mirror it, so front faces
    // stay clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Errors in set-up are logged but do not stop the device from being returned.
    if (GLenum e = glGetError(); e != GL_NO_ERROR) Debug::LogWarning("OpenGL set-up left error 0x", std::hex, e);
    return d;
}

// The context must still be current. After a failed Create many names are still 0, and the delete
// helpers pass over those.
GLDevice::~GLDevice() {
    m->DeleteSync(m->previousFrame);
    for (auto& [id, g] : m->meshes) m->DeleteMesh(g);
    for (auto& [id, g] : m->textures) m->DeleteTexture(g);
    m->DeleteTexture(m->whiteTexture);
    m->DeleteBuffer(m->instanceVbo);
    m->DeleteBuffer(m->overlayVbo);
    m->DeleteBuffer(m->overlayIbo);
    m->DeleteVertexArray(m->overlayVao);
    m->DeleteProgram(m->meshProgram);
    m->DeleteProgram(m->overlayProgram);
}

std::string GLDevice::rendererString() const {
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(v ? v : "?") + " / " + (r ? r : "?");
}

// The size is kept for passes that draw to the window and for ReadPixels of the window.
void GLDevice::BeginFrame(int w, int h) {
    m->screenWidth = w;
    m->screenHeight = h;
    current.ResetFrame();
}

// Binds the target, clears the camera's rectangle and loads the uniforms shared by the pass's
// draws. A pass without a target draws to the window.
void GLDevice::BeginPass(const CameraPass& pass) {
    ++current.passes;
    int tw = m->screenWidth, th = m->screenHeight;
    if (pass.target) {
        auto& g = m->EnsureRenderTarget(*pass.target);
        glBindFramebuffer(GL_FRAMEBUFFER, g.fbo);
        tw = g.width;
        th = g.height;
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    RectInt vp = pass.viewport.Intersect({0, 0, tw, th});
    glViewport(vp.x, vp.y, vp.width, vp.height);
    if (pass.clearColor || pass.clearDepth) {
        // glClear ignores the viewport but obeys the scissor box, so this keeps a camera from
        // wiping the area of another one on the same target.
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp.x, vp.y, vp.width, vp.height);
        // A depth clear does nothing while depth writes are masked off.
        glDepthMask(GL_TRUE);
        glClearColor(pass.background.r, pass.background.g, pass.background.b, pass.background.a);
        glClear((pass.clearColor ? GL_COLOR_BUFFER_BIT : 0) | (pass.clearDepth ? GL_DEPTH_BUFFER_BIT : 0));
        glDisable(GL_SCISSOR_TEST);
    }
    glEnable(GL_DEPTH_TEST);
    // With the opaque draws nearest first, the first surface drawn keeps a tie (the ground
    // under a dock deck laid flush with it, not the deck poking through).
    glDepthFunc(GL_LESS);
    glUseProgram(m->meshProgram);
    // Applied right to left: the view takes world points to camera space, then the projection
    // takes them to clip space.
    Matrix4x4 vpm = pass.projection * pass.view;
    glUniformMatrix4fv(m->uViewProjection, 1, GL_FALSE, &vpm[0][0]);
    const LightingState& l = pass.lighting;
    // Without a light the black colour removes the diffuse term and leaves the ambient one. The up
    // vector merely gives the shader a usable direction.
    Vector3 dir = l.hasLight ? l.directionToLight : Vector3(0, 1, 0);
    Color lc = l.hasLight ? l.lightColor : Color(0, 0, 0, 1);
    glUniform3f(m->uLightDirection, dir.x, dir.y, dir.z);
    glUniform3f(m->uLightColor, lc.r, lc.g, lc.b);
    glUniform3f(m->uAmbient, l.ambient.r, l.ambient.g, l.ambient.b);
    glUniform3f(m->uCameraPosition, pass.position.x, pass.position.y, pass.position.z);
    glUniform4f(m->uFogColor, l.fogColor.r, l.fogColor.g, l.fogColor.b, 1);
    // The shader splits the mode at 0.5, 1.5 and 2.5: 0 is off, 1 linear, 2 exponential and
    // anything above squared exponential.
    glUniform4f(m->uFog, l.fog ? float(l.fogMode) : 0.0f, l.fogStart, l.fogEnd, l.fogDensity);
    glUniform1i(m->uMeshTexture, 0);
    // The overlay and set-up change GL state without these caches, so they are all forgotten here.
    // SetBlend(0) then really reaches the driver and the pass starts opaque with depth writes on.
    m->boundLit = -1;
    m->boundTextured = -1;
    m->blendMode = -1;
    m->cullMode = -1;
    m->boundTexture = 0;
    m->SetBlend(0);
}

// Uploads what the batch needs, sets the state that differs from the last draw and issues one
// instanced call. Batches without mesh, instances or usable indices are dropped before they count
// in the statistics.
void GLDevice::Draw(const DrawBatch& b) {
    if (!b.mesh || b.count == 0 || !b.instances) return;
    auto& g = m->EnsureMesh(*b.mesh);
    if (g.indexCount == 0) return;
    // Transparent is lit as well as blended; the shading models not named here skip lighting.
    const bool lit = b.shading == ShadingModel::Lit || b.shading == ShadingModel::Transparent;
    if (m->boundLit != int(lit)) {
        glUniform1i(m->uLit, lit ? 1 : 0);
        m->boundLit = lit;
    }
    int blend = 0;
    if (b.shading == ShadingModel::Transparent || b.shading == ShadingModel::UnlitTransparent) blend = 1;
    if (b.shading == ShadingModel::Additive) blend = 2;
    m->SetBlend(blend);
    m->SetCull(b.doubleSided);
    const int textured = b.texture ? 1 : 0;
    if (m->boundTextured != textured) {
        glUniform1i(m->uTextured, textured);
        m->boundTextured = textured;
    }
    // TextureName runs first and may upload, which resets boundTexture, so BindTexture then binds
    // the right name.
    if (textured) m->BindTexture(m->TextureName(b.texture));
    glBindBuffer(GL_ARRAY_BUFFER, m->instanceVbo);
    // Fresh storage for each batch lets the driver keep the old contents for draws still in
    // flight. The data starts at offset 0, where the vertex arrays expect it.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b.count * sizeof(DrawInstance)), b.instances, GL_STREAM_DRAW);
    glBindVertexArray(g.vao);
    glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, GLsizei(b.count));
    ++current.drawCalls;
    current.instances += int(b.count);
    // Widened before multiplying so that large batches do not overflow: 36 indices with 10
    // instances count as 12 * 10 = 120 triangles.
    current.triangles += int64_t(g.indexCount / 3) * int64_t(b.count);
}

// Brings back opaque blending and depth writes, so a pass that ended on blended draws leaves
// neither behind.
void GLDevice::EndPass() {
    m->SetBlend(0);
    glBindVertexArray(0);
}

// Draws the list over the window in pixel coordinates, whatever target the last pass used. Depth
// testing is off, so the order of the sorted batches decides what lies on top.
void GLDevice::DrawOverlay(const OverlayDrawList& list, int w, int h) {
    if (list.empty() || w <= 0 || h <= 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    m->cullMode = -1;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blending was set directly above, so the cached mode no longer describes the driver and is
    // forgotten, as cullMode is.
    m->blendMode = -1;
    glUseProgram(m->overlayProgram);
    glUniform2f(m->uScreen, float(w), float(h));
    glUniform1i(m->uOverlayTexture, 0);
    // Bound before the uploads, because the index data goes to the element buffer of the bound
    // vertex array.
    glBindVertexArray(m->overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, m->overlayVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices().size() * sizeof(OverlayVertex)), list.vertices().data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(list.indices().size() * sizeof(uint32_t)), list.indices().data(),
                 GL_STREAM_DRAW);
    m->boundTexture = 0;
    bool scissorOn = false;
    for (const auto& batch : list.SortedBatches()) {
        // The scissor is settled before the texture check, so a skipped batch still leaves the
        // driver and scissorOn in agreement for the next one.
        if (batch.hasScissor) {
            if (!scissorOn) glEnable(GL_SCISSOR_TEST);
            scissorOn = true;
            glScissor(batch.scissor.x, batch.scissor.y, batch.scissor.width, batch.scissor.height);
        } else if (scissorOn) {
            glDisable(GL_SCISSOR_TEST);
            scissorOn = false;
        }
        // A texture destroyed since it was submitted (a panel closed mid-frame) is skipped.
        if (batch.texture && Texture::FindLive(batch.textureId) != batch.texture) continue;
        m->BindTexture(m->TextureName(batch.texture));
        // With an element buffer bound the pointer is a byte offset: a firstIndex of 6 becomes 24.
        glDrawElements(GL_TRIANGLES, GLsizei(batch.indexCount), GL_UNSIGNED_INT,
                       (void*)(uintptr_t(batch.firstIndex) * sizeof(uint32_t)));
        ++current.overlayBatches;
    }
    // Left on, the test would clip whatever is drawn next to the last batch's rectangle.
    if (scissorOn) glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
}

void GLDevice::EndFrame() {
    // At most one frame waits behind the one being drawn. A window's swap holds the game
    // back like this already; an offscreen surface swaps nothing, and a software driver
    // would otherwise bin frame after frame ahead of its rasteriser threads (hundreds of
    // MB of queued triangles that the allocator keeps once freed).
    GLsync finished = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // Counted by hand as there is no Gen helper for syncs; glFenceSync gives 0 when it fails, and
    // then nothing is counted.
    if (finished) ++m->alive.syncs;
    // The timeout is in nanoseconds, so this waits 5 seconds at most and then goes on whatever the
    // result. The flush bit makes sure the fence has been sent to the driver, without which it
    // might never signal.
    if (m->previousFrame) glClientWaitSync(m->previousFrame, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(5'000'000'000));
    m->DeleteSync(m->previousFrame);
    m->previousFrame = finished;
    // The running frame total lives in stats and would be lost in the copy from current, so it is
    // carried over.
    int frames = stats.frames + 1;
    stats = current;
    stats.frames = frames;
}

// Reads RGBA bytes, bottom row first as GL gives them. A render texture has to have been made a
// draw target before; otherwise this returns false.
bool GLDevice::ReadPixels(const RenderTexture* target, std::vector<uint8_t>& rgba, int& width, int& height) {
    if (target) {
        // Uses find rather than the index operator, so asking about an unknown texture does not
        // leave an empty record in the map.
        auto it = m->textures.find(target->textureId());
        if (it == m->textures.end() || !it->second.fbo) return false;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, it->second.fbo);
        width = it->second.width;
        height = it->second.height;
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        width = m->screenWidth;
        height = m->screenHeight;
    }
    if (width <= 0 || height <= 0) return false;
    // The cast comes first so that the whole product is worked out in size_t rather than int.
    rgba.resize(size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

// An unknown id is normal: a texture that was never drawn with has no record here.
void GLDevice::ReleaseTexture(uint64_t id) {
    auto it = m->textures.find(id);
    if (it == m->textures.end()) return;
    m->DeleteTexture(it->second);
    m->textures.erase(it);
}

void GLDevice::ReleaseMesh(uint64_t id) {
    auto it = m->meshes.find(id);
    if (it == m->meshes.end()) return;
    m->DeleteMesh(it->second);
    m->meshes.erase(it);
}

// Driver objects come from the running counts, meshes and textures from the map sizes. The white
// texture is therefore in glTextures but not in textures.
DeviceResources GLDevice::resources() const {
    DeviceResources r = m->alive;
    r.meshes = int(m->meshes.size());
    r.textures = int(m->textures.size());
    return r;
}

}  // namespace engine
