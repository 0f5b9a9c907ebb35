/*
 * Offers a pose made of its transform and lens, and steers that transform by following one target
 * and turning to face another. It is registered with CameraSystem while enabled, which calls both
 * steps and decides which camera is live.
 */
#include "engine/camera/VirtualCamera.h"

#include <cmath>

#include "engine/camera/CameraSystem.h"
#include "engine/camera/FollowOffset.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace engine {

void VirtualCamera::OnEnable() {
    engine().Get<CameraSystem>().Add(*this);
}

void VirtualCamera::OnDisable() {
    engine().Get<CameraSystem>().Remove(*this);
}

bool VirtualCamera::isLive() const {
    return engine().Get<CameraSystem>().LiveCamera() == this;
}

CameraPose VirtualCamera::pose() const {
    return {transform().position(), transform().rotation(), m_settings.fieldOfView};
}

void VirtualCamera::ApplyFollow() {
    const Transform* target = m_follow.get();
    if (!target) return;
    const FollowOffset* body = GetComponent<FollowOffset>();
    // Without an enabled FollowOffset the position is left alone, even with a target.
    if (!body || !body->enabled()) return;
    transform().SetPosition(body->PositionFor(*target));
}

void VirtualCamera::ApplyLookAt() {
    const Transform* target = m_lookAt.get();
    if (!target) return;
    const Vec3 direction = engine().drawnPoses().DrawnPosition(*target) - transform().position();
    const float length = glm::length(direction);
    // A target at the camera's own position gives no direction, and dividing by the length could
    // yield NaN.
    if (length < 1e-5f) return;
    const Vec3 forward = direction / length;
    // Looking straight up or down leaves the turn about the view axis open: keep the rotation.
    if (std::abs(glm::dot(forward, Vec3(0.0f, 1.0f, 0.0f))) > 0.9999f) return;
    // Here the view is at least about 0.8 degrees off vertical, so forward and up are not
    // parallel.
    transform().SetRotation(glm::quatLookAtLH(forward, Vec3(0.0f, 1.0f, 0.0f)));
}

}  // namespace engine
