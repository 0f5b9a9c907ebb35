/*
 * Forwards timeline building to the TweenManager and settings to the TweenHandle base. Each call
 * returns a copy of the handle, so calls can be chained, and does nothing once the manager is
 * gone.
 */
#include "engine/tween/SequenceHandle.h"

#include "engine/tween/TweenManager.h"

namespace engine {

using detail::Seconds;

SequenceHandle SequenceHandle::Append(const TweenHandle& tween) const {
    // With append true the manager starts the tween at the sequence's current duration and ignores
    // the 0.0.
    if (TweenManager* tweens = manager()) tweens->AddToSequence(*this, 0.0, tween, true);
    return *this;
}

SequenceHandle SequenceHandle::Insert(float atSeconds, const TweenHandle& tween) const {
    if (TweenManager* tweens = manager()) tweens->AddToSequence(*this, Seconds(atSeconds), tween, false);
    return *this;
}

SequenceHandle SequenceHandle::AppendInterval(float seconds) const {
    if (TweenManager* tweens = manager()) {
        // No entry is stored for a gap: the longer duration alone makes the next Append start
        // later.
        if (detail::TweenSlot* slot = tweens->BuildableSequence(*this)) slot->duration += Seconds(seconds);
    }
    return *this;
}

SequenceHandle SequenceHandle::AppendCallback(std::function<void()> callback) const {
    if (TweenManager* tweens = manager()) tweens->AddCallback(*this, 0.0, std::move(callback), true);
    return *this;
}

SequenceHandle SequenceHandle::InsertCallback(float atSeconds, std::function<void()> callback) const {
    if (TweenManager* tweens = manager())
        tweens->AddCallback(*this, Seconds(atSeconds), std::move(callback), false);
    return *this;
}

SequenceHandle SequenceHandle::SetLoops(int loops) const {
    // The base call returns a plain TweenHandle; returning *this keeps the sequence type, so
    // Append can still follow.
    TweenHandle::SetLoops(loops);
    return *this;
}

SequenceHandle SequenceHandle::SetIgnoreTimeScale(bool ignore) const {
    TweenHandle::SetIgnoreTimeScale(ignore);
    return *this;
}

SequenceHandle SequenceHandle::SetLink(const Object& target) const {
    TweenHandle::SetLink(target);
    return *this;
}

SequenceHandle SequenceHandle::SetLink(const Transform& target) const {
    TweenHandle::SetLink(target);
    return *this;
}

SequenceHandle SequenceHandle::OnComplete(std::function<void()> callback) const {
    TweenHandle::OnComplete(std::move(callback));
    return *this;
}

}  // namespace engine
