#pragma once

#include "engine/camera/CameraPose.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

struct Time;
class VirtualCamera;

enum class CameraBlendCurve {
    Cut,  // jump at once
    Linear,
    EaseInOut,  // smoothstep: slow out, fast through the middle, slow in (3t² - 2t³)
};

// Put on the main camera's object: every frame after LateUpdate it places its object (and the
// Camera's field of view, when there is one) at the live virtual camera. When another camera goes
// live it blends from where the main camera is at that moment (the previous camera's pose, or the
// middle of a blend still running) to the new camera, which may keep moving, over the default blend
// time. The frame that sees the switch shows the starting pose; n frames later the blend is n frame
// lengths in. The first camera ever seen is cut to. Blends run on scaled time (time scale 0 holds
// them) unless ignoreTimeScale is set.
//
//   auto& brain = mainCamera.AddComponent<CameraBrain>(CameraBrain::Settings{.defaultBlendTime = 1.0f});
//   brain.SetDefaultBlendTime(0.5f);  // for every later switch
class CameraBrain : public Component {
public:
    struct Settings {
        float defaultBlendTime = 2.0f;  // seconds
        CameraBlendCurve curve = CameraBlendCurve::EaseInOut;
        bool ignoreTimeScale = false;
    };

    CameraBrain() : CameraBrain(Settings{}) {}
    explicit CameraBrain(const Settings& settings);

    float defaultBlendTime() const { return m_settings.defaultBlendTime; }
    // Applies to every later switch; a running blend keeps its length. Negative or NaN means a cut.
    void SetDefaultBlendTime(float seconds);
    CameraBlendCurve curve() const { return m_settings.curve; }
    void SetCurve(CameraBlendCurve curve) { m_settings.curve = curve; }

    // The camera the brain shows or blends to, or null.
    VirtualCamera* liveCamera() const { return m_live.get(); }
    bool isBlending() const { return m_blending; }
    // Seconds into the running blend, and its length; both 0 when none runs.
    float blendElapsed() const { return m_blending ? m_elapsed : 0.0f; }
    float blendDuration() const { return m_blending ? m_duration : 0.0f; }

    // The weight of the new camera at `progress` (0..1) along a blend.
    static float Evaluate(CameraBlendCurve curve, float progress);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraSystem;

    // Called by CameraSystem after LateUpdate with the frame's live camera.
    void Blend(VirtualCamera* live, const Time& time);
    void StartBlend(VirtualCamera& live);
    void Apply(const CameraPose& pose);
    CameraPose CurrentPose() const;

    Settings m_settings;
    Ref<VirtualCamera> m_live;
    CameraPose m_from;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
    bool m_blending = false;
    bool m_shownOnce = false;
};

}  // namespace engine
