#pragma once

#include <functional>

#include "engine/tween/TweenHandle.h"

namespace engine {

// A handle to a sequence: a timeline of tweens, delayed calls, nested sequences, intervals and
// callbacks that the sequence owns and drives. Build it in the call that creates it (before the
// next frame's tween step, when it begins); a sequence that has begun ignores further building,
// and so does an inactive handle. A child that is appended must be fresh: made in this same
// frame, not begun, not in another sequence. Its own handle reads inactive from then on.
class SequenceHandle : public TweenHandle {
public:
    SequenceHandle() = default;

    // Places the tween at the current end of the timeline.
    SequenceHandle Append(const TweenHandle& tween) const;
    // Places the tween at atSeconds from the sequence's start; the timeline grows to hold it.
    SequenceHandle Insert(float atSeconds, const TweenHandle& tween) const;
    // Adds an empty stretch at the end of the timeline.
    SequenceHandle AppendInterval(float seconds) const;
    // Runs callback when the timeline reaches its current end (once per loop). It must not build
    // this sequence further; it may kill it.
    SequenceHandle AppendCallback(std::function<void()> callback) const;
    // Runs callback when the timeline reaches atSeconds (once per loop); same rules as above.
    SequenceHandle InsertCallback(float atSeconds, std::function<void()> callback) const;

    // The settings of TweenHandle that apply to sequences, returning the sequence for chaining.
    SequenceHandle SetLoops(int loops) const;
    SequenceHandle SetIgnoreTimeScale(bool ignore = true) const;
    SequenceHandle SetLink(const Object& target) const;
    SequenceHandle SetLink(const Transform& target) const;
    SequenceHandle OnComplete(std::function<void()> callback) const;

private:
    friend class TweenManager;
    explicit SequenceHandle(const TweenHandle& handle) : TweenHandle(handle) {}
};

}  // namespace engine
