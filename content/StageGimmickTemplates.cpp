#include "content/StageGimmickTemplates.h"

#include <string>

#include "content/StageLayout.h"
#include "content/StagePartTemplates.h"
#include "content/StagePieces.h"
#include "engine/animation/ParticleEffect.h"
#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MaterialLibrary.h"
#include "game/craft/MainGamePlayer.h"
#include "game/stage/MainGameStageGimmick_Gate.h"
#include "game/stage/MainGameStageGimmick_Goal.h"
#include "game/stage/MainGameStageGimmick_Obstacle.h"
#include "game/stage/MainGameStageInfo.h"

namespace content {
namespace {

using engine::Color;
using engine::Vec3;

// The stage's width: gates, the goal and the start gate span it.
constexpr float kCourseWidth = 8.0f;
// Gate and goal triggers reach far above their posts: the craft climbs half a unit per person
// hanging, so with a long chain it flies well over the visible frame and must still pass through,
// up to the height of a chain of every person a layout may hold (and a little more).
constexpr float kPassTriggerHeight =
    Zephra::MainGamePlayer::kBaseHeight +
    Zephra::MainGamePlayer::kHeightPerPerson * static_cast<float>(StageLimits::kMaxPeople) + 10.0f;

void AddTrigger(engine::GameObject& root, const Vec3& center, const Vec3& size) {
    root.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDesc{.center = center, .size = size, .isTrigger = true});
}

void BuildGate(engine::GameObject& root) {
    root.SetTag(std::string(Zephra::MainGameStageGimmick_Gate::kTag));
    root.SetLayer(kGimmickLayer);
    AddTrigger(root, Vec3(0.0f, 0.5f * kPassTriggerHeight, 0.0f),
               Vec3(kCourseWidth, kPassTriggerHeight, 0.6f));
    // The frame stands as high as a craft with a dozen people hanging flies, so such a craft is seen
    // to pass through it; higher ones pass over the beam, still inside the trigger.
    constexpr float kFrameHeight = 9.0f;
    engine::GameObject& gate = AddChild(root, "GateObject");
    const float postX = 0.5f * kCourseWidth - 0.2f;
    const Vec3 postSize(0.4f, kFrameHeight, 0.4f);
    AddPiece(gate, {"PostLeft", "Cylinder", "GatePost", Vec3(-postX, 0.5f * kFrameHeight, 0.0f), postSize});
    AddPiece(gate, {"PostRight", "Cylinder", "GatePost", Vec3(postX, 0.5f * kFrameHeight, 0.0f), postSize});
    AddPiece(gate, {"Beam", "Box", "GatePost", Vec3(0.0f, kFrameHeight + 0.1f, 0.0f),
                    Vec3(kCourseWidth, 0.5f, 0.5f)});
    AddPiece(gate, {"Field", "Box", "GateField", Vec3(0.0f, 0.5f * kFrameHeight, 0.0f),
                    Vec3(kCourseWidth - 0.8f, kFrameHeight, 0.05f)});
    root.AddComponent<Zephra::MainGameStageGimmick_Gate>(Zephra::MainGameStageGimmick_Gate::Settings{&gate});
}

engine::ParticleEffect& AddClearEffect(engine::GameObject& root) {
    engine::ParticleEffect::Settings confetti;
    confetti.loop = true;
    confetti.duration = 1.0f;
    confetti.burstCount = 60;
    confetti.rate = 60.0f;
    confetti.lifetime = 2.0f;
    confetti.startSpeed = 6.0f;
    confetti.startSize = 0.3f;
    confetti.endSize = 0.2f;
    confetti.startColor = {1.0f, 0.84f, 0.20f, 1.0f};
    confetti.endColor = {1.0f, 0.35f, 0.55f, 0.0f};
    confetti.gravity = 4.0f;
    confetti.coneAngle = 50.0f;
    confetti.radius = 0.5f * kCourseWidth;
    return AddChild(root, "ClearEffect", Vec3(0.0f, 6.5f, 0.0f))
        .AddComponent<engine::ParticleEffect>(confetti);
}

void BuildGoal(engine::GameObject& root) {
    root.SetTag(std::string(Zephra::MainGameStageGimmick_Goal::kTag));
    root.SetLayer(kGimmickLayer);
    AddTrigger(root, Vec3(0.0f, 0.5f * kPassTriggerHeight, 0.0f),
               Vec3(kCourseWidth, kPassTriggerHeight, 1.0f));
    const float postX = 0.5f * kCourseWidth - 0.25f;
    AddPiece(root, {"PostLeft", "Box", "GoalPost", Vec3(-postX, 3.5f, 0.0f), Vec3(0.5f, 7.0f, 0.5f)});
    AddPiece(root, {"PostRight", "Box", "GoalPost", Vec3(postX, 3.5f, 0.0f), Vec3(0.5f, 7.0f, 0.5f)});
    AddPiece(root, {"Banner", "Box", "GoalBanner", Vec3(0.0f, 6.6f, 0.0f), Vec3(kCourseWidth, 1.2f, 0.3f)});
    AddPiece(root, {"Line", "Box", "GoalLine", Vec3(0.0f, 0.02f, 0.0f), Vec3(kCourseWidth, 0.04f, 1.0f)});
    engine::ParticleEffect& clear = AddClearEffect(root);
    root.AddComponent<Zephra::MainGameStageGimmick_Goal>(Zephra::MainGameStageGimmick_Goal::Settings{&clear});
}

// A striped drum between two posts, spinning about x; the solid box sits on the root, not on the
// drum, so erasing it silences the whole obstacle.
void BuildObstacle(engine::GameObject& root) {
    root.SetTag(std::string(Zephra::MainGameStageGimmick_Obstacle::kTag));
    root.SetLayer(kGimmickLayer);
    constexpr float kAxleHeight = 1.4f;
    root.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDesc{.center = Vec3(0.0f, kAxleHeight, 0.0f), .size = Vec3(3.0f, 2.8f, 2.8f)});
    // Enemies run around it rather than through it.
    root.AddComponent<engine::NavMeshObstacle>(
        engine::NavMeshObstacleSettings{Vec3(0.0f, kAxleHeight, 0.0f), Vec3(3.6f, 2.8f, 2.8f)});
    AddPiece(root, {"PostLeft", "Box", "ObstacleFrame", Vec3(-1.7f, 1.5f, 0.0f), Vec3(0.3f, 3.0f, 0.3f)});
    AddPiece(root, {"PostRight", "Box", "ObstacleFrame", Vec3(1.7f, 1.5f, 0.0f), Vec3(0.3f, 3.0f, 0.3f)});
    engine::GameObject& roll = AddChild(root, "Roll", Vec3(0.0f, kAxleHeight, 0.0f));
    AddPiece(roll, {"Drum", "Cylinder", "ObstacleDrum", Vec3(0.0f), Vec3(2.4f, 3.0f, 2.4f),
                    Vec3(0.0f, 0.0f, 90.0f)});
    AddPiece(roll, {"BladeA", "Box", "ObstacleBlade", Vec3(0.0f), Vec3(3.1f, 0.3f, 2.8f)});
    AddPiece(roll, {"BladeB", "Box", "ObstacleBlade", Vec3(0.0f), Vec3(3.1f, 2.8f, 0.3f)});
    root.AddComponent<Zephra::MainGameStageGimmick_Obstacle>(
        Zephra::MainGameStageGimmick_Obstacle::Settings{&roll.transform()});
}

