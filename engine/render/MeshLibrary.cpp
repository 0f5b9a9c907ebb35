/*
 * Keeps one shared mesh per name: Find looks in the map first and builds a default shape only when
 * the name is absent, so a mesh registered as "Box" beforehand wins over the built-in one. Get
 * relies on Find and turns its null into an exception.
 */
#include "engine/render/MeshLibrary.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/render/ProceduralMesh.h"

namespace engine {
namespace {

MeshPtr BuildDefaultShape(std::string_view name) {
    if (name == "Box") return std::make_shared<const Mesh>(MakeBox());
    if (name == "Plane") return std::make_shared<const Mesh>(MakePlane());
    if (name == "Sphere") return std::make_shared<const Mesh>(MakeSphere());
    if (name == "Cylinder") return std::make_shared<const Mesh>(MakeCylinder());
    if (name == "Capsule") return std::make_shared<const Mesh>(MakeCapsule());
    if (name == "Cone") return std::make_shared<const Mesh>(MakeCone());
    return nullptr;
}

}  // namespace

MeshPtr MeshLibrary::Register(MeshPtr mesh) {
    if (!mesh) throw std::invalid_argument("MeshLibrary: cannot register a null mesh");
    // Replacing swaps only the map's pointer; holders of the old mesh keep it alive.
    m_meshes[mesh->name()] = mesh;
    return mesh;
}

MeshPtr MeshLibrary::Find(std::string_view name) {
    auto found = m_meshes.find(name);
    if (found != m_meshes.end()) return found->second;
    MeshPtr shape = BuildDefaultShape(name);
    // Unknown names are not stored, so a later Register under that name still works.
    if (shape) m_meshes.emplace(std::string(name), shape);
    return shape;
}

MeshPtr MeshLibrary::Get(std::string_view name) {
    MeshPtr found = Find(name);
    if (!found) throw std::out_of_range(fmt::format("no mesh named \"{}\" is registered", name));
    return found;
}

}  // namespace engine
