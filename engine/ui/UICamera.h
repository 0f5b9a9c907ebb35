#pragma once

#include <optional>

#include "engine/core/Math.h"

namespace engine {

class Camera;

// A ray in world space; direction has unit length.
struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};
};

// How the UI sees a camera: its pose and projection. The camera looks along its own +z with y up
// (the engine's left-handed convention); fieldOfView is vertical, in degrees. Screen points are
// bottom-left pixels of a full-screen viewport.
struct CameraView {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool orthographic = false;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;  // half the view's height in world units
    float nearClip = 0.3f;
    float aspect = 0.0f;  // width over height; 0 takes the screen's
};

// The functions below are pure and may be called anywhere.

// The view of a render camera now: the one place the UI reads engine::Camera.
CameraView ViewOf(const Camera& camera);

// The ray through a screen point, starting on the near plane.
Ray ScreenPointToRay(const CameraView& view, Vec2 screenPoint, Vec2 screenSize);
// The screen point of a world point, or nothing when the point is behind a perspective camera.
std::optional<Vec2> WorldToScreenPoint(const CameraView& view, const Vec3& world, Vec2 screenSize);
// The height in world units that the screen covers at a distance in front of the camera.
float ViewHeightAt(const CameraView& view, float distance);
// Where a ray meets the plane through point with the given normal; nothing when parallel or behind.
std::optional<Vec3> IntersectPlane(const Ray& ray, const Vec3& point, const Vec3& normal);

}  // namespace engine
