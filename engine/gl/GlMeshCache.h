#pragma once

#include <memory>
#include <unordered_map>

#include "engine/gl/GlMesh.h"
#include "engine/render/MeshLibrary.h"

namespace engine::gl {

// The GPU copies of the scene's meshes, uploaded the first time a renderer shows one and freed once
// nothing holds the mesh any more. Used with the renderer's context current.
class GlMeshCache {
public:
    const GlMesh& Get(const MeshPtr& mesh);
    // Frees the copies of meshes that no longer exist; called now and then, never mid-draw.
    void Sweep();
    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        std::unique_ptr<GlMesh> gpu;
    };
    std::unordered_map<const Mesh*, Entry> m_entries;
};

}  // namespace engine::gl
