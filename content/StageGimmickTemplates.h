#pragma once

namespace engine {
class Engine;
class MaterialLibrary;
}  // namespace engine

namespace content {

// The materials of the gates, goal, obstacle, start gate, ground and clouds ("CloudBlue" and
// "CloudRed" are the two background looks' cloud materials).
void RegisterGimmickMaterials(engine::MaterialLibrary& materials);

// Registers the templates "GimmickGate", "GimmickGoal", "GimmickObstacle", "GimmickStartGate" and
// "StageCloud". Part of RegisterStagePartTemplates.
void RegisterStageGimmickTemplates(engine::Engine& engine);

}  // namespace content
