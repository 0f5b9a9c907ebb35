/*
 * Registers the recipes that build people and enemies from colliders, movement, animation and
 * simple shapes. RegisterStagePartTemplates fills the material library, makes one animator
 * controller per kind and registers callbacks that hold it; a callback runs BuildPeople or
 * BuildEnemy on the root it is given. Both builders set the scene's collision matrix, dress the
 * root, add the visible children, and attach the game component last, because its settings point
 * at parts made before it. Gimmick templates are registered by a separate call at the end.
 */
#include "content/StagePartTemplates.h"

#include <memory>
#include <string>

#include "content/StageGimmickTemplates.h"
#include "content/StageLayout.h"
#include "content/StagePieces.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/rescue/MainGameEscapePeople.h"
#include "game/stage/MainGameEnemyBody.h"
#include "game/stage/MainGameStageGimmick_Enemy.h"

namespace content {
namespace {

using engine::Color;
using engine::Vec3;
using Controller = std::shared_ptr<const engine::AnimatorController>;

// The builders fetch these by name, so a name changed here must also change in BuildPeople,
// BuildEnemy and the shirt names given at registration.
void RegisterMaterials(engine::MaterialLibrary& materials) {
    materials.Add("PeopleShirtOrange", Color{0.96f, 0.55f, 0.16f, 1.0f});
    materials.Add("PeopleShirtBlue", Color{0.20f, 0.48f, 0.90f, 1.0f});
    materials.Add("PeopleShirtGreen", Color{0.30f, 0.72f, 0.36f, 1.0f});
    materials.Add("PeopleSkin", Color{0.98f, 0.80f, 0.64f, 1.0f});
    materials.Add("PeopleDead", Color{0.42f, 0.42f, 0.45f, 1.0f});
    materials.Add("EnemyBody", Color{0.36f, 0.16f, 0.46f, 1.0f});
    materials.Add("EnemyEye", Color{1.0f, 0.92f, 0.20f, 1.0f});
    materials.Add("EnemyHorn", Color{0.92f, 0.90f, 0.84f, 1.0f});
    RegisterGimmickMaterials(materials);
}

// States "Idle" (the default: waving for help), "Escape" and "Fall"; the trigger "Fall" takes any
// state to "Fall", which ends lying down.
Controller MakePeopleController() {
    // The trigger name comes from the game class, so graph and game code share one constant. No
    // transition leads to "Escape", so this graph does not enter it by itself, and none leads from
    // "Fall" to another state.
    auto controller = std::make_shared<engine::AnimatorController>("EscapePeople");
    controller->AddTrigger(Zephra::MainGameEscapePeople::kFallTrigger);
    engine::AnimatorLayer& base = controller->AddLayer("Base");
    base.AddState("Idle", 1.2f, true, engine::PoseMotion::Idle)
        .AddState("Escape", 0.5f, true, engine::PoseMotion::Run)
        .AddState("Fall", 0.8f, false, engine::PoseMotion::Fall);
    base.AddTransitionFromAnyState("Fall").IfTrigger(Zephra::MainGameEscapePeople::kFallTrigger);
    return controller;
}

// "Run" (the default) and "Attack", switched by the bool "Attack".
Controller MakeEnemyController() {
    auto controller = std::make_shared<engine::AnimatorController>("Enemy");
    controller->AddBool(Zephra::MainGameEnemyBody::kAttackParameter);
    engine::AnimatorLayer& base = controller->AddLayer("Base");
    base.AddState("Run", 0.6f, true, engine::PoseMotion::Run)
        .AddState("Attack", 0.5f, true, engine::PoseMotion::Attack);
    // The two conditions are opposites of one bool, so the state follows its value: true moves
    // "Run" to "Attack", which then holds until the bool is false again.
    base.AddTransition("Run", "Attack").IfBool(Zephra::MainGameEnemyBody::kAttackParameter, true);
    base.AddTransition("Attack", "Run").IfBool(Zephra::MainGameEnemyBody::kAttackParameter, false);
    return controller;
}

// Returns the component so that BuildPeople can hand its address to the game component. The sparks
// shrink from 0.22 to 0.05 while their colour goes from opaque yellow to fully transparent white,
// so they fade out.
engine::ParticleEffect& AddRescueEffect(engine::GameObject& root) {
    engine::ParticleEffect::Settings sparkle;
    sparkle.duration = 0.6f;
    sparkle.burstCount = 24;
    sparkle.lifetime = 0.6f;
    sparkle.startSpeed = 3.0f;
    sparkle.startSize = 0.22f;
    sparkle.endSize = 0.05f;
    sparkle.startColor = {1.0f, 0.92f, 0.35f, 1.0f};
    sparkle.endColor = {1.0f, 1.0f, 1.0f, 0.0f};
    sparkle.coneAngle = 70.0f;
    return AddChild(root, "RescueEffect", Vec3(0.0f, 1.0f, 0.0f))
        .AddComponent<engine::ParticleEffect>(sparkle);
}

// The shirt is a material name and the only difference between the three person templates. The
// root carries the collider and the rigidbody, while the figure's shapes hang under "Model", where
// the animator sits.
void BuildPeople(engine::GameObject& root, const Controller& controller, std::string_view shirt) {
    ApplyStageCollisionMatrix(root.scene());
    root.SetTag(std::string(Zephra::MainGameEscapePeople::kTag));
    root.SetLayer(kPeopleLayer);
    // Centre 0.8 and height 1.6 make the box run from 0.8 - 0.8 = 0 up to 1.6, so the root's
    // origin is at the feet. A new height needs a new centre.
    root.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{
        .center = Vec3(0.0f, 0.8f, 0.0f), .size = Vec3(0.7f, 1.6f, 0.7f), .isTrigger = true});
    // The velocity is set every step and its height never changes: no gravity, frozen height,
    // no turning by contacts.
    root.AddComponent<engine::Rigidbody>(engine::RigidbodyDesc{
        .mass = 1.0f,
        .useGravity = false,
        .constraints =
            engine::RigidbodyConstraints::FreezePositionY | engine::RigidbodyConstraints::FreezeRotation,
        .drag = 0.0f});

