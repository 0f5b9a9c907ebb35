/*
 * Passes meshes and materials on to Renderer; a null single material becomes an empty list, not
 * one holding null.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material)
    : Renderer(std::move(mesh),
               material ? std::vector<MaterialPtr>{std::move(material)} : std::vector<MaterialPtr>{}) {}

MeshRenderer::MeshRenderer(MeshPtr mesh, std::vector<MaterialPtr> materials)
    : Renderer(std::move(mesh), std::move(materials)) {}

}  // namespace engine
