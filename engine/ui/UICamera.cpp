/*
 * Converts between screen pixels and world space for a camera described by a CameraView.
 * ScreenPointToRay and WorldToScreenPoint are inverse mappings through normalized coordinates, -1
 * to 1 across the screen, and share Aspect and TanHalfFov so that they agree.
 */
#include "engine/ui/UICamera.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

float Aspect(const CameraView& view, Vec2 screenSize) {
    if (view.aspect > 0.0f) return view.aspect;
    return screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
}

Vec2 ToNdc(Vec2 screenPoint, Vec2 screenSize) {
    // The minimum of 1 avoids a division by zero for an empty screen. At width 1920, x = 480 gives
    // 480 / 1920 * 2 - 1 = -0.5.
    const Vec2 size = glm::max(screenSize, Vec2(1.0f));
    return screenPoint / size * 2.0f - Vec2(1.0f);
}

float TanHalfFov(const CameraView& view) {
    return std::tan(glm::radians(view.fieldOfView) * 0.5f);
}

}  // namespace

CameraView ViewOf(const Camera& camera) {
    CameraView view;
    view.position = camera.transform().position();
    view.rotation = camera.transform().rotation();
    view.orthographic = camera.orthographic();
    view.fieldOfView = camera.fieldOfView();
    view.orthographicSize = camera.orthographicSize();
    view.nearClip = camera.nearClip();
    view.aspect = camera.aspect();
    return view;
}

Ray ScreenPointToRay(const CameraView& view, Vec2 screenPoint, Vec2 screenSize) {
    const Vec2 ndc = ToNdc(screenPoint, screenSize);
    const float aspect = Aspect(view, screenSize);
    Ray ray;
    if (view.orthographic) {
        // Orthographic rays are parallel: the screen point shifts the origin, not the direction.
        const Vec3 offset(ndc.x * view.orthographicSize * aspect, ndc.y * view.orthographicSize,
                          view.nearClip);
        ray.origin = view.position + view.rotation * offset;
        ray.direction = view.rotation * Vec3(0.0f, 0.0f, 1.0f);
    } else {
        const float tanHalf = TanHalfFov(view);
        const Vec3 local(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.0f);
        ray.direction = glm::normalize(view.rotation * local);
        // Uses local before normalizing: its z is 1, so scaling by nearClip lands exactly on the
        // near plane, at the edges of the screen too.
        ray.origin = view.position + view.rotation * (local * view.nearClip);
    }
    return ray;
}

std::optional<Vec2> WorldToScreenPoint(const CameraView& view, const Vec3& world, Vec2 screenSize) {
    const Vec3 local = glm::inverse(view.rotation) * (world - view.position);
    const float aspect = Aspect(view, screenSize);
    Vec2 ndc;
    if (view.orthographic) {
        ndc = Vec2(local.x / (view.orthographicSize * aspect), local.y / view.orthographicSize);
    } else {
        // The projection divides by depth, so a point level with the camera or behind it would
        // blow up or come out mirrored. The orthographic branch ignores depth and has no such
        // limit.
        if (local.z <= 1e-6f) return std::nullopt;
        const float tanHalf = TanHalfFov(view);
        ndc = Vec2(local.x / (local.z * tanHalf * aspect), local.y / (local.z * tanHalf));
    }
    return (ndc + Vec2(1.0f)) * 0.5f * screenSize;
}

float ViewHeightAt(const CameraView& view, float distance) {
    // At 60 degrees and distance 10 this is 2 * 10 * tan(30°), about 11.55; an orthographic height
    // is the same at every distance.
    return view.orthographic ? 2.0f * view.orthographicSize : 2.0f * distance * TanHalfFov(view);
}

std::optional<Vec3> IntersectPlane(const Ray& ray, const Vec3& point, const Vec3& normal) {
    const float denominator = glm::dot(ray.direction, normal);
    // A near-zero dot product means the ray runs along the plane, and the division below would
    // overflow or be meaningless.
    if (std::abs(denominator) < 1e-8f) return std::nullopt;
    const float t = glm::dot(point - ray.origin, normal) / denominator;
    if (t < 0.0f) return std::nullopt;
    return ray.origin + ray.direction * t;
}

}  // namespace engine
