#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/camera/FollowOffset.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenHandle.h"

namespace Zephra {

// The game cameras (title, synthetic follow camera, goal) and the widening of the synthetic camera
// with the number of people hanging: while it is in use its world rotation and follow offset are
// tweened between a min reference camera (nobody hanging) and a max one (maxRescueNum people),
// whenever WorkMainGame::s_rescueNum changes. Above kMaxHeight it is pulled down after the
// per-frame updates. Driven by MainGameCameraManager on the main thread.
class MainGameCharacterCameraManager : public engine::Component {
public:
    enum class GameCamera : int32_t { Title = 0, Synthetic = 1, Goal = 2, Max = 3 };

    struct VirtualCameraInfo {
        std::string debugName;
        engine::Ref<engine::VirtualCamera> virtualcamera;
        bool isFollowPlayer = false;
        bool isLookAtPlayer = false;
    };

    struct SyntheticCamera {
        // Only their world rotation and follow offset are read; they stay inactive.
        engine::Ref<engine::VirtualCamera> minCamera;
        engine::Ref<engine::VirtualCamera> maxCamera;
        int32_t maxRescueNum = 0;
    };

    struct Settings {
        std::array<VirtualCameraInfo, static_cast<size_t>(GameCamera::Max)> virtualCameras;
        SyntheticCamera syntheticCamera;
    };

    static constexpr float kMaxHeight = 12.747f;
    static constexpr float kTweenTime = 0.3f;

    explicit MainGameCharacterCameraManager(Settings settings)
        : m_virtualCameras(std::move(settings.virtualCameras)),
          m_syntheticCamera(std::move(settings.syntheticCamera)) {}

    // Deactivates every game camera's object, then activates the one in use (Title at start).
    void Init();
    // Follow and look-at targets of every game camera that asks for the craft.
    void SetCharacterTransform(engine::Transform* charaTransform);
    // Makes gameCamera the one in use; the main camera blends over its default blend time. A
    // number outside the list changes nothing.
    void ChangeCamera(GameCamera gameCamera);
    // The synthetic camera stops following and stays where it is.
    void StopFollowSyntheticCamera();

    int32_t useCameraNo() const { return m_useCameraNo; }
    engine::VirtualCamera* camera(GameCamera gameCamera) const;
    engine::Vec3 rotationDiff() const { return m_cacheRotationDiff; }
    engine::Vec3 followOffsetDiff() const { return m_cacheFollowOffsetDiff; }

protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static bool IsCamera(int32_t no) { return no >= 0 && no < static_cast<int32_t>(GameCamera::Max); }
    void SetCameraActive(int32_t no, bool active) const;
    bool SyntheticInUse() const { return m_useCameraNo == static_cast<int32_t>(GameCamera::Synthetic); }
    void Recalculate();
    void KillTweens();

    std::array<VirtualCameraInfo, static_cast<size_t>(GameCamera::Max)> m_virtualCameras;
    SyntheticCamera m_syntheticCamera;
    int32_t m_useCameraNo = static_cast<int32_t>(GameCamera::Title);
    engine::Vec3 m_cacheRotationDiff{0.0f};
    engine::Vec3 m_cacheFollowOffsetDiff{0.0f};
    engine::Vec3 m_cacheMinOffset{0.0f};
    engine::Ref<engine::FollowOffset> m_syntheticFollowOffset;
    bool m_interpolating = false;  // set up with maxRescueNum >= 1
    int32_t m_localRescueNum = 0;
    engine::TweenHandle m_syntheticCameraOffsetTween;
    engine::TweenHandle m_syntheticCameraRotationTween;
};

}  // namespace Zephra
