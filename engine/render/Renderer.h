#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshLibrary.h"

namespace engine {

// What MeshRenderer and SkinnedMeshRenderer share: a mesh, a list of materials, shadow flags. The
// renderer draws it while it is active and enabled (Component::SetEnabled), with the object's world
// matrix and the first material; further materials are kept in the list for code that swaps them.
// Every setter may be called at any time on the main thread; the GL backend only reads.
class Renderer : public Component {
public:
    const MeshPtr& mesh() const { return m_mesh; }
    void SetMesh(MeshPtr mesh) { m_mesh = std::move(mesh); }

    // A copy of the list: change it and give it back with SetMaterials.
    std::vector<MaterialPtr> materials() const { return m_materials; }
    // The list itself, for readers that keep nothing (the renderer).
    const std::vector<MaterialPtr>& sharedMaterials() const { return m_materials; }
    void SetMaterials(std::vector<MaterialPtr> materials) { m_materials = std::move(materials); }
    // The first material, or null.
    MaterialPtr material() const { return m_materials.empty() ? nullptr : m_materials.front(); }
    // Replaces the first material (adds it to an empty list).
    void SetMaterial(MaterialPtr material);

    bool shadowCasting() const { return m_shadowCasting; }
    void SetShadowCasting(bool on) { m_shadowCasting = on; }
    bool receiveShadows() const { return m_receiveShadows; }
    void SetReceiveShadows(bool on) { m_receiveShadows = on; }

    // Active, enabled and with a mesh: the renderer draws it this frame.
    bool isVisible() const { return isActiveAndEnabled() && m_mesh != nullptr; }
    const Mat4& localToWorldMatrix() const;
    // The mesh's bounds in world space (empty without a mesh).
    Bounds worldBounds() const;

protected:
    Renderer(MeshPtr mesh, std::vector<MaterialPtr> materials)
        : m_mesh(std::move(mesh)), m_materials(std::move(materials)) {}

private:
    MeshPtr m_mesh;
    std::vector<MaterialPtr> m_materials;
    bool m_shadowCasting = true;
    bool m_receiveShadows = true;
};

}  // namespace engine
