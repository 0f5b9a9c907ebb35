#include "content/CraftTemplates.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/CraftContent.h"
#include "content/GameUiContent.h"
#include "content/RescueTemplates.h"
#include "content/StagePieces.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MaterialLibrary.h"
#include "game/craft/MainGamePlayer.h"
#include "game/craft/MainGamePlayerBody.h"
#include "game/craft/MainGamePlayerBodyManager.h"

namespace content {
namespace {

using engine::Color;
using engine::Vec3;
using Zephra::MainGamePlayerBody;
using Controller = std::shared_ptr<const engine::AnimatorController>;

// The solid hull, for the crash on the ground, and the trigger that meets the stage's things. The
// trigger reaches 0.5 further ahead than the hull, so an obstacle shoots the craft down before the
// tumbling hull can strike it and bounce the craft back; behind, both stay clear of the enemies
// running kBehindCraft back, so an enemy first touches a falling craft, never a flying one.
constexpr Vec3 kHullSize{2.2f, 1.0f, 2.6f};
constexpr Vec3 kHitSize{2.4f, 1.2f, 3.2f};
constexpr Vec3 kHitCentre{0.0f, 0.0f, 0.2f};
constexpr float kMainRotorTurn = 0.3f;  // seconds per turn
constexpr float kTailRotorTurn = 0.2f;

// One look of a body level: its scale and colour, and where its main rotors sit.
struct BodyLook {
    const char* name;
    const char* material;
    float scale;
    std::vector<Vec3> mainRotors;
    float bladeLength = 2.6f;  // tip to tip, before the scale
};

// "Fly" (the default) and the store bounce, which returns to "Fly" when it ends.
Controller MakeStoreController() {
    auto controller = std::make_shared<engine::AnimatorController>("Player");
    engine::AnimatorLayer& base = controller->AddLayer("Base");
    const std::string store(Zephra::MainGamePlayerBodyManager::kStoreAnimation);
    base.AddState("Fly", 1.0f, true).AddState(store, 0.35f, false, engine::PoseMotion::Pulse);
    base.AddTransition(store, "Fly").WithExitTime(1.0f);
    return controller;
}

MainGamePlayerBody::RotationInfo AddMainRotor(engine::GameObject& body, const Vec3& position, float blade) {
    engine::GameObject& rotor = AddChild(body, "MainRotor", position);
    AddPiece(rotor, {"Hub", "Cylinder", "CraftDark", Vec3(0.0f), Vec3(0.16f, 0.12f, 0.16f)});
    AddPiece(rotor, {"BladeA", "Box", "CraftDark", Vec3(0.0f), Vec3(blade, 0.03f, 0.16f)});
    AddPiece(rotor, {"BladeB", "Box", "CraftDark", Vec3(0.0f), Vec3(0.16f, 0.03f, blade)});
    return {&rotor.transform(), Vec3(0.0f, 360.0f, 0.0f), kMainRotorTurn};
}

MainGamePlayerBody::RotationInfo AddTailRotor(engine::GameObject& body) {
    engine::GameObject& rotor = AddChild(body, "TailRotor", Vec3(0.14f, 0.2f, -1.85f));
    AddPiece(rotor, {"Blade", "Box", "CraftDark", Vec3(0.0f), Vec3(0.03f, 0.7f, 0.1f)});
    return {&rotor.transform(), Vec3(360.0f, 0.0f, 0.0f), kTailRotorTurn};
}

engine::Ref<MainGamePlayerBody> BuildBody(engine::GameObject& bodies, const BodyLook& look, bool shown) {
    engine::GameObject& body = AddChild(bodies, look.name);
    body.transform().SetLocalScale(Vec3(look.scale));
    body.transform().SetLocalEulerAngles(Vec3(MainGamePlayerBody::kPitch, 0.0f, 0.0f));
    AddPiece(body, {"Cabin", "Sphere", look.material, Vec3(0.0f, 0.0f, 0.1f), Vec3(1.2f, 0.9f, 1.6f)});
    AddPiece(body, {"Window", "Sphere", "CraftGlass", Vec3(0.0f, 0.14f, 0.52f), Vec3(0.8f, 0.5f, 0.7f)});
    AddPiece(body, {"Tail", "Box", look.material, Vec3(0.0f, 0.12f, -1.2f), Vec3(0.22f, 0.22f, 1.4f)});
    AddPiece(body, {"Fin", "Box", "CraftWhite", Vec3(0.0f, 0.38f, -1.85f), Vec3(0.08f, 0.5f, 0.3f)});
    AddPiece(body, {"SkidLeft", "Box", "CraftDark", Vec3(-0.45f, -0.55f, 0.0f), Vec3(0.08f, 0.06f, 1.4f)});
    AddPiece(body, {"SkidRight", "Box", "CraftDark", Vec3(0.45f, -0.55f, 0.0f), Vec3(0.08f, 0.06f, 1.4f)});
    MainGamePlayerBody::Settings settings;
    for (const Vec3& position : look.mainRotors) {
        AddPiece(body, {"Mast", "Cylinder", "CraftDark", position - Vec3(0.0f, 0.12f, 0.0f),
                        Vec3(0.1f, 0.24f, 0.1f)});
        settings.rollObjects.push_back(AddMainRotor(body, position, look.bladeLength));
    }
    settings.rollObjects.push_back(AddTailRotor(body));
    auto& component = body.AddComponent<MainGamePlayerBody>(std::move(settings));
    body.SetActive(shown);
    return &component;
}

// Told apart at a glance: bigger at every level, another colour (red, blue, gold) and more rotors
// (one, tandem two, then four smaller ones: the four-rotor craft must still fit the picture at the
// course's edge).
std::array<engine::Ref<MainGamePlayerBody>, 3> BuildBodies(engine::GameObject& craft) {
    engine::GameObject& bodies = AddChild(craft, "Bodies");
    const std::array<BodyLook, 3> looks{{
        {"BodyLV1", "CraftRed", 1.0f, {Vec3(0.0f, 0.62f, 0.0f)}},
        {"BodyLV2", "CraftBlue", 1.2f, {Vec3(0.0f, 0.62f, 0.55f), Vec3(0.0f, 0.72f, -0.75f)}},
        {"BodyLV3",
         "CraftGold",
         1.4f,
         {Vec3(-0.7f, 0.62f, 0.5f), Vec3(0.7f, 0.62f, 0.5f), Vec3(-0.7f, 0.62f, -0.7f),
          Vec3(0.7f, 0.62f, -0.7f)},
         1.8f},
    }};
    std::array<engine::Ref<MainGamePlayerBody>, 3> built;
    for (size_t i = 0; i < looks.size(); ++i) built[i] = BuildBody(bodies, looks[i], i == 0);
    return built;
}

engine::Ref<engine::ParticleEffect> AddSmoke(engine::GameObject& craft, const char* name, bool stream) {
    engine::ParticleEffect::Settings smoke;
    smoke.loop = stream;
    smoke.duration = stream ? 1.0f : 0.8f;
    smoke.burstCount = stream ? 10 : 40;
    smoke.rate = stream ? 24.0f : 0.0f;
    smoke.lifetime = stream ? 1.6f : 0.8f;
    smoke.startSpeed = stream ? 1.2f : 3.0f;
    smoke.startSize = stream ? 0.45f : 0.3f;
    smoke.endSize = stream ? 1.1f : 0.6f;
    smoke.startColor = stream ? Color{0.2f, 0.2f, 0.22f, 0.9f} : Color{0.6f, 0.6f, 0.62f, 0.9f};
    smoke.endColor = {0.35f, 0.35f, 0.38f, 0.0f};
    smoke.gravity = stream ? -1.5f : 0.0f;  // a crash's smoke rises
    smoke.coneAngle = stream ? 25.0f : 180.0f;
    return &AddChild(craft, name, Vec3(0.0f, 0.3f, 0.0f)).AddComponent<engine::ParticleEffect>(smoke);
}

// The counter's slot above the craft, holding the rescued-people counter; the craft hides the
// slot when it is shot down or fails.
engine::Ref<engine::GameObject> AddAvatarSlot(engine::GameObject& craft) {
    // Just above the rotors of the biggest body.
    engine::GameObject& slot = AddChild(craft, "AvatarUI", Vec3(0.0f, 1.35f, 0.0f));
    craft.scene().Instantiate(kMainGame3DPlayerUI, &slot.transform());
    return &slot;
}

void BuildPlayer(engine::GameObject& root, const Controller& store) {
    ApplyCraftCollisionMatrix(root.scene());
    root.SetLayer(kCraftLayer);
    // Stage camera switches fire for the object carrying this tag.
    root.SetTag("Player");
    Zephra::MainGamePlayer::Settings settings;
    settings.breakSmoke = AddSmoke(root, "BreakSmoke", false);
    settings.shootDownSmoke = AddSmoke(root, "ShootDownSmoke", true);
    settings.drawAvatarUI = AddAvatarSlot(root);
    // Before the craft's own components: the links move before the craft places its people.
    settings.rescueManager_Rig = BuildRig(root);
    Zephra::MainGamePlayerBodyManager::Settings bodies;
    bodies.playerBodys = BuildBodies(root);

    root.AddComponent<engine::Rigidbody>(engine::RigidbodyDesc{
        .mass = kCraftMass,
        .useGravity = false,
        .constraints =
            engine::RigidbodyConstraints::FreezeRotation | engine::RigidbodyConstraints::FreezePositionY,
        .angularDrag = 0.9f});
    root.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = kHullSize});
    AddChild(root, "Hit")
        .AddComponent<engine::BoxCollider>(
            engine::BoxColliderDesc{.center = kHitCentre, .size = kHitSize, .isTrigger = true});
    root.AddComponent<engine::Animator>(store);
    settings.playerBodyManager = &root.AddComponent<Zephra::MainGamePlayerBodyManager>(bodies);
    root.AddComponent<Zephra::MainGamePlayer>(settings);
}

}  // namespace

void RegisterCraftTemplates(engine::Engine& engine) {
    auto& materials = engine.Get<engine::MaterialLibrary>();
    materials.Add("CraftRed", Color{0.90f, 0.22f, 0.20f, 1.0f});
    materials.Add("CraftBlue", Color{0.16f, 0.46f, 0.92f, 1.0f});
    materials.Add("CraftGold", Color{0.98f, 0.80f, 0.22f, 1.0f});
    materials.Add("CraftWhite", Color{0.97f, 0.97f, 0.97f, 1.0f});
    materials.Add("CraftGlass", Color{0.55f, 0.82f, 0.98f, 1.0f});
    materials.Add("CraftDark", Color{0.20f, 0.21f, 0.24f, 1.0f});
    const Controller store = MakeStoreController();
    engine.templates().Register(kPlayerTemplate,
                                [store](engine::GameObject& root) { BuildPlayer(root, store); });
}

}  // namespace content
