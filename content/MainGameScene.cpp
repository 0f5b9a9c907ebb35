/*
 * Assembles the play scene in code and registers it together with its two light templates. The
 * scene builder makes the update manager, the steering canvas and the pause overlay, then puts
 * pointers to the first two and four manager templates into one settings value. The sequence
 * object comes last, since it instantiates the managers from those settings as soon as it is
 * created. The lights take one step more: the light manager template looks up the light rig as a
 * template of its own.
 */
#include "content/MainGameScene.h"

#include "content/CameraContent.h"
#include "content/Content.h"
#include "content/CraftContent.h"
#include "content/GameUiContent.h"
#include "content/StagePieces.h"
#include "content/UiStyle.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/CreatePrefab.h"
#include "game/flow/MainGameSequence.h"
#include "game/flow/MainGameUpdateManager.h"
#include "game/ui/MainGameFocusPause.h"

namespace content {
namespace {

// The two yaws are 180 degrees apart (-30 and 150), so the fill shines from the side opposite the
// sun and reaches faces the sun leaves dark.
constexpr engine::Vec3 kSunEuler{50.0f, -30.0f, 0.0f};
constexpr engine::Vec3 kFillEuler{30.0f, 150.0f, 0.0f};

engine::Light::Settings Sun() {
    engine::Light::Settings sun;
    sun.color = engine::Color{1.0f, 0.96f, 0.88f, 1.0f};
    sun.intensity = 1.1f;
    sun.ambient = engine::Color{0.45f, 0.48f, 0.55f, 1.0f};
    return sun;
}

// Under a third of the sun's strength (0.35 against 1.1) and without shadows, so it softens the
// dark sides without adding a second set of shadows.
engine::Light::Settings SkyFill() {
    engine::Light::Settings fill;
    fill.color = engine::Color{0.7f, 0.8f, 1.0f, 1.0f};
    fill.intensity = 0.35f;
    fill.shadows = false;
    return fill;
}

void BuildLightRig(engine::GameObject& root) {
    engine::GameObject& sun = AddChild(root, "Sun");
    sun.transform().SetLocalEulerAngles(kSunEuler);
    sun.AddComponent<engine::Light>(Sun());
    engine::GameObject& fill = AddChild(root, "SkyFill");
    fill.transform().SetLocalEulerAngles(kFillEuler);
    fill.AddComponent<engine::Light>(SkyFill());
}

// Looks the rig up while this template is being built, so kMainGameLightRig has to be registered
// by then.
void BuildLightManager(engine::GameObject& root) {
    root.AddComponent<Tollvane::CreatePrefab>(
        Tollvane::CreatePrefab::Settings{root.scene().engine().templates().Get(kMainGameLightRig)});
}

engine::Canvas& BuildSteeringArea(engine::Scene& scene) {
    engine::GameObject& canvasObject = scene.CreateGameObject("SteeringCanvas");
    engine::Canvas& canvas = UiStyle::MakeScreenCanvas(canvasObject, kSteeringSortingOrder, false);
    scene.Instantiate(kCharacterControllerTemplate, &canvasObject.transform());
    return canvas;
}

// The paused view over everything (the ad too): the picture dimmed under a pause sign, two bars
// that read in every language.
void BuildFocusPause(engine::Scene& scene) {
    engine::GameObject& canvasObject = scene.CreateGameObject("FocusPauseCanvas");
    UiStyle::MakeScreenCanvas(canvasObject, kFocusPauseSortingOrder, true);
    engine::Image& view =
        UiStyle::MakeFill(canvasObject, "PausedView", engine::Color{0.0f, 0.0f, 0.0f, 0.55f});
    // With a gap of 65 and a width of 70, the bars span -100 to -30 and 30 to 100, which leaves 60
    // units open between them.
    for (const float x : {-kPauseBarGap, kPauseBarGap}) {
        engine::Image& bar = UiStyle::MakeBox(view.gameObject(), "PauseBar",
                                              engine::Color{1.0f, 1.0f, 1.0f, 0.95f}, kPauseBarWidth * 0.3f);
        bar.SetRaycastTarget(false);
        engine::RectTransform& rect = *bar.rectTransform();
        rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect.SetSizeDelta({kPauseBarWidth, kPauseBarHeight});
        rect.SetAnchoredPosition({x, 0.0f});
    }
    // The view starts hidden. The component that gets it sits on the canvas object, so hiding the
    // view does not deactivate the component's own object.
    view.gameObject().SetActive(false);
    canvasObject.AddComponent<Zephra::MainGameFocusPause>(
        Zephra::MainGameFocusPause::Settings{&view.gameObject()});
}

}  // namespace

void BuildMainGameScene(engine::Scene& scene) {
    const engine::TemplateRegistry& templates = scene.engine().templates();
    auto& updateManager =
        scene.CreateGameObject("MainGameUpdateManager").AddComponent<Zephra::MainGameUpdateManager>();
    engine::Canvas& steering = BuildSteeringArea(scene);
    BuildFocusPause(scene);
    Zephra::MainGameSequence::Settings settings;
    settings.objectManagerPrefab = templates.Get(kObjectManagerTemplate);
    settings.uiManagerPrefab = templates.Get(kMainGameUIManager);
    settings.cameraManagerPrefab = templates.Get(kMainGameCameraManager);
    settings.lightManagerPrefab = templates.Get(kMainGameLightManager);
    settings.updateManager = &updateManager;
    settings.steeringCanvas = &steering;
    scene.CreateGameObject("MainGameSequence").AddComponent<Zephra::MainGameSequence>(settings);
}

// The rig goes in before the light manager, whose builder asks for it by name.
void RegisterMainGameScene(engine::Engine& engine) {
    engine.templates().Register(kMainGameLightRig, BuildLightRig);
    engine.templates().Register(kMainGameLightManager, BuildLightManager);
    engine.scenes().Register(kMainGameScene, BuildMainGameScene);
}

}  // namespace content
