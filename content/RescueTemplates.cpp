#include "content/RescueTemplates.h"

#include <fmt/format.h>

#include <memory>
#include <string>

#include "content/CraftContent.h"
#include "content/StagePieces.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/rescue/MainGameRescueManager_Rig.h"
#include "game/rescue/MainGameRescueRope.h"
#include "game/rescue/MainGameRigHelpPeople.h"
#include "game/rescue/MainGameRigSimulation.h"
#include "game/rescue/RigLinkFollow.h"

namespace content {
namespace {

using engine::Color;
using engine::Vec3;
using Controller = std::shared_ptr<const engine::AnimatorController>;

constexpr char kShirtMaterial[] = "HangingShirt";
constexpr char kDeadMaterial[] = "HangingDead";
constexpr float kLinkSwingFrequency = 2.2f;  // hertz

// "Hang" (the default) and "Fall", which the trigger "Fall" takes from any state.
Controller MakeBodyController() {
    auto controller = std::make_shared<engine::AnimatorController>("RigHelpPeople");
    controller->AddTrigger(Zephra::MainGameRigHelpPeople::kFallTrigger);
    engine::AnimatorLayer& base = controller->AddLayer("Base");
    base.AddState("Hang", 0.9f, true, engine::PoseMotion::Idle)
        .AddState("Fall", 0.8f, false, engine::PoseMotion::Fall);
    base.AddTransitionFromAnyState("Fall").IfTrigger(Zephra::MainGameRigHelpPeople::kFallTrigger);
    return controller;
}

// "Idle" and the scale pulse, which returns to "Idle" when it ends.
Controller MakeScaleController() {
    auto controller = std::make_shared<engine::AnimatorController>("RigHelpPeopleScale");
    engine::AnimatorLayer& scale = controller->AddLayer("Scale");
    const std::string pulse(Zephra::MainGameRigHelpPeople::kScaleAnimation);
    scale.AddState("Idle", 1.0f, true, engine::PoseMotion::Idle)
        .AddState(pulse, 0.25f, false, engine::PoseMotion::Pulse);
    scale.AddTransition(pulse, "Idle").WithExitTime(1.0f);
    return controller;
}

engine::ParticleEffect& AddCutEffect(engine::GameObject& root) {
    engine::ParticleEffect::Settings burst;
    burst.duration = 0.5f;
    burst.burstCount = 26;
    burst.lifetime = 0.5f;
    burst.startSpeed = 3.5f;
    burst.startSize = 0.16f;
    burst.endSize = 0.04f;
    burst.startColor = {1.0f, 0.95f, 0.6f, 1.0f};
    burst.endColor = {1.0f, 0.3f, 0.1f, 0.0f};
    return AddChild(root, "CutEffect").AddComponent<engine::ParticleEffect>(burst);
}

void BuildHangingPeople(engine::GameObject& root, const Controller& body, const Controller& scale) {
    ApplyCraftCollisionMatrix(root.scene());
    root.SetLayer(kHangingLayer);
    // Dynamic with gravity in the template: Rescue makes it kinematic, a death lets it fall.
    root.AddComponent<engine::Rigidbody>(
        engine::RigidbodyDesc{.mass = 1.0f, .useGravity = true, .drag = 0.1f});
    root.AddComponent<engine::CapsuleCollider>(engine::CapsuleColliderDesc{
        .center = Vec3(0.0f, -0.05f, 0.0f), .radius = 0.2f, .height = 0.5f, .isTrigger = true});
    engine::Engine& engine = root.engine();
    engine::GameObject& scaleObject = AddChild(root, "Scale");
    auto& scaleAnimator = scaleObject.AddComponent<engine::Animator>(scale);
    // A figure 0.6 tall hanging from the link by its hands: the renderer draws a person in the
    // mesh's bounds, so the capsule only gives the size.
    engine::GameObject& model = AddChild(scaleObject, "Model", Vec3(0.0f, -0.05f, 0.0f));
    model.transform().SetLocalScale(Vec3(0.25f, 0.3f, 0.25f));
    auto& bodyAnimator = model.AddComponent<engine::Animator>(body);
    auto& renderer = model.AddComponent<engine::SkinnedMeshRenderer>(
        engine.Get<engine::MeshLibrary>().Capsule(),
        engine.Get<engine::MaterialLibrary>().Get(kShirtMaterial));
    renderer.SetAnimator(&bodyAnimator);

    Zephra::MainGameRigHelpPeople::Settings settings;
    settings.humanAnimation = &bodyAnimator;
    settings.humanScaleAnimation = &scaleAnimator;
    settings.cutEffect = &AddCutEffect(root);
    settings.meshRenderer = &renderer;
    settings.deadMaterial = engine.Get<engine::MaterialLibrary>().Get(kDeadMaterial);
    root.AddComponent<Zephra::MainGameRigHelpPeople>(settings);
}

engine::Ref<Zephra::MainGameRescueRope> BuildRope(engine::GameObject& rig) {
    engine::GameObject& rope = AddChild(rig, "Rope");
    rope.SetLayer(kRopeLayer);
    rope.AddComponent<engine::Rigidbody>(engine::RigidbodyDesc{.useGravity = false, .isKinematic = true});
    // From the craft down to just below the first link: the rope catches while nobody hangs.
    rope.AddComponent<engine::CapsuleCollider>(engine::CapsuleColliderDesc{
        .center = Vec3(0.0f, -0.75f, 0.0f), .radius = 0.3f, .height = 1.5f, .isTrigger = true});
    AddPiece(rope, {"Cord", "Cylinder", "RopeCord", Vec3(0.0f, -0.65f, 0.0f), Vec3(0.05f, 1.3f, 0.05f)});
    return &rope.AddComponent<Zephra::MainGameRescueRope>();
}

engine::Transform& BuildLinks(engine::GameObject& rig) {
    engine::GameObject& links = AddChild(rig, "Links");
    for (int i = 0; i < kLinkCount; ++i) {
        AddPiece(links, {fmt::format("Link{:02}", i), "Sphere", "RigLink", Vec3(0.0f), Vec3(0.12f)});
    }
    // The chain hangs from the rig's origin, the craft's centre.
    // A softer spring than the default: the chain trails visibly behind a turn and swings past.
    links.AddComponent<Zephra::RigLinkFollow>(
        Zephra::RigLinkFollow::Settings{.anchor = &rig.transform(), .frequency = kLinkSwingFrequency});
    return links.transform();
}

}  // namespace

engine::Ref<Zephra::MainGameRescueManager_Rig> BuildRig(engine::GameObject& craft) {
    engine::GameObject& rig = AddChild(craft, "Rig");
    Zephra::MainGameRescueManager_Rig::Settings settings;
    settings.helpPoeplePrefab = craft.engine().templates().Get(kRigHelpPeopleTemplate);
    settings.rescureRope = BuildRope(rig);
    settings.scalingInterval = kScalingInterval;
    engine::Transform& links = BuildLinks(rig);
    auto& manager = rig.AddComponent<Zephra::MainGameRescueManager_Rig>(settings);
    rig.AddComponent<Zephra::MainGameRigSimulation>(Zephra::MainGameRigSimulation::Settings{&links});
    return &manager;
}

void RegisterRescueTemplates(engine::Engine& engine) {
    auto& materials = engine.Get<engine::MaterialLibrary>();
    // A rescue vest unlike the three shirts on the ground: the chain reads as people already saved.
    materials.Add(kShirtMaterial, Color{1.0f, 0.88f, 0.18f, 1.0f});
    materials.Add(kDeadMaterial, Color{0.42f, 0.42f, 0.45f, 1.0f});
    materials.Add("RopeCord", Color{0.93f, 0.86f, 0.62f, 1.0f});
    materials.Add("RigLink", Color{0.9f, 0.9f, 0.9f, 1.0f});
    const Controller body = MakeBodyController();
    const Controller scale = MakeScaleController();
    engine.templates().Register(kRigHelpPeopleTemplate, [body, scale](engine::GameObject& root) {
        BuildHangingPeople(root, body, scale);
    });
}

}  // namespace content