    engine::GameObject& model = AddChild(root, "Model");
    auto& animator = model.AddComponent<engine::Animator>(controller);
    engine::Engine& engine = root.engine();
    engine::GameObject& bodyObject = AddChild(model, "Body", Vec3(0.0f, 0.55f, 0.0f));
    bodyObject.transform().SetLocalScale(Vec3(0.45f, 0.55f, 0.45f));
    auto& body = bodyObject.AddComponent<engine::SkinnedMeshRenderer>(
        engine.Get<engine::MeshLibrary>().Capsule(), engine.Get<engine::MaterialLibrary>().Get(shirt));
    AddPiece(model, {"Head", "Sphere", "PeopleSkin", Vec3(0.0f, 1.32f, 0.0f), Vec3(0.42f)});

    // The component gets plain pointers to parts of this same person, so those parts have to exist
    // first. Only the body's renderer is handed over with the grey material, not the head's.
    Zephra::MainGameEscapePeople::Settings settings;
    settings.humanAnimator = &animator;
    settings.meshRenderer = &body;
    settings.deadMaterial = engine.Get<engine::MaterialLibrary>().Get("PeopleDead");
    settings.rescueEffect = &AddRescueEffect(root);
    root.AddComponent<Zephra::MainGameEscapePeople>(settings);
}

// Unlike a person, an enemy has no Rigidbody: the NavMeshAgent on the root moves it. At 9 against
// the craft's 6.6 it gains 2.4 units a second, so a gap of 12 closes in about 5 seconds.
void BuildEnemy(engine::GameObject& root, const Controller& controller) {
    ApplyStageCollisionMatrix(root.scene());
    root.SetTag(std::string(Zephra::MainGameStageGimmick_Enemy::kTag));
    root.SetLayer(kEnemyLayer);
    // Spans 0.7 - 0.7 = 0 to 1.4 in height, the same 1.4 the agent below is given, so change the
    // two together.
    root.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{
        .center = Vec3(0.0f, 0.7f, 0.0f), .size = Vec3(0.8f, 1.4f, 0.8f), .isTrigger = true});
    // Faster than the craft (6.6 units per second with the game's tuning): released by the start
    // gate, they close up behind it within a few seconds and stay in view, eating the people it
    // leaves behind.
    auto& agent = root.AddComponent<engine::NavMeshAgent>(engine::NavMeshAgentSettings{
        .speed = 9.0f, .acceleration = 40.0f, .angularSpeed = 720.0f, .radius = 0.35f, .height = 1.4f});
    agent.SetEnabled(false);  // the stage runtime enables it once the navigation data is added

