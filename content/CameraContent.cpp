#include "content/CameraContent.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/FollowOffset.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/camera/MainGameCameraManager.h"
#include "game/camera/MainGameCharacterCameraManager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec3;
using Characters = Zephra::MainGameCharacterCameraManager;

constexpr engine::Color kSky{0.55f, 0.78f, 0.95f, 1.0f};
constexpr float kMainBlendTime = 1.0f;
constexpr Vec3 kFollowMinOffset{0.0f, 6.0f, -16.0f};
constexpr float kFollowMinPitch = 16.0f;
constexpr Vec3 kFollowMaxOffset{0.0f, 9.0f, -22.0f};
constexpr float kFollowMaxPitch = 10.0f;
constexpr float kFollowFieldOfView = 65.0f;

engine::VirtualCamera& MakeVirtualCamera(GameObject& parent, const char* name, Vec3 offset, Vec3 euler,
                                         float fieldOfView = 60.0f) {
    GameObject& object = parent.scene().CreateGameObject(name, &parent.transform());
    auto& camera = object.AddComponent<engine::VirtualCamera>(
        engine::VirtualCamera::Settings{.fieldOfView = fieldOfView});
    object.AddComponent<engine::FollowOffset>(offset);
    object.transform().SetLocalEulerAngles(euler);
    return camera;
}

}  // namespace

void BuildMainGameCameraManager(GameObject& root) {
    engine::Scene& scene = root.scene();

    GameObject& eye = scene.CreateGameObject("Main Camera", &root.transform());
    eye.SetTag(engine::Camera::kMainCameraTag);
    eye.AddComponent<engine::Camera>(engine::Camera::Settings{.backgroundColor = kSky});
    auto& brain = eye.AddComponent<engine::CameraBrain>(
        engine::CameraBrain::Settings{.defaultBlendTime = kMainBlendTime});

    GameObject& uiEye = scene.CreateGameObject("UI Camera", &root.transform());
    uiEye.SetLayer(kUiLayer);
    auto& uiCamera = uiEye.AddComponent<engine::Camera>(engine::Camera::Settings{
        .clear = engine::CameraClear::DepthOnly, .depth = 1.0f, .cullingMask = 1u << kUiLayer});

    GameObject& cameras = scene.CreateGameObject("CharacterCameras", &root.transform());
    // Title: behind the craft, a little to its side and high enough to look over the start gate,
    // so the craft stands against the course ahead and the sky rather than the gate.
    engine::VirtualCamera& title = MakeVirtualCamera(cameras, "TitleCamera", {-0.9f, 1.9f, -7.2f}, {}, 50.0f);
    // Synthetic: behind and above; its rotation and offset are driven between the references.
    // Far enough back that the whole course is across the portrait picture at the craft, so the
    // craft and its counter stay in view at either edge; a long chain pulls it further back and
    // levels it, for the craft climbs on while the camera stops at its height cap.
    engine::VirtualCamera& synthetic = MakeVirtualCamera(cameras, "SyntheticCamera", kFollowMinOffset,
                                                         {kFollowMinPitch, 0.0f, 0.0f}, kFollowFieldOfView);
    // Goal: to the side of the goal, watching the craft climb away.
    engine::VirtualCamera& goal = MakeVirtualCamera(cameras, "GoalCamera", {6.0f, 3.0f, 6.0f}, {});
    engine::VirtualCamera& minCamera = MakeVirtualCamera(cameras, "MinCamera", kFollowMinOffset,
                                                         {kFollowMinPitch, 0.0f, 0.0f}, kFollowFieldOfView);
    engine::VirtualCamera& maxCamera = MakeVirtualCamera(cameras, "MaxCamera", kFollowMaxOffset,
                                                         {kFollowMaxPitch, 0.0f, 0.0f}, kFollowFieldOfView);
    minCamera.gameObject().SetActive(false);
    maxCamera.gameObject().SetActive(false);

    Characters::Settings settings;
    settings.virtualCameras[static_cast<size_t>(Characters::GameCamera::Title)] = {"Title", title, true,
                                                                                   true};
    settings.virtualCameras[static_cast<size_t>(Characters::GameCamera::Synthetic)] = {"Synthetic", synthetic,
                                                                                       true, false};
    settings.virtualCameras[static_cast<size_t>(Characters::GameCamera::Goal)] = {"Goal", goal, true, true};
    settings.syntheticCamera = {minCamera, maxCamera, kMaxRescueNum};
    auto& characters = cameras.AddComponent<Characters>(settings);

    root.AddComponent<Zephra::MainGameCameraManager>(
        Zephra::MainGameCameraManager::Settings{brain, uiCamera, characters});
}

void RegisterCameraContent(engine::Engine& engine) {
    engine.templates().Register(kMainGameCameraManager, BuildMainGameCameraManager);
}

}  // namespace content
