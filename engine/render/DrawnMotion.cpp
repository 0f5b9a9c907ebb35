/*
 * Works out the pulse and limb motion one renderer shows by asking animators in order of priority.
 * The consider step runs on a skinned renderer's own animator, then on those met while climbing
 * the parents. Two flags lock each result once found, so later animators cannot override it.
 */
#include "engine/render/DrawnMotion.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/FigurePose.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {
namespace {

// Counts the renderer's own object, so the climb reaches at most seven ancestors.
constexpr int kMaxAnimatorDepth = 8;

}  // namespace

DrawnMotion FindDrawnMotion(const Renderer& renderer) {
    DrawnMotion drawn;
    const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(&renderer);
    bool pulseFound = false;
    // A renderer that is not skinned starts with its motion settled, so the search ends at the
    // first pulse.
    bool motionFound = skinned == nullptr;
    auto consider = [&](const Animator& animator) {
        if (!animator.isActiveAndEnabled()) return;
        for (int layer = 0; layer < animator.layerCount(); ++layer) {
            const AnimatorStateInfo info = animator.GetCurrentStateInfo(layer);
            if (!info.valid()) continue;
            if (info.motion == PoseMotion::Pulse) {
                if (pulseFound) continue;
                drawn.pulse = PulseScale(MotionPhase(info.normalizedTime, info.loop));
                drawn.pivot = animator.engine().drawnPoses().DrawnPosition(animator.transform());
                pulseFound = true;
            } else if (info.motion != PoseMotion::None && !motionFound) {
                drawn.motion = info.motion;
                drawn.phase = MotionPhase(info.normalizedTime, info.loop);
                motionFound = true;
            }
        }
    };
    if (skinned) {
        // The climb may meet this animator again, harmlessly: whatever it offers is already taken.
        if (const Animator* driving = skinned->animator()) consider(*driving);
    }
    const Transform* at = &renderer.transform();
    for (int depth = 0; at && depth < kMaxAnimatorDepth && !(pulseFound && motionFound); ++depth) {
        for (const auto& component : at->gameObject().components()) {
            if (const auto* animator = dynamic_cast<const Animator*>(component.get())) consider(*animator);
        }
        at = at->parent();
    }
    return drawn;
}

}  // namespace engine
