/*
 * Builds the child objects that templates are put together from: AddChild creates a named child in
 * the parent's scene, and AddPiece extends such a child with a scale, a rotation and a mesh
 * renderer.
 */
#include "content/StagePieces.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshLibrary.h"

namespace content {

engine::GameObject& AddChild(engine::GameObject& parent, std::string_view name,
                             const engine::Vec3& position) {
    // The parent is given at creation, so the local position set next is relative to it.
    engine::GameObject& child = parent.scene().CreateGameObject(std::string(name), &parent.transform());
    child.transform().SetLocalPosition(position);
    return child;
}

engine::MeshRenderer& AddPiece(engine::GameObject& parent, const PieceDesc& piece) {
    engine::GameObject& object = AddChild(parent, piece.name, piece.position);
    object.transform().SetLocalScale(piece.scale);
    object.transform().SetLocalEulerAngles(piece.euler);
    engine::Engine& engine = parent.engine();
    // Mesh and material are looked up by name, so the materials must be registered before a piece
    // is built.
    return object.AddComponent<engine::MeshRenderer>(
        engine.Get<engine::MeshLibrary>().Get(piece.mesh),
        engine.Get<engine::MaterialLibrary>().Get(piece.material));
}

}  // namespace content
