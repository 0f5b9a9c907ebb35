#pragma once

#include "engine/render/Renderer.h"

namespace engine {

// A rigid mesh drawn with the object's world matrix (see Renderer).
//
//   auto& meshes = engine.Get<MeshLibrary>();
//   auto& materials = engine.Get<MaterialLibrary>();
//   cloud.AddComponent<MeshRenderer>(meshes.Sphere(), materials.Get("CloudBlue"));
class MeshRenderer : public Renderer {
public:
    explicit MeshRenderer(MeshPtr mesh = nullptr, MaterialPtr material = nullptr);
    MeshRenderer(MeshPtr mesh, std::vector<MaterialPtr> materials);
};

}  // namespace engine
