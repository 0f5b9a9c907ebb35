#pragma once

#include <cstdint>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/UICamera.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode : uint8_t {
    ScreenSpaceOverlay,  // drawn over everything, in screen pixels
    ScreenSpaceCamera,   // a plane planeDistance in front of its camera, filling the camera's view
    WorldSpace,          // placed by its own transform in the 3D scene (the counter above the craft)
};

// How the reference resolution is scaled to the screen (the screen modes only).
enum class CanvasScaleMode : uint8_t {
    // The whole reference area fits on the screen: the smaller of the width and height ratios, so a
    // wider window adds width and a taller one adds height. 9:16 screens scale exactly.
    Expand,
    // A logarithmic blend of the width ratio (match 0) and the height ratio (match 1).
    MatchWidthOrHeight,
};

// The root of a UI tree. In the screen modes it drives its own RectTransform to cover the screen in
// reference units (1080 x 1920 by default, scaled by scaleFactor()) and places itself: at the screen
// in pixels for an overlay (so an element's world x and y are its screen pixel), or on the camera's
// plane for camera mode. A world-space canvas is placed by its transform and sized by its
// RectTransform; switching a canvas to world space gives back the placement it had before a screen
// mode drove it.
//
// Drawing and hit order: overlays over camera and world canvases; within those two tiers by
// sortingOrder, then by creation (a later canvas over an earlier one); within a canvas, later
// siblings over earlier ones and children over parents. A canvas inside another one belongs to it,
// unless it overrides sorting.
//
// Settings are changed on the main thread at any time; UpdatePlacement runs in the event system's
// input phase and before drawing, and may be called by anyone who needs fresh positions.
class Canvas final : public Component {
public:
    Canvas();

    RenderMode renderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode mode);
    // The camera of camera mode and the event camera of world space. Without one (or once it is
    // destroyed) a camera-mode canvas behaves as an overlay and a world-space canvas takes the main
    // camera.
    Camera* worldCamera() const { return m_worldCamera.get(); }
    void SetWorldCamera(Camera* camera);
    float planeDistance() const { return m_planeDistance; }
    void SetPlaneDistance(float distance);
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }
    bool overrideSorting() const { return m_overrideSorting; }
    void SetOverrideSorting(bool override) { m_overrideSorting = override; }

    Vec2 referenceResolution() const { return m_referenceResolution; }
    void SetReferenceResolution(Vec2 resolution);
    CanvasScaleMode scaleMode() const { return m_scaleMode; }
    float matchWidthOrHeight() const { return m_match; }
    void SetScaleMode(CanvasScaleMode mode, float matchWidthOrHeight = 0.5f);
    // Screen pixels per reference unit (the screen modes).
    float scaleFactor() const;
    Vec2 screenSize() const;

    bool isRootCanvas() const;
    Canvas& rootCanvas();
    const Canvas& rootCanvas() const;
    // The canvas whose order this canvas's graphics take: itself when root or overriding sorting.
    const Canvas& sortingCanvas() const;
    bool isSortingCanvas() const { return isRootCanvas() || m_overrideSorting; }
    uint64_t creationIndex() const { return m_creationIndex; }
    // Whether the root canvas draws as a screen overlay (camera mode without a camera included).
    bool drawsAsOverlay() const;

    // Places and sizes a root canvas of the screen modes; does nothing for the others. Returns
    // whether this is a root canvas (of any mode), so a caller need not ask again.
    bool UpdatePlacement();

    // The camera events on this canvas map through; null for overlays (and for a world-space canvas
    // when there is no camera at all).
    Camera* eventCamera() const;
    // The ray through a screen point for this canvas, or nothing (world space without a camera).
    std::optional<Ray> ScreenPointToRay(Vec2 screenPoint) const;
    std::optional<Vec2> WorldToScreenPoint(const Vec3& world) const;
    // The screen point under an element's pivot.
    std::optional<Vec2> ScreenPointOf(const RectTransform& element) const;
    // The point of the element's plane under a screen point, in the element's local space.
    std::optional<Vec2> ScreenPointToLocalPoint(const RectTransform& element, Vec2 screenPoint) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The placement the canvas had before a screen mode drove it, given back for world space.
    struct OwnPlacement {
        Vec2 sizeDelta;
        Vec2 pivot;
        Vec3 localPosition;
        Quat localRotation;
        Vec3 localScale;
        Vec2 anchorMin;
        Vec2 anchorMax;
    };

    void PlaceRoot(const Vec3& position, const Quat& rotation, float worldScale, Vec2 size);

    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> m_worldCamera;
    float m_planeDistance = 100.0f;
    int m_sortingOrder = 0;
    bool m_overrideSorting = false;
    Vec2 m_referenceResolution{1080.0f, 1920.0f};
    CanvasScaleMode m_scaleMode = CanvasScaleMode::Expand;
    float m_match = 0.5f;
    uint64_t m_creationIndex;
    std::optional<OwnPlacement> m_ownPlacement;
};

// The point of an element's plane under a screen point, in the element's local space: through the
// camera when one is given, else as a screen overlay sees it. Nothing when the ray misses the plane.
std::optional<Vec2> ScreenPointToLocalPointInRectangle(const RectTransform& element, Vec2 screenPoint,
                                                       const Camera* camera);
// The screen point of a world point, through the camera when one is given, else as an overlay;
// nothing behind a perspective camera.
std::optional<Vec2> WorldToScreenPoint(const Camera* camera, const Vec3& world);

}  // namespace engine
