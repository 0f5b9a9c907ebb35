/*
 * Turns stage layouts into object trees and makes each one available as a template named by its
 * layout path. At start-up RegisterStageContent registers the part templates, requires the
 * settings and the catalogue with their validators, then registers one template per catalogued
 * layout. Building such a template loads its layout and hands it to BuildStage, which places the
 * parts in named groups and finishes with a MainGameStageInfo holding the floor, clouds and
 * navigation data. The part templates must exist before a stage is built, because parts are looked
 * up by name.
 */
#include "content/StageContent.h"

#include <fmt/format.h>

#include "content/StagePartTemplates.h"
#include "content/StagePieces.h"
#include "engine/camera/FollowOffset.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshData.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "game/camera/MainGameChangeCamera.h"
#include "game/stage/MainGameDefine.h"
#include "game/stage/MainGameStageDefine.h"
#include "game/stage/MainGameStageInfo.h"

namespace content {
namespace {

using engine::Vec3;
using Zephra::MainGameStageDefine;

// Has the validator signature that Require takes, and supplies the template registry from the
// active engine. With no active engine there is no registry to check names against, so it reports
// no errors.
std::vector<engine::AssetError> ValidateLayoutAgainstActiveEngine(const StageLayout& layout) {
    engine::Engine* active = engine::Engine::Active();
    if (!active) return {};
    return ValidateStageLayout(layout, active->templates());
}

// Each box becomes a collider and a visible surface of the same size around the same centre, so
// what is seen and what is solid agree.
void BuildGround(engine::GameObject& stage, const std::vector<FloorBoxDesc>& floor) {
    engine::GameObject& parent = AddChild(stage, "Floor");
    for (const FloorBoxDesc& box : floor) {
        engine::GameObject& ground = AddChild(parent, "Ground", box.centre);
        ground.SetTag("Ground");
        ground.SetLayer(kGroundLayer);
        ground.AddComponent<engine::BoxCollider>(engine::BoxColliderDesc{.size = box.size});
        // Nothing lies below the ground for it to shade; casting would only fill the shadow map.
        AddPiece(ground, {"Surface", "Box", "Ground", Vec3(0.0f), box.size}).SetShadowCasting(false);
    }
}

// Built from the same boxes as the ground colliders, so a change to the layout's floor moves the
// walkable area along with the solid one.
engine::NavMeshData NavigationOf(const std::vector<FloorBoxDesc>& floor) {
    std::vector<engine::NavMeshBox> boxes;
    boxes.reserve(floor.size());
    for (const FloorBoxDesc& box : floor) boxes.push_back({box.centre, box.size});
    return engine::NavMeshData::FromBoxes(std::move(boxes));
}

// The template's copy, or null (logged) when the name is unknown: a layout that skipped the
// launch check must not end the game.
engine::GameObject* Place(engine::GameObject& parent, const std::string& templateName, const Vec3& position) {
    const engine::Template* templ = parent.engine().templates().Find(templateName);
    if (!templ) {
        engine::Log::Error("stage: no template named \"{}\"; nothing placed at ({}, {}, {})", templateName,
                           position.x, position.y, position.z);
        return nullptr;
    }
    engine::GameObject& placed = parent.scene().Instantiate(*templ, &parent.transform());
    // Relative to the group object, not to the world.
    placed.transform().SetLocalPosition(position);
    return &placed;
}

// A gate's or the goal's pass trigger reaches across the whole floor where it stands, so no lane of
// the course flies past it.
void SpanTheFloor(engine::GameObject* placed, const std::vector<Zephra::MainGameStageInfo::FloorBox>& floor) {
    // Place returns null for an unknown template, and its result is passed straight in here.
    if (!placed) return;
    const Vec3 at = placed->transform().localPosition();
    const std::optional<engine::Vec2> span = Zephra::MainGameStageInfo::FloorSpan(floor, at.z);
    // With no floor at this z, the trigger keeps the size its template gave it.
    if (!span) return;
    for (engine::BoxCollider* box : placed->GetComponents<engine::BoxCollider>()) {
        // Solid colliders on the same object keep their shape; only triggers are widened.
        if (!box->isTrigger()) continue;
        const float scale = placed->transform().localScale().x;
        // The collider's size and centre are in the object's own space, hence the division by its
        // x scale, which must not be zero. For a floor from -3 to 5 and an object at x = -1 with
        // scale 2, the size is 8 / 2 = 4 and the centre (1 + 1) / 2 = 1, which covers -3 to 5
        // again.
        box->SetSize(Vec3((span->y - span->x) / scale, box->size().y, box->size().z));
        box->SetCenter(Vec3((0.5f * (span->x + span->y) - at.x) / scale, box->center().y, box->center().z));
    }
}

// An item whose template is unknown is skipped and the rest are still placed. An empty list leaves
// an empty group.
void PlaceAll(engine::GameObject& stage, std::string_view group, const std::vector<PlacedDesc>& placed) {
    engine::GameObject& parent = AddChild(stage, group);
    for (const PlacedDesc& item : placed) Place(parent, item.templateName, item.position);
}

// Returns the renderers of all placed clouds in one flat list. A cloud with several meshes adds
// several entries and a skipped one adds none, so indexes here do not match those of the layout.
std::vector<engine::Ref<engine::MeshRenderer>> PlaceClouds(engine::GameObject& stage,
                                                           const std::vector<CloudDesc>& clouds) {
    engine::GameObject& parent = AddChild(stage, "Clouds");
    std::vector<engine::Ref<engine::MeshRenderer>> renderers;
    for (const CloudDesc& cloud : clouds) {
        engine::GameObject* placed = Place(parent, cloud.templateName, cloud.position);
        if (!placed) continue;
        placed->transform().SetLocalScale(cloud.scale);
        for (engine::MeshRenderer* renderer : placed->GetComponentsInChildren<engine::MeshRenderer>()) {
            renderers.emplace_back(renderer);
        }
    }
    return renderers;
}

// A stage camera, off until its switch fires. A following camera keeps its position as an offset
// from what set the switch off (the craft); its rotation stays the designer's either way.
engine::VirtualCamera& AddStageCamera(engine::GameObject& parent, const StageCameraDesc& desc) {
    engine::GameObject& eye = AddChild(parent, "StageCamera", desc.cameraPosition);
    eye.transform().SetLocalEulerAngles(desc.cameraRotation);
    auto& camera = eye.AddComponent<engine::VirtualCamera>();
    // The same vector serves as the starting position in the group and as the follow offset.
    if (desc.followPlayer) eye.AddComponent<engine::FollowOffset>(desc.cameraPosition);
    camera.SetEnabled(false);
    return camera;
}

void PlaceCameraSwitches(engine::GameObject& stage, const std::vector<StageCameraDesc>& cameras) {
    using Zephra::MainGameChangeCamera;
    engine::GameObject& parent = AddChild(stage, "CameraSwitches");
    for (const StageCameraDesc& desc : cameras) {
        engine::GameObject& box = AddChild(parent, "ChangeCamera", desc.switchPosition);
        box.SetLayer(kGimmickLayer);
        box.AddComponent<engine::BoxCollider>(
            engine::BoxColliderDesc{.size = desc.switchSize, .isTrigger = true});
        // The camera is a sibling of the switch box, so its position is measured from the group
        // and moving the switch does not move the view.
        engine::VirtualCamera& camera = AddStageCamera(parent, desc);
        MainGameChangeCamera::Settings settings;
        settings.followTriggerer = desc.followPlayer;
        // Only one pair of camera and blend time is filled in; the other keeps its defaults. The
        // final battle case also has to change the trigger action, while an ordinary switch relies
        // on the default action.
        if (desc.finalBattle) {
            settings.finalBattleCamera = camera;
            settings.finalBattleBlendTime = desc.blendTime;
            settings.onTrigger = MainGameChangeCamera::TriggerAction::ChangeFinalBattleCamera;
        } else {
            settings.camera = camera;
            settings.blendTime = desc.blendTime;
        }
        box.AddComponent<MainGameChangeCamera>(std::move(settings));
    }
}

}  // namespace

// The order matters at the end: the stage info is added last because its settings need the cloud
// renderers, which exist only once the clouds are placed.
void BuildStage(engine::GameObject& root, const StageLayout& layout) {
    ApplyStageCollisionMatrix(root.scene());
    BuildGround(root, layout.floor);
    PlaceAll(root, "People", layout.people);
    PlaceAll(root, "Enemies", layout.enemies);
    engine::GameObject& gimmicks = AddChild(root, "Gimmicks");
    // Converted once and shared by the gates, the goal and the stage info, so the triggers are
    // fitted to the same floor the game is given.
    const std::vector<Zephra::MainGameStageInfo::FloorBox> floor = FloorBoxesOf(layout.floor);
    // The start gate is optional and, unlike the other gates, keeps its template's trigger width.
    if (layout.startGate) Place(gimmicks, layout.startGate->templateName, layout.startGate->position);
    for (const PlacedDesc& gate : layout.gates)
        SpanTheFloor(Place(gimmicks, gate.templateName, gate.position), floor);
    for (const PlacedDesc& obstacle : layout.obstacles) {
        // The template is kObstacleWidth across; a wider or narrower one is stretched along x.
        if (engine::GameObject* placed = Place(gimmicks, obstacle.templateName, obstacle.position))
            placed->transform().SetLocalScale(Vec3(obstacle.width / kObstacleWidth, 1.0f, 1.0f));
    }
    SpanTheFloor(Place(gimmicks, layout.goal.templateName, layout.goal.position), floor);
    PlaceCameraSwitches(root, layout.cameras);
    Zephra::MainGameStageInfo::Settings settings;
    settings.floor = floor;
    settings.clouds = PlaceClouds(root, layout.clouds);
    settings.navMeshData = NavigationOf(layout.floor);
    root.AddComponent<Zephra::MainGameStageInfo>(std::move(settings));
}

void RegisterStageTemplate(engine::Engine& engine, const std::string& layoutPath) {
    // The path is captured by value because the builder runs after this call has returned. The
    // layout is read only when the template is built.
    engine.templates().Register(layoutPath, [layoutPath](engine::GameObject& root) {
        const engine::Asset<StageLayout> layout =
            root.engine().Get<engine::Resources>().Load<StageLayout>(layoutPath);
        if (!layout) {
            engine::Log::Error("stage: layout {} could not be read; the stage is empty", layoutPath);
            // Even an empty stage carries the component, with default settings, so code that looks
            // for it on the root still finds one.
            root.AddComponent<Zephra::MainGameStageInfo>(Zephra::MainGameStageInfo::Settings{});
            return;
        }
        BuildStage(root, *layout);
    });
}

// Collects every problem instead of stopping at the first, starting with the catalogue's own
// checks. It also requires each listed layout, so validating the catalogue extends to the stages
// it names.
std::vector<engine::AssetError> ValidateStageCatalogue(const MainGameStageDefine& catalogue) {
    std::vector<engine::AssetError> errors = MainGameStageDefine::Validate(catalogue);
    engine::Engine* active = engine::Engine::Active();
    for (size_t i = 0; i < catalogue.stageInfos().size(); ++i) {
        const std::string& stage = catalogue.stageInfos()[i].stage;
        const std::string field = fmt::format("m_stageInfos[{}].stage", i);
        // RegisterStageContent applies the same prefix test, so a name outside the folder gets no
        // template there. Skipping the rest avoids a second error for the same cause.
        if (!stage.starts_with(kStageLayoutFolder)) {
            errors.push_back(
                {{},
                 field,
                 fmt::format("expected a stage layout under {}, found \"{}\"", kStageLayoutFolder, stage)});
            continue;
        }
        // Without an active engine only the prefix is checked. With one, the template is found
        // only after the loop in RegisterStageContent has registered it.
        if (active && !active->templates().Contains(stage)) {
            errors.push_back(
                {{}, field, fmt::format("no stage template \"{}\" was registered at start-up", stage)});
        }
        if (active)
            active->Get<engine::Resources>().Require<StageLayout>(stage, ValidateLayoutAgainstActiveEngine);
    }
    return errors;
}

// Call once the engine has its Resources, since the catalogue is loaded here to learn which stage
// templates to register.
void RegisterStageContent(engine::Engine& engine) {
    RegisterStagePartTemplates(engine);
    engine::Resources& resources = engine.Get<engine::Resources>();
    resources.Require<Zephra::MainGameDefine>(std::string(Zephra::MainGameDefine::kResourcePath),
                                              &Zephra::MainGameDefine::Validate);
    resources.Require<MainGameStageDefine>(std::string(MainGameStageDefine::kResourcePath),
                                           ValidateStageCatalogue);
    const auto catalogue = resources.TryLoad<MainGameStageDefine>(MainGameStageDefine::kResourcePath);
    // An unreadable catalogue leaves the part templates registered but no stage templates.
    if (!catalogue.asset) return;
    for (const MainGameStageDefine::StageInfo& info : catalogue.asset->stageInfos()) {
        if (info.stage.starts_with(kStageLayoutFolder)) RegisterStageTemplate(engine, info.stage);
    }
}

}  // namespace content
