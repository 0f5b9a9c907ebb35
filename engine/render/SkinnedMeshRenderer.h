#pragma once

#include "engine/animation/Animator.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

// An animated body (see Renderer). It is a type of its own, never found as a MeshRenderer. The GL
// backend poses it from the animator that drives it: CurrentPose() tells which state plays and how
// far it has got, from which the backend draws simple limb motion.
//
//   auto& body = model.AddComponent<SkinnedMeshRenderer>(meshes.Capsule(), materials.Get("Person"));
//   body.SetShadowCasting(false);
class SkinnedMeshRenderer : public Renderer {
public:
    explicit SkinnedMeshRenderer(MeshPtr mesh = nullptr, MaterialPtr material = nullptr);
    SkinnedMeshRenderer(MeshPtr mesh, std::vector<MaterialPtr> materials);

    // The animator that poses this body: the one set here, else the nearest on this object or
    // above it; null when there is none.
    Animator* animator() const;
    void SetAnimator(Animator* animator) { m_animator = animator; }

    // The state the animator plays on `layer`; an invalid info without an animator.
    AnimatorStateInfo CurrentPose(int layer = 0) const;

private:
    Ref<Animator> m_animator;
};

}  // namespace engine
