#pragma once

#include <cstddef>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/FrameHooks.h"

namespace engine {

class Engine;
class ParticleEffect;

// Advances every active and enabled animator and particle effect once per frame, after Update and
// the routines, by the frame's scaled time (time scale 0 stops them). An engine service
// (engine.Get<AnimationSystem>()); animators and effects join in OnEnable and leave in OnDisable.
class AnimationSystem : public FrameHooks {
public:
    explicit AnimationSystem(Engine& engine) : m_engine(engine) {}
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // Called by Animator and ParticleEffect from their OnEnable and OnDisable only.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(ParticleEffect& effect);
    void Remove(ParticleEffect& effect);

    size_t animatorCount() const;
    size_t particleEffectCount() const;

    void OnAfterUpdate(const Time& time) override;

private:
    template <typename T>
    static void Erase(std::vector<T*>& list, T* item, bool walking);
    template <typename T>
    static void Compact(std::vector<T*>& list);
    void PointAtPlaybacks(size_t from, size_t to);

    Engine& m_engine;
    // The playbacks of the enabled animators, in one array, and their animators at the same index.
    // The walk over them runs no outside code, so none joins or leaves during it.
    std::vector<Animator::Playback> m_playbacks;
    std::vector<Animator*> m_animators;
    std::vector<ParticleEffect*> m_effects;
    bool m_walking = false;
    bool m_effectHoles = false;  // an effect left during the walk
};

}  // namespace engine
