/*
 * Checks how a particle effect's count, playing state and place in the draw list react to
 * activation, lifetime, looping, stopping and time scale. SpawnEffect fixes the object's active
 * state before the component is added, so a test decides whether the effect plays at once or at a
 * later SetActive(true). Step and Simulate then move time on, and the assertions read the effect
 * directly or look for it in a freshly collected draw list.
 */
#include "engine/animation/ParticleEffect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/DrawList.h"
#include "tests/kit/SceneFixture.h"

using engine::ParticleEffect;

namespace {

class ParticleEffectTest : public testkit::SceneFixture {
protected:
    // With active false nothing is emitted on AddComponent, which lets a test place or turn the
    // object first and activate it afterwards.
    ParticleEffect& SpawnEffect(const ParticleEffect::Settings& settings, bool active) {
        engine::GameObject& object = Spawn("Effect");
        object.SetActive(active);
        return object.AddComponent<ParticleEffect>(settings);
    }

    bool Drawn(const ParticleEffect& effect) {
        // Collected anew at each call, so the answer holds for the moment of the call. The list
        // stores pointers, and the effect is found by its address.
        const auto list = engine::CollectDrawList(engine());
        return std::find(list.particleEffects.begin(), list.particleEffects.end(), &effect) !=
               list.particleEffects.end();
    }

