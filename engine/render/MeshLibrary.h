#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

using MeshPtr = std::shared_ptr<const Mesh>;

// Shared meshes by name: the default procedural shapes "Box", "Plane", "Sphere", "Cylinder",
// "Capsule" and "Cone" (built on first use, see ProceduralMesh.h) and any mesh content registers. An
// engine service (engine.Get<MeshLibrary>()); read by templates while they build.
class MeshLibrary {
public:
    MeshPtr Box() { return Get("Box"); }
    MeshPtr Plane() { return Get("Plane"); }
    MeshPtr Sphere() { return Get("Sphere"); }
    MeshPtr Cylinder() { return Get("Cylinder"); }
    MeshPtr Capsule() { return Get("Capsule"); }
    MeshPtr Cone() { return Get("Cone"); }

    // Registers (or replaces) a mesh under its own name and returns it.
    MeshPtr Register(MeshPtr mesh);
    // The mesh of that name (a default shape is built on first use), or null.
    MeshPtr Find(std::string_view name);
    // As Find; throws std::out_of_range naming it when there is none.
    MeshPtr Get(std::string_view name);

private:
    std::map<std::string, MeshPtr, std::less<>> m_meshes;
};

}  // namespace engine
