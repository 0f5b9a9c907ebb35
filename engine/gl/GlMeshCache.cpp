#include "engine/gl/GlMeshCache.h"

namespace engine::gl {

const GlMesh& GlMeshCache::Get(const MeshPtr& mesh) {
    Entry& entry = m_entries[mesh.get()];
    // An expired entry may belong to an earlier mesh that had the same address.
    if (!entry.gpu || entry.source.expired()) {
        entry.gpu = std::make_unique<GlMesh>(*mesh);
        entry.source = mesh;
    }
    return *entry.gpu;
}

void GlMeshCache::Sweep() {
    std::erase_if(m_entries, [](const auto& item) { return item.second.source.expired(); });
}

}  // namespace engine::gl
