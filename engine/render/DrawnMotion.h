#pragma once

#include "engine/animation/PoseMotion.h"
#include "engine/core/Math.h"

namespace engine {

class Renderer;

// What the animators make one renderer show in the picture: a pulse (a uniform scale about the
// pulsing animator's drawn position) and, for a figure, a limb motion at a phase.
struct DrawnMotion {
    float pulse = 1.0f;
    Vec3 pivot{0.0f};
    PoseMotion motion = PoseMotion::None;
    float phase = 0.0f;  // see MotionPhase
};

// The motion tagged on the states the renderer's animators play. A skinned renderer's own animator
// comes first, then the animators on its object and its ancestors (up to a few levels), nearest
// first; on each, its layers in order. The first Pulse state found gives the pulse, the first state
// with any other motion but None gives a figure's motion (only skinned renderers are figures).
// Inactive or disabled animators count for nothing. Reads only; called by the renderer per drawn
// renderer and by tests. Allocates nothing.
DrawnMotion FindDrawnMotion(const Renderer& renderer);

}  // namespace engine
