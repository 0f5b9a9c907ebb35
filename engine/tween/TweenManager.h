#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/FrameHooks.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/RotateMode.h"
#include "engine/tween/SequenceHandle.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenProperty.h"
#include "engine/tween/TweenSlot.h"

namespace engine {

class Engine;
class Transform;

// Tweens, delayed calls and sequences: an engine service, engine.Get<TweenManager>(). It lives as
// long as the engine, across scene loads; what it runs stops with its link target (SetLink;
// transform tweens are linked to their transform), so tweens of a scene's objects end with them.
//
// Timing: everything advances in the frame's tween step, after Update and the routines, by
// Time::deltaTime (scaled, the default: stands still at time scale 0) or Time::unscaledDeltaTime
// (SetIgnoreTimeScale). Whatever is created in frame F begins, reading its start value, in frame
// F + 1's tween step; that step already advances it by F + 1's time, so a 0.5 s tween and a
// WaitSeconds(0.5f) started in the same frame end in the same frame.
//
// Every creating call returns a handle at once; settings go on the handle (TweenHandle). Main
// thread only. Callbacks and setters run inside the tween step and may create and kill tweens; they
// must not destroy objects directly (Scene::Destroy defers, as everywhere).
class TweenManager : public FrameHooks {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Reserves room for this many tweens and delayed calls plus sequences running at once, so that
    // creating them allocates nothing more than their callbacks. Call at scene start, not per frame.
    void SetCapacity(size_t tweens, size_t sequences);

    // A tween of any value through a getter and a setter, from the value read when it begins to
    // end. The getter and setter must stay valid while it runs: link it (SetLink) to the object
    // they reach.
    template <TweenValue T>
    TweenHandle To(std::type_identity_t<std::function<T()>> getter,
                   std::type_identity_t<std::function<void(const T&)>> setter, const T& end, float duration);

    // Transform tweens, each linked to its transform. The single-axis moves write only their
    // coordinate at every step, so other code may move the other two meanwhile.
    TweenHandle Move(Transform& target, const Vec3& position, float duration);
    TweenHandle LocalMove(Transform& target, const Vec3& localPosition, float duration);
    TweenHandle MoveY(Transform& target, float y, float duration);
    TweenHandle LocalMoveX(Transform& target, float x, float duration);
    TweenHandle LocalMoveY(Transform& target, float y, float duration);
    TweenHandle Scale(Transform& target, const Vec3& localScale, float duration);
    // Rotation to the given Euler angles (degrees) in world or local space; see RotateMode.
    TweenHandle Rotate(Transform& target, const Vec3& eulerDegrees, float duration,
                       RotateMode mode = RotateMode::Shortest);
    TweenHandle LocalRotate(Transform& target, const Vec3& eulerDegrees, float duration,
                            RotateMode mode = RotateMode::Shortest);

    // Waits delay seconds, then runs action and right after it the completion (OnComplete).
    TweenHandle DelayedCall(float delay, std::function<void()> action);

    // An empty sequence to build on the returned handle.
    SequenceHandle Sequence();

    // Tweens, delayed calls and sequences running or waiting to begin (children not counted).
    size_t activeCount() const;

    // The tween step; called by the engine only.
    void OnAfterUpdate(const Time& time) override;

private:
    friend class TweenHandle;
    friend class SequenceHandle;
    using Slot = detail::TweenSlot;

    uint32_t TakeFreeSlot(detail::SlotKind kind);
    TweenHandle Create(detail::SlotKind kind, double duration);
    TweenHandle CreateValue(detail::TweenProperty property, float duration, const Transform* target);
    TweenHandle HandleTo(uint32_t slot);
    Slot* LiveSlot(const TweenHandle& handle);
    bool LinksAlive(const Slot& slot) const;
    bool Halted(uint32_t root) const { return m_slots[root].state != detail::SlotState::Live; }

    // Handle operations.
    void Kill(const TweenHandle& handle, bool complete);
    void AddToSequence(const TweenHandle& sequence, double at, const TweenHandle& child, bool append);
    void AddCallback(const TweenHandle& sequence, double at, std::function<void()> callback, bool append);
    Slot* BuildableSequence(const TweenHandle& sequence);

    // The timeline.
    void Begin(Slot& slot);
    bool SeekTo(uint32_t id, uint32_t root, double position);
    void Render(uint32_t id, uint32_t root, double local);
    void RenderSequence(uint32_t id, uint32_t root, double local);
    void Rewind(uint32_t id);
    void JumpToEnd(uint32_t id);
    void FinishChild(uint32_t id, uint32_t root);
    void FinishTopLevel(uint32_t id);
    double TotalDuration(const Slot& slot) const;

    void Compact();
    void Free(uint32_t id);

    Engine& m_engine;
    std::shared_ptr<LifeToken> m_life = std::make_shared<LifeToken>();
    std::deque<Slot> m_slots;               // a deque: slots keep their address while callbacks add more
    std::vector<uint32_t> m_free;           // free slots
    std::vector<uint32_t> m_freeSequences;  // free slots with timeline storage
    std::vector<uint32_t> m_active;         // top-level slots in creation order
    std::vector<uint32_t> m_toFree;
};

}  // namespace engine
