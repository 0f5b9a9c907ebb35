#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

AnimationSystem::~AnimationSystem() {
    m_engine.RemoveHooks(this);
}

template <typename T>
void AnimationSystem::Erase(std::vector<T*>& list, T* item, bool walking) {
    auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end()) return;
    // While walking, a hole keeps the indices of the walk valid; it is closed afterwards.
    if (walking) {
        *found = nullptr;
    } else {
        list.erase(found);
    }
}

template <typename T>
void AnimationSystem::Compact(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void AnimationSystem::Add(Animator& animator) {
    if (std::find(m_animators.begin(), m_animators.end(), &animator) == m_animators.end()) {
        m_animators.push_back(&animator);
    }
}

void AnimationSystem::Remove(Animator& animator) {
    Erase(m_animators, &animator, m_walking);
}

void AnimationSystem::Add(ParticleEffect& effect) {
    if (std::find(m_effects.begin(), m_effects.end(), &effect) == m_effects.end())
        m_effects.push_back(&effect);
}

void AnimationSystem::Remove(ParticleEffect& effect) {
    Erase(m_effects, &effect, m_walking);
}

size_t AnimationSystem::animatorCount() const {
    return static_cast<size_t>(
        std::count_if(m_animators.begin(), m_animators.end(), [](auto* a) { return a; }));
}

size_t AnimationSystem::particleEffectCount() const {
    return static_cast<size_t>(std::count_if(m_effects.begin(), m_effects.end(), [](auto* e) { return e; }));
}

void AnimationSystem::OnAfterUpdate(const Time& time) {
    m_walking = true;
    for (size_t i = 0; i < m_animators.size(); ++i) {
        if (Animator* animator = m_animators[i]) animator->Advance(time.deltaTime);
    }
    for (size_t i = 0; i < m_effects.size(); ++i) {
        if (ParticleEffect* effect = m_effects[i]) effect->Simulate(time.deltaTime);
    }
    m_walking = false;
    Compact(m_animators);
    Compact(m_effects);
}

}  // namespace engine
