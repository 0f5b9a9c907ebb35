#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/MeshRenderer.h"

namespace content {

// A child object showing one procedural shape of the stage's look.
struct PieceDesc {
    std::string_view name;
    std::string_view mesh;      // a MeshLibrary shape: "Box", "Sphere", "Cylinder", "Capsule", "Cone"
    std::string_view material;  // a MaterialLibrary name
    engine::Vec3 position{0.0f};
    engine::Vec3 scale{1.0f};
    engine::Vec3 euler{0.0f};
};

// A new child of parent (inside a template build) holding a MeshRenderer of the piece.
engine::MeshRenderer& AddPiece(engine::GameObject& parent, const PieceDesc& piece);

// A new empty child of parent at a local position.
engine::GameObject& AddChild(engine::GameObject& parent, std::string_view name,
                             const engine::Vec3& position = engine::Vec3(0.0f));

}  // namespace content
