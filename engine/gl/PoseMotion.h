#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine::gl {

// The motion an animator state stands for. The renderer has no skeletons: it reads the state an
// animator plays (its name and normalised time) and moves simple parts procedurally.
enum class PoseMotion : uint8_t {
    None,    // stand still
    Idle,    // breathe, arms sway a little
    Run,     // legs and arms swing, the body bobs and leans forward
    Fall,    // tip over forwards about the feet, arms fly up; lies flat once the state ends
    Attack,  // lunge forwards with both arms raised, once per loop
    Pulse,   // scale up and back (no limb motion); applies to every renderer below the animator
};

// Which state names drive which motion. A state's short name is matched without regard to case:
//   Fall   — contains "fall", "die" or "dead"
//   Attack — contains "attack"
//   Run    — contains "escape", "run", "walk", "chase" or "flee"
//   Idle   — contains "idle", "hang", "wait" or "stand"
//   Pulse  — contains "pulse" or "scale", or ends in "_add" with optional digits after it
//            ("pqx_mt_rcee0101_add00", "pqx_mt_heli_add")
// anything else is None. The first row that matches wins. Pure; callable anywhere.
PoseMotion MotionForStateName(std::string_view shortName);

// MotionForStateName cached by the state's hash, so the draw path does no string work after the
// first sight of a state. Owned by the renderer; main thread only.
class PoseMotionCache {
public:
    PoseMotion Get(int32_t shortNameHash, std::string_view shortName);

private:
    std::unordered_map<int32_t, PoseMotion> m_motions;
};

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

}  // namespace engine::gl
