#pragma once

#include <array>
#include <cstdint>

#include "engine/animation/PoseMotion.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

// How far through one play of the motion: looping states wrap (2.25 → 0.25), others stop at 1.
float MotionPhase(float normalizedTime, bool loop);

// The uniform scale of a pulse at `phase` 0..1: 1 at both ends, kPulseScale at the middle.
inline constexpr float kPulseScale = 1.3f;
float PulseScale(float phase);

// One drawn piece of a figure: which of the figure's shapes and its placement in the renderer's
// mesh space.
enum class FigureMesh : uint8_t { Torso, Head, Limb };
struct FigurePart {
    FigureMesh mesh = FigureMesh::Torso;
    Mat4 local{1.0f};
    float shade = 1.0f;  // factor on the material colour
};
inline constexpr size_t kFigurePartCount = 6;  // torso, head, left and right leg, left and right arm
inline constexpr size_t kFigureArmsFrom = 4;
using FigureParts = std::array<FigurePart, kFigurePartCount>;

// Lays a figure out in the bounds of the renderer's mesh (feet at its bottom, +z ahead): a torso, a
// head, two legs and two arms, posed by motion at phase (see MotionPhase). The mesh only gives the
// figure its size; the parts are simple shapes centred on the origin: Torso and Limb a capsule of
// radius 0.5 and height 2, Head a sphere of diameter 1. A Pulse or None motion gives the standing
// figure. Pure.
void PoseFigure(const Bounds& meshBounds, PoseMotion motion, float phase, FigureParts& parts);

}  // namespace engine
