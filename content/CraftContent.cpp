/*
 * Registers the craft side's templates and sets which of its physics layers ignore each other. The
 * object manager's builder instantiates the craft from its own template, adds empty parents beside
 * it and passes them all to the manager component; the character controller's builder makes a
 * screen-wide press area.
 */
#include "content/CraftContent.h"

#include "content/CraftTemplates.h"
#include "content/RescueTemplates.h"
#include "content/StagePartTemplates.h"
#include "content/StagePieces.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/craft/MainGameCharacterController.h"
#include "game/craft/MainGamePlayer.h"
#include "game/flow/MainGameObjectManager.h"

namespace content {
namespace {

void BuildObjectManager(engine::GameObject& root) {
    Zephra::MainGameObjectManager::Settings settings;
    // Instantiated by name while this template is being built, so kPlayerTemplate must be
    // registered before the first object manager is created.
    engine::GameObject& craft = root.scene().Instantiate(kPlayerTemplate, &root.transform());
    settings.player = craft.GetComponent<Zephra::MainGamePlayer>();
    settings.stageParent = &AddChild(root, "StageParent").transform();
    settings.cadaverParent = &AddChild(root, "CadaverParent").transform();
    settings.cameraTransform = &AddChild(root, "CameraTarget").transform();
    root.AddComponent<Zephra::MainGameObjectManager>(settings);
}

// The whole screen, invisible, catching every press that nothing in front of it takes.
void BuildCharacterController(engine::GameObject& root) {
    engine::EnsureRectTransform(root).Stretch();
    root.AddComponent<engine::Image>().SetColor(engine::Color{0.0f, 0.0f, 0.0f, 0.0f});
    root.AddComponent<Zephra::MainGameCharacterController>();
}

}  // namespace

// Lists only the pairs that must not collide; a pair left out, such as craft and ground, keeps the
// world's current setting. Each call writes the same fixed values, so repeating it for every craft
// or hanging person changes nothing.
void ApplyCraftCollisionMatrix(engine::Scene& scene) {
    engine::PhysicsWorld& world = scene.System<engine::PhysicsWorld>();
    world.SetLayerCollision(kCraftLayer, kCraftLayer, false);
    world.SetLayerCollision(kCraftLayer, kPeopleLayer, false);
    world.SetLayerCollision(kCraftLayer, kRopeLayer, false);
    world.SetLayerCollision(kCraftLayer, kHangingLayer, false);
    world.SetLayerCollision(kRopeLayer, kRopeLayer, false);
    // The rope is switched off against everything here except the people layer, so it passes
    // through scenery and enemies.
    world.SetLayerCollision(kRopeLayer, kGroundLayer, false);
    world.SetLayerCollision(kRopeLayer, kGimmickLayer, false);
    world.SetLayerCollision(kRopeLayer, kEnemyLayer, false);
    world.SetLayerCollision(kRopeLayer, kHangingLayer, false);
    world.SetLayerCollision(kHangingLayer, kHangingLayer, false);
    world.SetLayerCollision(kHangingLayer, kEnemyLayer, false);
}

void RegisterCraftContent(engine::Engine& engine) {
    RegisterRescueTemplates(engine);
    RegisterCraftTemplates(engine);
    engine.templates().Register(kObjectManagerTemplate, BuildObjectManager);
    engine.templates().Register(kCharacterControllerTemplate, BuildCharacterController);
}

}  // namespace content
