#pragma once

#include <cstdint>

#include "engine/camera/CameraPose.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

// A camera placement the main camera can show. The live virtual camera is the active and enabled
// one of highest priority and, among equals, the one activated (or enabled) most recently; when it
// goes, the previous one still active takes over. Each frame, before LateUpdate, a camera with a
// follow target moves through the FollowOffset on its object (without one it stays put), and a camera
// with a look-at target turns to face it (again after LateUpdate, so it aims from where LateUpdate
// left it). Without a look-at target its rotation is its transform's, which code or a tween may set.
// Targets, priority and lens may be set at any time on the main thread; a destroyed target reads as
// none.
//
//   GameObject& rig = scene.CreateGameObject("Follow Camera");
//   auto& follow = rig.AddComponent<VirtualCamera>();
//   rig.AddComponent<FollowOffset>(Vec3(0.0f, 5.0f, -10.0f));
//   follow.SetFollow(&craft.transform());
//   follow.SetLookAt(&craft.transform());
class VirtualCamera : public Component {
public:
    struct Settings {
        int priority = 0;
        float fieldOfView = 60.0f;  // vertical degrees, given to the main camera while live
    };

    VirtualCamera() : VirtualCamera(Settings{}) {}
    explicit VirtualCamera(const Settings& settings) : m_settings(settings) {}

    Transform* follow() const { return m_follow.get(); }
    void SetFollow(Transform* target) { m_follow = target; }
    Transform* lookAt() const { return m_lookAt.get(); }
    void SetLookAt(Transform* target) { m_lookAt = target; }

    int priority() const { return m_settings.priority; }
    void SetPriority(int priority) { m_settings.priority = priority; }
    float fieldOfView() const { return m_settings.fieldOfView; }
    void SetFieldOfView(float degrees) { m_settings.fieldOfView = degrees; }

    bool isLive() const;
    // The placement this camera offers now (its transform and lens).
    CameraPose pose() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraSystem;

    // Called by CameraSystem before LateUpdate, and the aim again after it.
    void ApplyFollow();
    void ApplyLookAt();

    Settings m_settings;
    Ref<Transform> m_follow;
    Ref<Transform> m_lookAt;
    uint64_t m_activation = 0;  // order of the last activation, set by CameraSystem
};

}  // namespace engine
