/*
 * Emits particles in timed cycles and moves, fades and resizes them in world space. Enabling
 * registers the effect with the animation system and may start a cycle; Simulate then advances the
 * live particles, removes the expired ones and emits what the rate owes. The burst and the stream
 * both go through Emit, which enforces the particle cap. Emission and ageing are separate, so
 * particles can outlive a stopped emitter.
 */
#include "engine/animation/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

ParticleEffect::ParticleEffect(const Settings& settings) : m_settings(settings), m_random(settings.seed) {}

void ParticleEffect::OnEnable() {
    engine().Get<AnimationSystem>().Add(*this);
    if (m_settings.playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
    Stop(true);
    engine().Get<AnimationSystem>().Remove(*this);
}

void ParticleEffect::Play() {
    if (m_emitting || !isActiveAndEnabled()) return;
    m_emitting = true;
    StartCycle();
}

void ParticleEffect::Stop(bool clear) {
    m_emitting = false;
    m_emitDebt = 0.0f;
    if (clear) m_particles.clear();
}

void ParticleEffect::StartCycle() {
    m_cycleTime = 0.0f;
    m_emitDebt = 0.0f;
    Emit(m_settings.burstCount);
}

Vec3 ParticleEffect::RandomDirection() {
    // Uniform over the spherical cap around +y with the cone's half-angle.
    const float cone = glm::radians(std::clamp(m_settings.coneAngle, 0.0f, 180.0f));
    // Drawing the cosine rather than the angle keeps directions from bunching around the axis. A
    // coneAngle of 90 gives cosines from 0 to 1, the upper hemisphere.
    const float cosTheta = m_random.Range(std::cos(cone), 1.0f);
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = m_random.Range(0.0f, glm::two_pi<float>());
    return {sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
}

void ParticleEffect::Emit(int count) {
    const Vec3 origin = transform().position();
    const Quat rotation = transform().rotation();
    // Particles over the cap are dropped, not deferred: with maxParticles 256 and 250 alive, a
    // burst of 20 emits 6.
    const int room = std::max(0, m_settings.maxParticles - static_cast<int>(m_particles.size()));
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        const Vec3 direction = rotation * RandomDirection();
        Particle particle;
        particle.position = origin + direction * (m_settings.radius * m_random.Value());
        particle.velocity = direction * m_settings.startSpeed;
        particle.color = m_settings.startColor;
        particle.size = m_settings.startSize;
        // The floor keeps the division by lifetime in Simulate away from zero.
        particle.lifetime = std::max(m_settings.lifetime, 1e-4f);
        m_particles.push_back(particle);
    }
}

void ParticleEffect::Simulate(float deltaSeconds) {
    if (deltaSeconds <= 0.0f) return;
    for (Particle& particle : m_particles) {
        particle.age += deltaSeconds;
        // Gravity, colour and size follow the current settings on every step, while lifetime was
        // fixed at emission.
        particle.velocity.y -= m_settings.gravity * deltaSeconds;
        particle.position += particle.velocity * deltaSeconds;
        const float t = std::min(particle.age / particle.lifetime, 1.0f);
        particle.color = Mix(m_settings.startColor, m_settings.endColor, t);
        particle.size = m_settings.startSize + (m_settings.endSize - m_settings.startSize) * t;
    }
    m_particles.erase(std::remove_if(m_particles.begin(), m_particles.end(),
                                     [](const Particle& p) { return p.age >= p.lifetime; }),
                      m_particles.end());
    if (!m_emitting) return;
    m_cycleTime += deltaSeconds;
    if (m_settings.rate > 0.0f) {
        // Only the part of the step inside the cycle counts: with duration 1, 0.95 s already
        // elapsed and a 0.1 s step, 0.05 s emits.
        const float emitting =
            std::min(deltaSeconds, std::max(0.0f, m_settings.duration - (m_cycleTime - deltaSeconds)));
        m_emitDebt += m_settings.rate * emitting;
        // The fraction stays owed: from zero debt at rate 15, a 0.1 s step owes 1.5, emits 1 and
        // carries 0.5 over.
        const int due = static_cast<int>(m_emitDebt);
        m_emitDebt -= static_cast<float>(due);
        Emit(due);
    }
    if (m_cycleTime >= m_settings.duration) {
        if (m_settings.loop) {
            StartCycle();
        } else {
            m_emitting = false;
        }
    }
}

}  // namespace engine
