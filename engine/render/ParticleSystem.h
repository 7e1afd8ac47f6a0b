#pragma once
// A CPU particle emitter: particles born at a rate and in bursts inside a cone
// along the object's forward, living a set time, moving at a start speed under
// optional gravity, with size and colour blended from start to end over their
// life. Drawn as camera-facing quads (one instanced draw per system).
#include "engine/render/Renderer.h"
#include "engine/serialize/EnumNames.h"

#include <vector>

namespace engine {

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;
    static void Reflect(TypeBuilder<ParticleBurst>& t);
};

enum class ParticleSimulationSpace { Local, World };

class ParticleSystem : public Renderer {
public:
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 2.0f;
    float startSpeed = 3.0f;
    float startSize = 0.5f;
    float endSize = 0.5f;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    float gravityModifier = 0.0f;
    float shapeAngle = 25.0f;   // cone half-angle in degrees
    float shapeRadius = 0.1f;   // emission disc radius
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::World;

    void Play();
    void Stop(bool clear = false);
    void Pause();
    void Clear();
    void Emit(int count);
    bool isPlaying() const { return m_playing && !m_paused; }
    bool isPaused() const { return m_paused; }
    bool isStopped() const { return !m_playing && m_particles.empty(); }
    bool isEmitting() const { return m_playing && !m_paused; }
    int particleCount() const { return int(m_particles.size()); }
    float time() const { return m_time; }

    /// Advances the simulation (Update calls it with the frame time).
    void Simulate(float dt);

    /// Playing on awake means from the start each time it is switched on (pooled
    /// effects shown again); switched off, its particles are gone.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    Bounds bounds() const override;
    void CollectDraws(const RenderView& view, RenderQueue& queue) override;
    static void Reflect(TypeBuilder<ParticleSystem>& t);

private:
    struct Particle {
        Vector3 position, velocity;
        float age = 0, lifetime = 1;
    };
    void EmitOne();

    std::vector<Particle> m_particles;
    bool m_playing = false, m_paused = false;
    float m_time = 0, m_emitCarry = 0;
    int m_nextBurst = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::ParticleSimulationSpace, {engine::ParticleSimulationSpace::Local, "Local"},
                  {engine::ParticleSimulationSpace::World, "World"})
