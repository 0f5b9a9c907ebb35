/*
 * Picks the camera that counts as main, and turns a camera's settings and its object's transform
 * into matrices and point conversions. Setters store values unchecked; limits are applied when the
 * projection is built. The conversions rebuild their matrices on each call, so they follow the
 * current transform, settings and aspect with no cache to refresh.
 */
#include "engine/render/Camera.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Camera* Camera::Main(Scene& scene) {
    // Asked every frame by billboards and the camera managers: looks without building lists.
    Camera* found = nullptr;
    scene.ForEachWithTag(kMainCameraTag, [&found](GameObject& object) {
        for (const auto& component : object.components()) {
            auto* camera = dynamic_cast<Camera*>(component.get());
            if (camera && !camera->destroyRequested() && camera->isActiveAndEnabled()) {
                found = camera;
                return false;
            }
        }
        return true;
    });
    return found;
}

Camera* Camera::Main(Engine& engine) {
    if (Scene* active = engine.scenes().active()) {
        if (Camera* found = Main(*active)) return found;
    }
    // Reached when there is no active scene or it holds no usable main camera.
    return Main(engine.scenes().persistent());
}

void Camera::SetClipPlanes(float nearClip, float farClip) {
    m_settings.nearClip = nearClip;
    m_settings.farClip = farClip;
}

void Camera::SetOrthographic(bool on, float size) {
    m_settings.orthographic = on;
    m_settings.orthographicSize = size;
}

bool Camera::DrawsLayer(int layer) const {
    // The range test must come first, since shifting a 32-bit value by a negative count or by 32
    // or more is undefined. With mask 0x5, layers 0 and 2 pass and layer 1 does not.
    return layer >= 0 && layer < 32 && (m_settings.cullingMask >> layer) & 1u;
}

float Camera::aspect() const {
    if (m_aspect > 0.0f) return m_aspect;
    const Screen& screen = engine().screen();
    return screen.height > 0 ? static_cast<float>(screen.width) / static_cast<float>(screen.height) : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
    const Mat4 placement =
        glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    // The placement takes camera space to world space, so its inverse goes the other way.
    return glm::inverse(placement);
}

Mat4 Camera::ProjectionMatrix() const {
    // Guard the matrix against settings that would make it singular.
    const float nearClip = std::max(m_settings.nearClip, 1e-4f);
    // Keeps the depth range from collapsing: near 10 with far 5 gives a far plane of 10.001.
    const float farClip = std::max(m_settings.farClip, nearClip + 1e-3f);
    const float ratio = aspect();
    if (m_settings.orthographic) {
        const float h = std::max(m_settings.orthographicSize, 1e-4f);
        return glm::orthoLH_NO(-h * ratio, h * ratio, -h, h, nearClip, farClip);
    }
    const float fov = glm::radians(std::clamp(m_settings.fieldOfView, 0.01f, 179.0f));
    return glm::perspectiveLH_NO(fov, ratio, nearClip, farClip);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    const Vec4 view = ViewMatrix() * Vec4(world, 1.0f);
    const Vec4 clip = ProjectionMatrix() * view;
    // In perspective w is the distance ahead, zero in the camera's own plane, so a tiny value
    // stands in for it. Behind the camera w is negative and x and y come out mirrored; check z
    // before using them.
    const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    const Vec2 ndc(viewport.x * 2.0f - 1.0f, viewport.y * 2.0f - 1.0f);
    const Mat4 projection = ProjectionMatrix();
    Vec3 view;
    if (m_settings.orthographic) {
        view = Vec3(ndc.x / projection[0][0], ndc.y / projection[1][1], viewport.z);
    } else {
        // Undoes the perspective divide by multiplying by the distance. With a 90 degree view,
        // viewport y 1 at distance 10 gives camera-space y 10.
        view = Vec3(ndc.x * viewport.z / projection[0][0], ndc.y * viewport.z / projection[1][1], viewport.z);
    }
    return Vec3(glm::inverse(ViewMatrix()) * Vec4(view, 1.0f));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    const Vec3 viewport = WorldToViewportPoint(world);
    const Screen& screen = engine().screen();
    return {viewport.x * static_cast<float>(screen.width), viewport.y * static_cast<float>(screen.height),
            viewport.z};
}

}  // namespace engine
