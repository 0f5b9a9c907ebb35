/*
 * Passes mesh and materials on to Renderer and answers pose queries by looking up the driving
 * Animator anew on each call.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

// A null material becomes an empty list, not a list with one null entry.
SkinnedMeshRenderer::SkinnedMeshRenderer(MeshPtr mesh, MaterialPtr material)
    : Renderer(std::move(mesh),
               material ? std::vector<MaterialPtr>{std::move(material)} : std::vector<MaterialPtr>{}) {}

SkinnedMeshRenderer::SkinnedMeshRenderer(MeshPtr mesh, std::vector<MaterialPtr> materials)
    : Renderer(std::move(mesh), std::move(materials)) {}

Animator* SkinnedMeshRenderer::animator() const {
    if (Animator* set = m_animator.get()) return set;
    return gameObject().GetComponentInParent<Animator>();
}

AnimatorStateInfo SkinnedMeshRenderer::CurrentPose(int layer) const {
    const Animator* driving = animator();
    return driving ? driving->GetCurrentStateInfo(layer) : AnimatorStateInfo{};
}

}  // namespace engine