    engine::GameObject& bodyObject = AddChild(root, "Body");
    bodyObject.AddComponent<engine::Animator>(controller);
    auto& body = bodyObject.AddComponent<Zephra::MainGameEnemyBody>();
    engine::Engine& engine = root.engine();
    engine::GameObject& meshObject = AddChild(bodyObject, "Mesh", Vec3(0.0f, 0.6f, 0.0f));
    meshObject.transform().SetLocalScale(Vec3(0.62f, 0.6f, 0.62f));
    meshObject.AddComponent<engine::SkinnedMeshRenderer>(
        engine.Get<engine::MeshLibrary>().Capsule(), engine.Get<engine::MaterialLibrary>().Get("EnemyBody"));
    AddPiece(bodyObject, {"Eyes", "Box", "EnemyEye", Vec3(0.0f, 0.95f, 0.29f), Vec3(0.36f, 0.08f, 0.05f)});
    // The horns mirror each other: x (0.18) and the tilt about z (20 degrees) both change sign, so
    // a change to one needs its opposite on the other.
    AddPiece(bodyObject, {"HornLeft", "Cone", "EnemyHorn", Vec3(-0.18f, 1.28f, 0.0f),
                          Vec3(0.12f, 0.28f, 0.12f), Vec3(0.0f, 0.0f, 20.0f)});
    AddPiece(bodyObject, {"HornRight", "Cone", "EnemyHorn", Vec3(0.18f, 1.28f, 0.0f),
                          Vec3(0.12f, 0.28f, 0.12f), Vec3(0.0f, 0.0f, -20.0f)});
    root.AddComponent<Zephra::MainGameStageGimmick_Enemy>(
        Zephra::MainGameStageGimmick_Enemy::Settings{&body});
}

}  // namespace

// Switches pairs off, with the same values on each call, so repeating it for every person and
// enemy built does no harm. It needs a scene, which registration is not given, so the builders
// call it. Pairs not named here, such as people with enemies, keep the setting they have.
void ApplyStageCollisionMatrix(engine::Scene& scene) {
    engine::PhysicsWorld& world = scene.System<engine::PhysicsWorld>();
    world.SetLayerCollision(kPeopleLayer, kPeopleLayer, false);
    world.SetLayerCollision(kPeopleLayer, kGroundLayer, false);
    world.SetLayerCollision(kPeopleLayer, kGimmickLayer, false);
    // Enemies and gimmicks have no bodies: their pairs with the ground would be static ones anyway.
    world.SetLayerCollision(kEnemyLayer, kGroundLayer, false);
    world.SetLayerCollision(kEnemyLayer, kGimmickLayer, false);
    world.SetLayerCollision(kEnemyLayer, kEnemyLayer, false);
    world.SetLayerCollision(kGimmickLayer, kGroundLayer, false);
}

void RegisterStagePartTemplates(engine::Engine& engine) {
    RegisterMaterials(engine.Get<engine::MaterialLibrary>());
    // One controller serves all three shirt colours. Each callback captures its own shared
    // pointer, which keeps the controller alive after this function returns, and it is const, so
    // one person cannot change the graph for the others through it.
    const Controller people = MakePeopleController();
    engine.templates().Register(kPeopleTemplate, [people](engine::GameObject& root) {
        BuildPeople(root, people, "PeopleShirtOrange");
    });
    engine.templates().Register(kPeopleBlueTemplate, [people](engine::GameObject& root) {
        BuildPeople(root, people, "PeopleShirtBlue");
    });
    engine.templates().Register(kPeopleGreenTemplate, [people](engine::GameObject& root) {
        BuildPeople(root, people, "PeopleShirtGreen");
    });
    const Controller enemy = MakeEnemyController();
    engine.templates().Register(kEnemyTemplate,
                                [enemy](engine::GameObject& root) { BuildEnemy(root, enemy); });
    RegisterStageGimmickTemplates(engine);
}

}  // namespace content
