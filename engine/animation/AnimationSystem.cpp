/*
 * Steps the joined animators and then the particle effects once a frame, from OnAfterUpdate. While
 * an animator is joined, its play state lives in one contiguous array; when it leaves, the state
 * is copied back into the animator. Its m_playback pointer tells which copy is live, so any move
 * or reorder of the array must be followed by PointAtPlaybacks. Effects are held by pointer, and
 * one that leaves during their walk becomes a null hole until the walk ends.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/animation/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

AnimationSystem::~AnimationSystem() {
    // Animators that outlive the system keep what they play.
    for (size_t i = 0; i < m_animators.size(); ++i) {
        m_animators[i]->m_ownPlayback = m_playbacks[i];
        // m_playback would dangle once the array is freed.
        m_animators[i]->m_playback = &m_animators[i]->m_ownPlayback;
    }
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
    if (animator.m_playback != &animator.m_ownPlayback) return;  // already here
    // push_back may move the whole array and leave every m_playback stale; if data() is unchanged,
    // only the new last entry needs pointing.
    const Animator::Playback* before = m_playbacks.data();
    m_playbacks.push_back(animator.m_ownPlayback);
    m_animators.push_back(&animator);
    PointAtPlaybacks(m_playbacks.data() == before ? m_playbacks.size() - 1 : 0, m_playbacks.size());
}

void AnimationSystem::Remove(Animator& animator) {
    if (animator.m_playback == &animator.m_ownPlayback) return;  // not here
    const auto index = static_cast<size_t>(animator.m_playback - m_playbacks.data());
    // Saved first, since the last entry then overwrites this slot. With five animators, removing
    // index 1 moves entry 4 there and repoints only that one; removing the last repoints none.
    animator.m_ownPlayback = *animator.m_playback;
    animator.m_playback = &animator.m_ownPlayback;
    m_playbacks[index] = m_playbacks.back();
    m_animators[index] = m_animators.back();
    m_playbacks.pop_back();
    m_animators.pop_back();
    if (index < m_animators.size()) PointAtPlaybacks(index, index + 1);  // the last one moved there
}

// Points the animators in [from, to) at their playbacks, after the array or one in it moved.
void AnimationSystem::PointAtPlaybacks(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) m_animators[i]->m_playback = &m_playbacks[i];
}

void AnimationSystem::Add(ParticleEffect& effect) {
    if (std::find(m_effects.begin(), m_effects.end(), &effect) == m_effects.end())
        m_effects.push_back(&effect);
}

void AnimationSystem::Remove(ParticleEffect& effect) {
    Erase(m_effects, &effect, m_walking);
    m_effectHoles = m_effectHoles || m_walking;
}

size_t AnimationSystem::animatorCount() const {
    return m_animators.size();
}

size_t AnimationSystem::particleEffectCount() const {
    return static_cast<size_t>(std::count_if(m_effects.begin(), m_effects.end(), [](auto* e) { return e; }));
}

void AnimationSystem::OnAfterUpdate(const Time& time) {
    Animator::AdvanceAll(m_playbacks.data(), m_animators.data(), m_playbacks.size(), time.deltaTime);
    m_walking = true;
    // Walks by index and rereads the size, so an effect that joins during a Simulate may grow the
    // list and is still simulated this frame.
    for (size_t i = 0; i < m_effects.size(); ++i) {
        if (ParticleEffect* effect = m_effects[i]) effect->Simulate(time.deltaTime);
    }
    m_walking = false;
    if (m_effectHoles) Compact(m_effects);
    m_effectHoles = false;
}

}  // namespace engine
