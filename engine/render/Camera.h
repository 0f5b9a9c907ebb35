#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;
class Scene;

enum class CameraClear {
    SolidColor,  // clear colour and depth (the main camera's background colour)
    DepthOnly,   // draw over what earlier cameras drew (the UI camera)
    Nothing,
};

// A view into the scene from its object's transform, looking along the object's +z with +y up
// (left-handed). Cameras draw in the order of their depth, each the objects whose layer its
// culling mask holds. The main camera is the active, enabled camera on an object tagged
// "MainCamera"; a CameraBrain on it moves it to the live virtual camera. Setters may be called at
// any time on the main thread; the renderer only reads.
//
//   GameObject& eye = scene.CreateGameObject("Main Camera");
//   eye.SetTag(Camera::kMainCameraTag);
//   eye.AddComponent<Camera>().SetBackgroundColor({0.5f, 0.8f, 1.0f, 1.0f});
class Camera : public Component {
public:
    static constexpr char kMainCameraTag[] = "MainCamera";

    struct Settings {
        Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
        CameraClear clear = CameraClear::SolidColor;
        float fieldOfView = 60.0f;  // vertical, degrees
        float nearClip = 0.3f;
        float farClip = 1000.0f;
        bool orthographic = false;
        float orthographicSize = 5.0f;       // half the view's height, units
        float depth = 0.0f;                  // draw order: lower first
        uint32_t cullingMask = 0xFFFFFFFFu;  // bit n draws objects on layer n
    };

    Camera() : Camera(Settings{}) {}
    explicit Camera(const Settings& settings) : m_settings(settings) {}

    // The main camera of the active scene, else of the scene of objects that survive loads; null
    // when there is none.
    static Camera* Main(Engine& engine);
    static Camera* Main(Scene& scene);

    const Settings& settings() const { return m_settings; }
    const Color& backgroundColor() const { return m_settings.backgroundColor; }
    void SetBackgroundColor(const Color& color) { m_settings.backgroundColor = color; }
    CameraClear clear() const { return m_settings.clear; }
    void SetClear(CameraClear clear) { m_settings.clear = clear; }
    float fieldOfView() const { return m_settings.fieldOfView; }
    void SetFieldOfView(float degrees) { m_settings.fieldOfView = degrees; }
    float nearClip() const { return m_settings.nearClip; }
    float farClip() const { return m_settings.farClip; }
    void SetClipPlanes(float nearClip, float farClip);
    bool orthographic() const { return m_settings.orthographic; }
    void SetOrthographic(bool on, float size = 5.0f);
    float orthographicSize() const { return m_settings.orthographicSize; }
    float depth() const { return m_settings.depth; }
    void SetDepth(float depth) { m_settings.depth = depth; }
    uint32_t cullingMask() const { return m_settings.cullingMask; }
    void SetCullingMask(uint32_t mask) { m_settings.cullingMask = mask; }
    bool DrawsLayer(int layer) const;

    // Width over height: the engine's screen unless set to a positive value.
    float aspect() const;
    void SetAspect(float aspect) { m_aspect = aspect; }

    // World to camera space (+z ahead), without the object's scale.
    Mat4 ViewMatrix() const;
    // Camera space to clip space; left-handed, depth mapped to -1..1.
    Mat4 ProjectionMatrix() const;
    Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

    // Viewport coordinates: x and y from 0 (bottom left) to 1 (top right), z the distance ahead of
    // the camera along its forward axis.
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    // As viewport coordinates, in pixels of the engine's screen (origin bottom left).
    Vec3 WorldToScreenPoint(const Vec3& world) const;

private:
    Settings m_settings;
    float m_aspect = 0.0f;
};

}  // namespace engine