    static ParticleEffect::Settings Burst(int count) {
        // Fields not set here keep their defaults. The cone test relies on that: its expected
        // speed of 2 is the default start speed.
        ParticleEffect::Settings settings;
        settings.burstCount = count;
        settings.lifetime = 1.0f;
        return settings;
    }
};

TEST_F(ParticleEffectTest, BurstIsDrawnOnlyWhileItsObjectIsActive) {
    ParticleEffect& effect = SpawnEffect(Burst(12), false);
    Step();
    EXPECT_EQ(effect.particleCount(), 0u);
    EXPECT_FALSE(Drawn(effect));

    effect.gameObject().SetActive(true);  // shows it: plays on activation
    // Read before the next Step, so the burst has to be emitted inside SetActive and not by a
    // later update.
    EXPECT_EQ(effect.particleCount(), 12u);
    Step();
    EXPECT_TRUE(Drawn(effect));

    effect.gameObject().SetActive(false);  // hides it: every particle goes
    EXPECT_EQ(effect.particleCount(), 0u);
    EXPECT_FALSE(effect.isPlaying());
    Step();
    EXPECT_FALSE(Drawn(effect));

    effect.gameObject().SetActive(true);  // shown again: a new burst
    EXPECT_EQ(effect.particleCount(), 12u);
}

TEST_F(ParticleEffectTest, HiddenParentHidesTheEffectToo) {
    engine::GameObject& parent = Spawn("Person");
    auto& effect = Spawn("Rescue", &parent.transform()).AddComponent<ParticleEffect>(Burst(5));
    // The effect's own object stays active; hiding the parent alone has to clear the 5 particles
    // of the burst.
    parent.SetActive(false);
    EXPECT_EQ(effect.particleCount(), 0u);
    EXPECT_FALSE(Drawn(effect));
}

TEST_F(ParticleEffectTest, BurstEndsAfterItsLifetimeWithoutNewParticles) {
    ParticleEffect& effect = SpawnEffect(Burst(8), true);
    Simulate(0.5f);
    EXPECT_EQ(effect.particleCount(), 8u);
    // 0.5 s plus 0.6 s makes 1.1 s, a tenth past the 1 s lifetime, so frame rounding cannot decide
    // the result.
    Simulate(0.6f);
    EXPECT_EQ(effect.particleCount(), 0u);
    EXPECT_FALSE(effect.isPlaying());
    EXPECT_FALSE(Drawn(effect));
}

TEST_F(ParticleEffectTest, LoopingStreamEmitsAtItsRateUntilStopped) {
    ParticleEffect::Settings stream;
    stream.burstCount = 0;
    stream.rate = 30.0f;
    stream.loop = true;
    // Longer than the 3 s this test simulates, so no particle expires and the count equals the
    // number emitted: 30 per second gives 30, then 60.
    stream.lifetime = 5.0f;
    ParticleEffect& effect = SpawnEffect(stream, true);
    Simulate(1.0f);
    EXPECT_NEAR(static_cast<double>(effect.particleCount()), 30.0, 1.0);
    Simulate(1.0f);
    EXPECT_NEAR(static_cast<double>(effect.particleCount()), 60.0, 2.0);  // loops into a second cycle
    effect.Stop();
    const size_t stopped = effect.particleCount();
    Simulate(1.0f);
    EXPECT_EQ(effect.particleCount(), stopped);  // no new ones; the old ones live on
    EXPECT_TRUE(effect.isPlaying());
    effect.Stop(true);
    EXPECT_EQ(effect.particleCount(), 0u);
}

TEST_F(ParticleEffectTest, ParticlesFallFadeAndFreezeAtTimeScaleZero) {
    ParticleEffect::Settings settings = Burst(1);
    // With no start speed, gravity alone sets the velocity: 10 * 0.5 s gives -5 in y, and x stays
    // where the object was.
    settings.startSpeed = 0.0f;
    settings.gravity = 10.0f;
    settings.startColor = {1.0f, 0.5f, 0.0f, 1.0f};
    settings.endColor = {1.0f, 0.5f, 0.0f, 0.0f};
    settings.startSize = 0.2f;
    settings.endSize = 0.6f;
    ParticleEffect& effect = SpawnEffect(settings, false);
    effect.transform().SetPosition({1.0f, 5.0f, 2.0f});
    effect.gameObject().SetActive(true);
    Simulate(0.5f);
    const engine::Particle& particle = effect.particles().front();
    EXPECT_NEAR(particle.velocity.y, -5.0f, 1e-3f);
    EXPECT_LT(particle.position.y, 5.0f);
    EXPECT_FLOAT_EQ(particle.position.x, 1.0f);
    // Half of the 1 s lifetime is over, so alpha is midway from 1 to 0 and size midway from 0.2 to
    // 0.6.
    EXPECT_NEAR(particle.color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(particle.size, 0.4f, 1e-3f);

    engine().time().timeScale = 0.0f;
    // A copy, because particle refers to the effect's own data and would change along with it.
    const engine::Vec3 held = particle.position;
    // If this second counted, the particle would be 1.5 s old and gone, and front() would have
    // nothing to return.
    Simulate(1.0f);
    EXPECT_EQ(effect.particles().front().position, held);
}

TEST_F(ParticleEffectTest, EffectThatDoesNotPlayOnEnableWaitsForPlay) {
    ParticleEffect::Settings settings = Burst(4);
    settings.playOnEnable = false;
    // The object is active from the start, so playOnEnable alone holds the burst back.
    ParticleEffect& effect = SpawnEffect(settings, true);
    EXPECT_EQ(effect.particleCount(), 0u);
    effect.Play();
    EXPECT_EQ(effect.particleCount(), 4u);
    effect.Play();  // already emitting: no second burst
    EXPECT_EQ(effect.particleCount(), 4u);
}

TEST_F(ParticleEffectTest, ConeOfZeroEmitsAlongTheObjectsUp) {
    ParticleEffect::Settings settings = Burst(6);
    settings.coneAngle = 0.0f;
    ParticleEffect& effect = SpawnEffect(settings, false);
    effect.transform().SetEulerAngles({0.0f, 0.0f, 90.0f});  // up now points along -x
    effect.gameObject().SetActive(true);
    // No Step has run since activation, so these are the velocities given at emission, before
    // gravity can add to y.
    for (const engine::Particle& particle : effect.particles()) {
        EXPECT_NEAR(particle.velocity.x, -2.0f, 1e-4f);
        EXPECT_NEAR(particle.velocity.y, 0.0f, 1e-4f);
    }
}

}  // namespace
