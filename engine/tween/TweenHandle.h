#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace engine {

class Transform;
class TweenManager;
namespace detail {
struct TweenSlot;
}

// A small copyable reference to a tween, a delayed call or a sequence made by TweenManager. A
// default-constructed handle refers to nothing. A handle never dangles: once what it refers to has
// finished, been killed, lost its link target or been appended to a sequence (which then drives
// it), the handle reads inactive and every call on it does nothing. Main thread only.
class TweenHandle {
public:
    TweenHandle() = default;

    // True while the tween runs or waits for its first step. Callable at any time.
    bool IsActive() const;

    // Stops it; safe from inside its own callbacks and on an inactive handle. Without completion
    // nothing more is written and no callback runs. With completion a value tween jumps to its end
    // value and runs its completion; a delayed call drops its action and runs only its completion; a
    // sequence moves every child not yet finished to its end (running their completions, dropping
    // callbacks not yet reached) and then runs its own completion.
    void Kill(bool complete = false) const;
    // The same as Kill(true).
    void Complete() const;

    // Settings, each returning this handle for chaining. Call them right after creating the tween,
    // before it begins in the next frame's tween step; on an inactive handle they do nothing.
    //
    // The ease of a value tween (kDefaultEase, OutQuad, when never set). Delayed calls and
    // sequences run linearly and ignore it.
    TweenHandle SetEase(Ease ease) const;
    // How many times it plays (-1 or any negative: endless; 0 and 1: once); each loop restarts from
    // the start value. Ignored by delayed calls; an endless tween inside a sequence plays once.
    TweenHandle SetLoops(int loops) const;
    // A value tween's end becomes start + the given value (start read when it begins).
    TweenHandle SetRelative(bool relative = true) const;
    // Advances by unscaled time: it goes on at time scale 0. Ignored inside a sequence, which
    // decides for its children.
    TweenHandle SetIgnoreTimeScale(bool ignore = true) const;
    // Ties it to an object (one link; a later call replaces it): once that object is destroyed the
    // tween stops without touching anything and without completing. Transform tweens are tied to
    // their transform already, besides this link. Tie a getter/setter tween, a delayed call or a
    // sequence to the scene object its functions reach.
    TweenHandle SetLink(const Object& target) const;
    TweenHandle SetLink(const Transform& target) const;
    // Runs once when it reaches its end (after the action, for a delayed call; once per loop of its
    // sequence, for a child), or when it is killed with completion. The handle already reads
    // inactive inside it, so the callback may store a new tween in the same handle variable. It must
    // not reach a destroyed object: link the tween.
    TweenHandle OnComplete(std::function<void()> callback) const;

    friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

protected:
    friend class TweenManager;
    TweenHandle(TweenManager* manager, std::shared_ptr<LifeToken> managerLife, uint32_t slot,
                uint32_t serial);

    // The manager while it lives, else null.
    TweenManager* manager() const;
    // The slot this handle refers to while it is active, else null.
    detail::TweenSlot* LiveSlot() const;
    uint32_t slot() const { return m_slot; }
    uint32_t serial() const { return m_serial; }

private:
    TweenManager* m_manager = nullptr;
    std::shared_ptr<LifeToken> m_managerLife;
    uint32_t m_slot = 0;
    uint32_t m_serial = 0;
};

}  // namespace engine
