#pragma once

#include <cstdint>

namespace engine {

// The motion an animator state stands for, tagged on the state by the content that builds the
// controller. There are no skeletons: the renderer reads the motion of the state an animator plays
// (and its normalised time) and moves simple parts of the figure procedurally.
enum class PoseMotion : uint8_t {
    None,    // stand still
    Idle,    // breathe, arms sway a little
    Run,     // legs and arms swing, the body bobs and leans forward
    Fall,    // tip over forwards about the feet, arms fly up; lies flat once the state ends
    Attack,  // lunge forwards with both arms raised, once per loop
    Pulse,   // scale up and back (no limb motion); applies to every renderer below the animator
};

}  // namespace engine