// A barrier across the course, hinged at the floor, that holds the enemies back until play starts.
void BuildStartGate(engine::GameObject& root) {
    root.SetTag(std::string(Zephra::MainGameStageInfo::kStartGateTag));
    root.SetLayer(kGimmickLayer);
    root.AddComponent<engine::NavMeshObstacle>(
        engine::NavMeshObstacleSettings{Vec3(0.0f, 1.0f, 0.0f), Vec3(kCourseWidth + 0.4f, 2.0f, 0.6f)});
    AddPiece(root, {"Panel", "Box", "StartGate", Vec3(0.0f, 1.0f, 0.0f), Vec3(kCourseWidth, 2.0f, 0.3f)});
    AddPiece(root,
             {"Stripe", "Box", "StartGateStripe", Vec3(0.0f, 1.0f, -0.16f), Vec3(kCourseWidth, 0.4f, 0.02f)});
}

void BuildCloud(engine::GameObject& root) {
    AddPiece(root, {"PuffMiddle", "Sphere", "CloudBlue", Vec3(0.0f, 0.2f, 0.0f), Vec3(2.4f, 1.6f, 1.8f)});
    AddPiece(root, {"PuffLeft", "Sphere", "CloudBlue", Vec3(-1.2f, 0.0f, 0.1f), Vec3(1.8f, 1.2f, 1.4f)});
    AddPiece(root, {"PuffRight", "Sphere", "CloudBlue", Vec3(1.3f, -0.05f, -0.1f), Vec3(1.6f, 1.1f, 1.3f)});
}

}  // namespace

void RegisterGimmickMaterials(engine::MaterialLibrary& materials) {
    materials.Add("GatePost", Color{0.16f, 0.62f, 0.92f, 1.0f});
    materials.Add("GateField", Color{0.45f, 0.85f, 1.0f, 0.35f});
    materials.Add("GoalPost", Color{0.95f, 0.95f, 0.95f, 1.0f});
    materials.Add("GoalBanner", Color{0.95f, 0.25f, 0.30f, 1.0f});
    materials.Add("GoalLine", Color{0.98f, 0.98f, 0.98f, 1.0f});
    materials.Add("ObstacleFrame", Color{0.35f, 0.32f, 0.30f, 1.0f});
    materials.Add("ObstacleDrum", Color{0.90f, 0.78f, 0.20f, 1.0f});
    materials.Add("ObstacleBlade", Color{0.85f, 0.20f, 0.18f, 1.0f});
    materials.Add("StartGate", Color{0.98f, 0.82f, 0.18f, 1.0f});
    materials.Add("StartGateStripe", Color{0.12f, 0.12f, 0.12f, 1.0f});
    materials.Add("Ground", Color{0.47f, 0.74f, 0.38f, 1.0f});
    // Beyond white: the renderer multiplies a colour by the light and clamps, so a cloud's
    // shaded side, lit only by the ambient and the sky fill, still reads white, not grey.
    materials.Add("CloudBlue", Color{2.0f, 1.98f, 1.92f, 1.0f});
    materials.Add("CloudRed", Color{2.1f, 1.95f, 1.8f, 1.0f});
}

void RegisterStageGimmickTemplates(engine::Engine& engine) {
    engine.templates().Register(kGateTemplate, BuildGate);
    engine.templates().Register(kGoalTemplate, BuildGoal);
    engine.templates().Register(kObstacleTemplate, BuildObstacle);
    engine.templates().Register(kStartGateTemplate, BuildStartGate);
    engine.templates().Register(kCloudTemplate, BuildCloud);
}

}  // namespace content
