#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

// Physics layers of the stage. People meet neither each other nor the ground nor the stage's
// gimmicks (nothing about them needs those pairs), so a crowded stage costs the broadphase only
// the pairs that matter: people with the rope, the chain and the enemies (layer 0 and kEnemyLayer).
inline constexpr int kGroundLayer = 8;
inline constexpr int kGimmickLayer = 9;
inline constexpr int kEnemyLayer = 10;
inline constexpr int kPeopleLayer = 11;

// Person templates besides kPeopleTemplate, for layouts that vary the crowd's look.
inline constexpr char kPeopleBlueTemplate[] = "EscapePeopleBlue";
inline constexpr char kPeopleGreenTemplate[] = "EscapePeopleGreen";

// Sets the collision matrix of the layers above in the scene's physics world. Called by the
// person and stage templates while they build; idempotent.
void ApplyStageCollisionMatrix(engine::Scene& scene);

// Registers the materials and the templates of the things a stage places: the fleeing people, the
// enemy, the store gate, the goal, the rolling obstacle, the start gate and the cloud (names in
// StageLayout.h). At start-up, before any stage template is built.
void RegisterStagePartTemplates(engine::Engine& engine);

}  // namespace content
