/*
 * Swaps the first material while leaving later ones in place, and computes world bounds afresh on
 * each call from the mesh's local bounds and the transform's matrix.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"

namespace engine {

void Renderer::SetMaterial(MaterialPtr material) {
    if (m_materials.empty()) {
        m_materials.push_back(std::move(material));
    } else {
        m_materials.front() = std::move(material);
    }
}

const Mat4& Renderer::localToWorldMatrix() const {
    return transform().localToWorldMatrix();
}

Bounds Renderer::worldBounds() const {
    if (!m_mesh) return {};
    return m_mesh->bounds().Transformed(localToWorldMatrix());
}

}  // namespace engine
