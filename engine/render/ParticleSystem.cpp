/*
 * Simulates particles on the CPU and queues one camera-facing quad for each. Every frame Update
 * passes the frame time to Simulate, which first ages and moves the living particles and then
 * emits new ones from the rate and the bursts. Positions and velocities are held in world or local
 * space according to simulationSpace, so emission, gravity, bounds and drawing all have to branch
 * on the same setting. Playing controls emission only, while pausing freezes the whole simulation.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Primitives.h"
#include "engine/render/Texture2D.h"
#include "engine/serialize/TypeRegistry.h"

namespace engine {

namespace {
// A soft round dot, shared by every system that has no texture of its own.
const Texture2D* DefaultParticleTexture() {
    // Built on the first call and kept for the rest of the program, so the returned raw pointer
    // stays valid.
    static std::shared_ptr<Texture2D> tex = [] {
        auto t = std::make_shared<Texture2D>(32, 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Samples texel centres in a -1 to 1 square: x = 0 gives 0.5 / 16 - 1 = -0.96875.
                float dx = (x + 0.5f) / 16.0f - 1.0f, dy = (y + 0.5f) / 16.0f - 1.0f;
                float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
                // Squaring softens the edge: halfway out the falloff of 0.5 becomes an alpha of
                // 0.25, and the corners beyond the circle are 0.
                t->SetPixel(x, y, {1, 1, 1, a * a});
            }
        t->wrapMode = TextureWrapMode::Clamp;
        return t;
    }();
    return tex.get();
}
const Vector3 kGravity{0, -9.81f, 0};
}  // namespace

void ParticleBurst::Reflect(TypeBuilder<ParticleBurst>& t) {
    t.Field("time", &ParticleBurst::time);
    t.Field("count", &ParticleBurst::count);
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    if (!playOnAwake) return;
    // Play rewinds the clock only when the system is stopped, so the stop has to come first.
    Stop(true);
    Play();
}

void ParticleSystem::OnDisable() {
    Renderer::OnDisable();
    Stop(true);
}

void ParticleSystem::Play() {
    // A paused system still counts as playing, so Play resumes it where it was; only a stopped one
    // starts a new cycle.
    if (!m_playing) {
        m_time = 0;
        m_emitCarry = 0;
        m_nextBurst = 0;
    }
    m_playing = true;
    m_paused = false;
}

void ParticleSystem::Stop(bool clear) {
    // Without clear, the particles already born live out their time, since Simulate keeps moving
    // them.
    m_playing = false;
    m_paused = false;
    if (clear) Clear();
}

void ParticleSystem::Pause() {
    if (m_playing) m_paused = true;
}

void ParticleSystem::Clear() { m_particles.clear(); }

void ParticleSystem::Emit(int count) {
    // Works whether or not the system is playing. The limit is tested before each birth, so a
    // request over it is cut short, and a negative count or limit emits nothing.
    for (int i = 0; i < count && int(m_particles.size()) < std::max(0, maxParticles); ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    Transform* t = transform();
    // Direction inside the cone around +Z, start point on the disc.
    float angle = Mathf::Clamp(shapeAngle, 0.0f, 180.0f) * Mathf::Deg2Rad;
    float phi = Random::Range(0.0f, 2.0f * Mathf::PI);
    // Blending the cosine rather than the angle spreads directions evenly over the cone's solid
    // angle instead of crowding them at the axis. At 25 degrees the cosine runs from 1 to about
    // 0.906, so a random 0.5 gives 0.953, about 17.6 degrees off the axis.
    float cosT = Mathf::Lerp(1.0f, std::cos(angle), Random::value());
    // The lower limit guards the square root against a tiny negative from rounding.
    float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
    Vector3 dirLocal{sinT * std::cos(phi), sinT * std::sin(phi), cosT};
    Vector2 disc = Random::insideUnitCircle() * std::max(0.0f, shapeRadius);
    Particle p;
    // A lifetime above zero is needed because drawing divides age by it.
    p.lifetime = std::max(0.01f, startLifetime);
    Vector3 startLocal{disc.x, disc.y, 0};
    if (simulationSpace == ParticleSimulationSpace::World) {
        p.position = t->TransformPoint(startLocal);
        p.velocity = t->TransformDirection(dirLocal) * startSpeed;
    } else {
        p.position = startLocal;
        p.velocity = dirLocal * startSpeed;
    }
    m_particles.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (!std::isfinite(dt) || dt <= 0 || m_paused) return;
    // Age and move what exists first, so particles born this step start at their origin.
    Vector3 gravity = kGravity * gravityModifier;
    // Local particles need gravity in the object's own axes, so that it still pulls down in the
    // world when the object is tilted.
    if (simulationSpace == ParticleSimulationSpace::Local) gravity = transform()->InverseTransformDirection(gravity);
    for (Particle& p : m_particles) {
        p.age += dt;
        // Velocity is updated before position, so this step's gravity already affects this step's
        // movement.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!m_playing) return;
    const float cycle = std::max(0.01f, duration);
    float remaining = dt;
    // A long step is cut at cycle ends so that no burst is skipped: 12 seconds with a looping 5
    // second cycle run as 5, 5 and 2.
    while (remaining > 0 && m_playing) {
        float step = std::min(remaining, cycle - m_time);
        float from = m_time, to = m_time + step;
        // The fraction of a particle is carried over. At 10 per second and steps of 0.016, each
        // adds 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
        m_emitCarry += std::max(0.0f, rateOverTime) * step;
        int n = int(m_emitCarry);
        m_emitCarry -= n;
        Emit(n);
        for (size_t i = 0; i < bursts.size(); ++i) {
            // The interval includes its start but not its end, so a burst on the border of two
            // steps fires once. One at 0 fires in the first step, and one at or after the cycle's
            // end does not fire.
            const auto& b = bursts[i];
            if (b.time >= from && b.time < to) Emit(b.count);
        }
        m_time = to;
        remaining -= step;
        // The small tolerance ends the cycle even when summed steps land just short of it.
        if (m_time >= cycle - 1e-6f) {
            if (loop) {
                m_time = 0;
            } else {
                m_playing = false;
            }
        }
    }
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

Bounds ParticleSystem::bounds() const {
    Vector3 origin = transform()->position();
    if (m_particles.empty()) return Bounds(origin, Vector3(0));
    Bounds b;
    bool first = true;
    for (const Particle& p : m_particles) {
        Vector3 w = simulationSpace == ParticleSimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
        // The first particle seeds the box; growing a default one would pull in a point no
        // particle occupies.
        if (first) {
            b = Bounds(w, Vector3(0));
            first = false;
        } else {
            b.Encapsulate(w);
        }
    }
    // Positions are quad centres, so the box grows by half the larger size on each side.
    b.extents += Vector3(std::max(startSize, endSize) * 0.5f);
    return b;
}

void ParticleSystem::CollectDraws(const RenderView& view, RenderQueue& queue) {
    if (m_particles.empty()) return;
    Color tint;
    const Texture* texture = nullptr;
    ShadingModel shading;
    ResolveLook(tint, texture, shading);
    // Without a material of its own the system blends unlit, which the soft alpha of the dot
    // needs.
    if (!hasSharedMaterial()) shading = ShadingModel::UnlitTransparent;
    if (!texture) texture = DefaultParticleTexture();
    const Mesh* quad = Primitives::Get(PrimitiveType::Quad).get();
    for (const Particle& p : m_particles) {
        // Life runs from 0 at birth to 1 at the end and drives both size and colour.
        float t = Mathf::Clamp01(p.age / p.lifetime);
        float size = Mathf::Lerp(startSize, endSize, t);
        Color c = engine::Lerp(startColor, endColor, t);
        Vector3 w = simulationSpace == ParticleSimulationSpace::World ? p.position : transform()->TransformPoint(p.position);
        DrawItem item;
        item.mesh = quad;
        item.texture = texture;
        item.shading = shading;
        item.doubleSided = true;
        item.sortingOrder = sortingOrder;
        // Billboard: the quad's axes are the camera's right and up.
        item.model = Matrix4x4(Vector4(view.right * size, 0), Vector4(view.up * size, 0), Vector4(view.forward, 0),
                               Vector4(w, 1));
        item.color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        item.distance = glm::distance(view.position, w);
        queue.Add(item);
    }
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Inherit<Renderer>();
    t.Field("duration", &ParticleSystem::duration);
    t.Field("loop", &ParticleSystem::loop);
    t.Field("playOnAwake", &ParticleSystem::playOnAwake);
    t.Field("startLifetime", &ParticleSystem::startLifetime);
    t.Field("startSpeed", &ParticleSystem::startSpeed);
    t.Field("startSize", &ParticleSystem::startSize);
    t.Field("endSize", &ParticleSystem::endSize);
    t.Field("startColor", &ParticleSystem::startColor);
    t.Field("endColor", &ParticleSystem::endColor);
    t.Field("rateOverTime", &ParticleSystem::rateOverTime);
    t.Field("bursts", &ParticleSystem::bursts);
    t.Field("maxParticles", &ParticleSystem::maxParticles);
    t.Field("gravityModifier", &ParticleSystem::gravityModifier);
    t.Field("shapeAngle", &ParticleSystem::shapeAngle);
    t.Field("shapeRadius", &ParticleSystem::shapeRadius);
    t.Field("simulationSpace", &ParticleSystem::simulationSpace);
    t.Operation("Play", &ParticleSystem::Play);
    t.Operation("Pause", &ParticleSystem::Pause);
    t.Operation("Clear", &ParticleSystem::Clear);
    t.Operation("Emit", &ParticleSystem::Emit);
}

}  // namespace engine
