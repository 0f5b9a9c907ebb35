#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

// Templates of the craft side (registered by RegisterCraftContent):
//   kObjectManagerTemplate      MainGameObjectManager on the root; children: the craft (a
//                               kPlayerTemplate), "StageParent", "CadaverParent", "CameraTarget".
//   kPlayerTemplate             the craft "Player": Rigidbody (kCraftMass, no gravity, rotation and
//                               height frozen until the shoot-down clears them), a solid box and a
//                               trigger box reaching further ahead ("Hit", so solid obstacles
//                               report as triggers before the hull meets them), the store animator with
//                               "pqx_mt_heli_add", MainGamePlayerBodyManager and MainGamePlayer; children
//                               "Bodies" (BodyLV1..3, one shown), "BreakSmoke", "ShootDownSmoke", "AvatarUI"
//                               above it holding the counter (kMainGame3DPlayerUI, GameUiContent.h,
//                               registered before), and "Rig": the rig manager
//                               and the rig simulation, "Rope" (kinematic trigger) and "Links"
//                               (kLinkCount links moved by RigLinkFollow).
//   kRigHelpPeopleTemplate      a hanging person: kinematic-to-be Rigidbody, trigger capsule,
//                               "Scale" animator with "pqx_mt_rcee0101_add00" over the "Model" with
//                               the body animator ("Fall") and renderer, "CutEffect".
//   kCharacterControllerTemplate  the steering area: a transparent full-screen image with
//                               MainGameCharacterController, to be placed under a screen canvas.
inline constexpr char kObjectManagerTemplate[] = "MainGameObjectManager";
inline constexpr char kPlayerTemplate[] = "MainGamePlayer";
inline constexpr char kRigHelpPeopleTemplate[] = "MainGameRigHelpPeople";
inline constexpr char kCharacterControllerTemplate[] = "MainGameCharacterController";

// Designer choices of the rig, named once.
inline constexpr int kLinkCount = 50;
inline constexpr float kScalingInterval = 0.05f;
// With the shoot-down's impulse (0, 10, -100) and torque impulse 3000 this knocks the craft back
// at a third of a unit per second and sets it tumbling at about one and a half turns per second,
// which the template's angular drag slows to a third within half a second.
inline constexpr float kCraftMass = 300.0f;

// Physics layers of the craft side, besides the stage's (StagePartTemplates.h). The craft meets
// the ground, the gimmicks and the enemies; the rope meets only fleeing people; the hanging people
// meet fleeing people, the gimmicks and the ground (where they fall when they die), never each
// other, the rope or the craft.
inline constexpr int kCraftLayer = 12;
inline constexpr int kRopeLayer = 13;
inline constexpr int kHangingLayer = 14;

// Sets the pairs of the layers above in the scene's physics world; idempotent. Called by the
// craft and hanging-person templates while they build.
void ApplyCraftCollisionMatrix(engine::Scene& scene);

// Registers the craft side's materials, meshes and templates. Called once by RegisterAll, after
// the stage content.
void RegisterCraftContent(engine::Engine& engine);

}  // namespace content
