#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenProperty.h"

namespace engine::detail {

inline constexpr uint32_t kNoSlot = std::numeric_limits<uint32_t>::max();

// Durations and times from game code: negative or NaN reads as 0, +infinity stays (never ends).
inline double Seconds(float seconds) {
    return seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
}

enum class SlotKind : uint8_t { Value, Delay, Sequence };
enum class SlotState : uint8_t { Free, Live, Dead };

// One step of a sequence's timeline: a child (tween, delayed call or sequence) or a callback.
struct SequenceEntry {
    double at = 0.0;
    uint32_t child = kNoSlot;
    std::function<void()> callback;
    bool done = false;  // reached its end (or fired) in the current loop
};

// Storage of one tween, delayed call or sequence in TweenManager. Internal: game code holds a
// TweenHandle. A slot is reused only after its serial changes, so old handles read inactive.
struct TweenSlot {
    uint32_t serial = 0;
    SlotState state = SlotState::Free;
    SlotKind kind = SlotKind::Value;
    Ease ease = kDefaultEase;
    bool started = false;
    bool relative = false;
    bool ignoreTimeScale = false;
    int loops = 1;  // -1: endless
    int loopIndex = 0;
    uint32_t parent = kNoSlot;
    int64_t createdFrame = 0;
    double duration = 0.0;              // one loop, seconds
    double elapsed = 0.0;               // position since the start, loops included
    std::shared_ptr<LifeToken> target;  // the transform of a transform tween
    std::shared_ptr<LifeToken> link;    // set by SetLink
    std::function<void()> onComplete;
    std::function<void()> action;  // a delayed call's action
    TweenProperty property;
    std::vector<SequenceEntry> entries;  // a sequence's timeline, sorted by start time
};

}  // namespace engine::detail
