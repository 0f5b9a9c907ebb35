#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace engine {

// One live particle, in world space.
struct Particle {
    Vec3 position{0.0f};
    Vec3 velocity{0.0f};
    Color color;
    float size = 0.1f;
    float age = 0.0f;       // seconds since emission
    float lifetime = 1.0f;  // seconds it lives in all
};

// A burst or a stream of particles, shown and hidden with its object: activating the object (or
// enabling the component) plays it when playOnEnable is set, deactivating stops it and clears every
// particle. Simulated by the animation system after Update on scaled time (time scale 0 freezes it),
// in world space: particles stay where they were emitted when the object moves. The renderer reads
// particles() and draws each as a camera-facing quad of its colour and size.
//
//   ParticleEffect::Settings smoke;
//   smoke.burstCount = 30;
//   smoke.startColor = {0.4f, 0.4f, 0.4f, 1.0f};
//   effectObject.AddComponent<ParticleEffect>(smoke);
//   effectObject.SetActive(true);  // bursts
class ParticleEffect : public Component {
public:
    struct Settings {
        bool playOnEnable = true;
        bool loop = false;        // start a new cycle when one ends
        float duration = 1.0f;    // seconds of one emission cycle
        int burstCount = 20;      // particles emitted at the start of each cycle
        float rate = 0.0f;        // particles per second during a cycle
        float lifetime = 1.0f;    // seconds each particle lives
        float startSpeed = 2.0f;  // units per second
        float startSize = 0.2f;   // quad edge, units
        float endSize = 0.2f;     // size at the end of its life (linear in between)
        Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
        Color endColor{1.0f, 1.0f, 1.0f, 0.0f};  // colour at the end of its life (linear in between)
        float gravity = 0.0f;                    // units per second squared, towards world -y
        float coneAngle = 180.0f;  // degrees around the object's up axis; 180 emits in every direction
        float radius = 0.0f;       // particles start within this distance of the object
        int maxParticles = 256;
        uint64_t seed = 1;  // own random sequence, so effects never shift the game's random numbers
    };

    ParticleEffect() : ParticleEffect(Settings{}) {}
    explicit ParticleEffect(const Settings& settings);

    const Settings& settings() const { return m_settings; }
    // Takes effect from the next emission; live particles keep what they were given.
    void SetSettings(const Settings& settings) { m_settings = settings; }

    // Starts a new cycle (emitting its burst at once) unless one is running. Called by game code or
    // by activation; on an inactive object it does nothing.
    void Play();
    // Stops emitting; live particles finish their lives unless clear is set.
    void Stop(bool clear = false);
    void Clear() { m_particles.clear(); }

    bool isEmitting() const { return m_emitting; }
    // Emitting, or particles still alive.
    bool isPlaying() const { return m_emitting || !m_particles.empty(); }
    size_t particleCount() const { return m_particles.size(); }
    const std::vector<Particle>& particles() const { return m_particles; }
    // Something to draw: active, enabled and with live particles.
    bool isVisible() const { return isActiveAndEnabled() && !m_particles.empty(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    void Simulate(float deltaSeconds);
    void Emit(int count);
    void StartCycle();
    Vec3 RandomDirection();

    Settings m_settings;
    Random m_random;
    std::vector<Particle> m_particles;
    bool m_emitting = false;
    float m_cycleTime = 0.0f;
    float m_emitDebt = 0.0f;  // fractional particles owed by the rate
};

}  // namespace engine
