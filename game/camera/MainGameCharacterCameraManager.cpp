/*
 * Keeps one camera of a table active and, while the synthetic one is in use, moves it between two
 * reference cameras as the rescue count changes. Start works out the change in rotation and offset
 * per person, Update notices a new count, and Recalculate tweens towards the pose for it.
 * LateUpdate then limits the height.
 */
#include "game/camera/MainGameCharacterCameraManager.h"

#include "app/WorkMainGame.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"

namespace Zephra {

namespace {

// A missing camera or one without a FollowOffset counts as a zero offset, so Start can subtract
// without further checks.
engine::Vec3 OffsetOf(const engine::Ref<engine::VirtualCamera>& camera) {
    const auto* body = camera ? camera->GetComponent<engine::FollowOffset>() : nullptr;
    return body ? body->offset() : engine::Vec3(0.0f);
}
}  // namespace

engine::VirtualCamera* MainGameCharacterCameraManager::camera(GameCamera gameCamera) const {
    const auto no = static_cast<int32_t>(gameCamera);
    return IsCamera(no) ? m_virtualCameras[static_cast<size_t>(no)].virtualcamera.get() : nullptr;
}

// Switches the camera's whole game object, and ignores a number out of range or an empty slot.
void MainGameCharacterCameraManager::SetCameraActive(int32_t no, bool active) const {
    if (!IsCamera(no)) return;
    if (auto* cam = m_virtualCameras[static_cast<size_t>(no)].virtualcamera.get())
        cam->gameObject().SetActive(active);
}

void MainGameCharacterCameraManager::Init() {
    // All are switched off first, so a camera left active in the scene cannot compete with the
    // chosen one.
    for (int32_t no = 0; no < static_cast<int32_t>(GameCamera::Max); ++no) SetCameraActive(no, false);
    SetCameraActive(m_useCameraNo, true);
}

void MainGameCharacterCameraManager::SetCharacterTransform(engine::Transform* charaTransform) {
    for (const VirtualCameraInfo& info : m_virtualCameras) {
        if (!info.virtualcamera) continue;
        // Each camera opts in by its own flags; one with neither keeps the targets it has.
        if (info.isFollowPlayer) info.virtualcamera->SetFollow(charaTransform);
        if (info.isLookAtPlayer) info.virtualcamera->SetLookAt(charaTransform);
    }
}

void MainGameCharacterCameraManager::ChangeCamera(GameCamera gameCamera) {
    const auto no = static_cast<int32_t>(gameCamera);
    // Checked before the current camera is switched off, so an invalid request leaves the view as
    // it was.
    if (!IsCamera(no)) return;
    SetCameraActive(m_useCameraNo, false);
    m_useCameraNo = no;
    SetCameraActive(m_useCameraNo, true);
}

void MainGameCharacterCameraManager::StopFollowSyntheticCamera() {
    if (auto* synthetic = camera(GameCamera::Synthetic)) synthetic->SetFollow(nullptr);
}

void MainGameCharacterCameraManager::Start() {
    const int32_t n = m_syntheticCamera.maxRescueNum;
    // A maximum below 1 is refused because it is the divisor below.
    if (n < 1 || !m_syntheticCamera.minCamera || !m_syntheticCamera.maxCamera ||
        !camera(GameCamera::Synthetic))
        return;
    // Differenced as reported (0..360), so references on both sides of 0 turn the long way.
    const engine::Vec3 rMax = m_syntheticCamera.maxCamera->transform().eulerAngles();
    const engine::Vec3 rMin = m_syntheticCamera.minCamera->transform().eulerAngles();
    const auto count = static_cast<float>(n);
    // The step for one person. With a maximum of 10 and angles of 20 and 50 degrees it is 3
    // degrees, so four people give 32.
    m_cacheRotationDiff = (rMax - rMin) / count;
    m_cacheMinOffset = OffsetOf(m_syntheticCamera.minCamera);
    m_cacheFollowOffsetDiff = (OffsetOf(m_syntheticCamera.maxCamera) - m_cacheMinOffset) / count;
    m_syntheticFollowOffset = camera(GameCamera::Synthetic)->GetComponent<engine::FollowOffset>();
    m_interpolating = true;
    Recalculate();
}

void MainGameCharacterCameraManager::Update() {
    // A count that changes while another camera is in use is not lost: the numbers still differ
    // when the synthetic camera returns, and it catches up then.
    if (m_interpolating && SyntheticInUse() && m_localRescueNum != WorkMainGame::s_rescueNum) Recalculate();
}

void MainGameCharacterCameraManager::LateUpdate() {
    if (!SyntheticInUse()) return;
    engine::VirtualCamera* synthetic = camera(GameCamera::Synthetic);
    if (!synthetic) return;
    engine::Vec3 position = synthetic->transform().position();
    if (position.y <= kMaxHeight) return;
    position.y = kMaxHeight;
    synthetic->transform().SetPosition(position);
}

void MainGameCharacterCameraManager::OnDestroy() {
    // The tweens write to the camera's transform and offset, so they are stopped along with this
    // component.
    KillTweens();
}

void MainGameCharacterCameraManager::KillTweens() {
    m_syntheticCameraOffsetTween.Kill();
    m_syntheticCameraRotationTween.Kill();
}

void MainGameCharacterCameraManager::Recalculate() {
    const int32_t n = WorkMainGame::s_rescueNum;
    // From the maximum upwards no new target is set, and tweens already running are left to
    // finish.
    if (n < m_syntheticCamera.maxRescueNum) {
        // Stops the earlier moves first, so two tweens never pull the same value towards different
        // targets.
        KillTweens();
        auto& tweens = engine().Get<engine::TweenManager>();
        const auto count = static_cast<float>(n);
        engine::VirtualCamera* synthetic = camera(GameCamera::Synthetic);
        if (synthetic && m_syntheticCamera.minCamera) {
            const engine::Vec3 rMin = m_syntheticCamera.minCamera->transform().eulerAngles();
            m_syntheticCameraRotationTween =
                tweens
                    .Rotate(synthetic->transform(), rMin + count * m_cacheRotationDiff, kTweenTime,
                            engine::RotateMode::PerAxisShorter)
                    .SetEase(engine::Ease::InOutSine);
        }
        // The lambdas hold a plain pointer to the body, so the tween is linked to it and must not
        // outlive it.
        if (engine::FollowOffset* body = m_syntheticFollowOffset.get()) {
            m_syntheticCameraOffsetTween =
                tweens
                    .To<engine::Vec3>([body] { return body->offset(); },
                                      [body](const engine::Vec3& offset) { body->SetOffset(offset); },
                                      m_cacheMinOffset + count * m_cacheFollowOffsetDiff, kTweenTime)
                    .SetEase(engine::Ease::InOutSine)
                    .SetLink(*body);
        }
    }
    // Recorded even when no tween was started; otherwise Update would call this again each frame
    // at the maximum.
    m_localRescueNum = n;
}

}  // namespace Zephra
