/*
 * Moves its object to the live virtual camera's pose, at once or over a blend. Blend compares the
 * frame's live camera with the remembered one: a change captures the current pose and restarts the
 * clock, and later frames advance that clock and mix towards the camera's present pose. Once a
 * blend is over the weight stays 1, so the object keeps tracking the live camera.
 */
#include "engine/camera/CameraBrain.h"

#include <algorithm>
#include <cmath>

#include "engine/camera/CameraSystem.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

// NaN, infinite and negative times become 0, which StartBlend treats as a cut.
float SafeBlendTime(float seconds) {
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

}  // namespace

CameraBrain::CameraBrain(const Settings& settings) : m_settings(settings) {
    m_settings.defaultBlendTime = SafeBlendTime(settings.defaultBlendTime);
}

void CameraBrain::SetDefaultBlendTime(float seconds) {
    m_settings.defaultBlendTime = SafeBlendTime(seconds);
}

float CameraBrain::Evaluate(CameraBlendCurve curve, float progress) {
    const float t = std::clamp(progress, 0.0f, 1.0f);
    switch (curve) {
        case CameraBlendCurve::Cut:
            return 1.0f;
        case CameraBlendCurve::Linear:
            return t;
        case CameraBlendCurve::EaseInOut:
            // At t = 0.25 this gives 0.0625 * 2.5, about 0.156.
            return t * t * (3.0f - 2.0f * t);
    }
    return t;
}

void CameraBrain::OnEnable() {
    engine().Get<CameraSystem>().Add(*this);
}

void CameraBrain::OnDisable() {
    engine().Get<CameraSystem>().Remove(*this);
}

CameraPose CameraBrain::CurrentPose() const {
    const Camera* camera = GetComponent<Camera>();
    return {transform().position(), transform().rotation(), camera ? camera->fieldOfView() : 60.0f};
}

void CameraBrain::Apply(const CameraPose& pose) {
    transform().SetPositionAndRotation(pose.position, pose.rotation);
    if (Camera* camera = GetComponent<Camera>()) camera->SetFieldOfView(pose.fieldOfView);
}

void CameraBrain::StartBlend(VirtualCamera& live) {
    // m_shownOnce stays set while no camera is live, so the next one blends from the held pose.
    const bool blend =
        m_shownOnce && m_settings.curve != CameraBlendCurve::Cut && m_settings.defaultBlendTime > 0.0f;
    m_live = &live;
    m_shownOnce = true;
    m_blending = blend;
    m_elapsed = 0.0f;
    m_duration = blend ? m_settings.defaultBlendTime : 0.0f;
    m_from = CurrentPose();
}

void CameraBrain::Blend(VirtualCamera* live, const Time& time) {
    // Forgetting the live camera makes even its own return count as a switch.
    if (!live) {
        // Nothing to show: hold the last pose.
        m_live = nullptr;
        m_blending = false;
        return;
    }
    if (m_live.get() != live) {
        StartBlend(*live);
    } else if (m_blending) {
        m_elapsed += m_settings.ignoreTimeScale ? time.unscaledDeltaTime : time.deltaTime;
    }
    // A hair of slack, so a blend of whole frames ends on its last frame despite float sums.
    if (m_blending && m_elapsed + 1e-5f >= m_duration) m_blending = false;
    // The division is reached only while blending, and StartBlend sets m_blending only with a
    // duration above 0.
    const float weight = m_blending ? Evaluate(m_settings.curve, m_elapsed / m_duration) : 1.0f;
    Apply(CameraPose::Mix(m_from, live->pose(), weight));
}

}  // namespace engine
