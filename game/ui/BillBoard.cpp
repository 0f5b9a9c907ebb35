/*
 * Takes over the main camera's rotation instead of aiming at its position, so all billboards stay
 * parallel to one another wherever they stand.
 */
#include "game/ui/BillBoard.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace Zephra {

void BillBoard::Update() {
    engine::Camera* main = engine::Camera::Main(engine());
    if (!main) return;
    const engine::Quat halfTurn = engine::QuatFromEuler({0.0f, 180.0f, 0.0f});
    transform().SetRotation(main->transform().rotation() * halfTurn);
}

}  // namespace Zephra
