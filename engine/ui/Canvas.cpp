/*
 * Keeps a root canvas fitted to its screen or camera and converts between screen points, world
 * points and element-local points. The setters that affect placement end in UpdatePlacement, which
 * works out position, scale and size and hands them to PlaceRoot; a nested canvas is left alone
 * and takes its mode and camera from the root. Point conversion goes through a ray: straight along
 * z for an overlay, through the event camera otherwise. Enabling a canvas registers it with the
 * event system, which then keeps its placement fresh.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

uint64_t s_nextCreationIndex = 0;
// Overlay rays start this far in front of the screen plane.
constexpr float kOverlayRayStart = 100000.0f;

// At least 1 x 1, so that a zero-sized screen gives no zero ratio, which scaleFactor takes the
// logarithm of and UpdatePlacement divides by.
Vec2 ScreenSizeOf(Engine& engine) {
    const Screen& screen = engine.screen();
    return {static_cast<float>(std::max(screen.width, 1)), static_cast<float>(std::max(screen.height, 1))};
}

Ray OverlayRay(Vec2 screenPoint) {
    return Ray{Vec3(screenPoint, -kOverlayRayStart), Vec3(0.0f, 0.0f, 1.0f)};
}

// The plane passes through the element's pivot and faces along its forward axis, so a hit has a
// local z of about 0 and dropping it loses nothing. A ray that misses the plane gives nothing.
std::optional<Vec2> LocalPointOnPlane(const RectTransform& element, const Ray& ray) {
    const Transform& t = element.transform();
    const std::optional<Vec3> hit = IntersectPlane(ray, t.position(), t.forward());
    if (!hit) return std::nullopt;
    return Vec2(t.InverseTransformPoint(*hit));
}

// The tolerance grows with a: 1e-5 up to length 1, and 0.01 for a position 1000 units from the
// origin.
bool NearlyEqual(const Vec3& a, const Vec3& b) {
    return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(1e-5f * std::max(1.0f, glm::length(a)))));
}

}  // namespace

Canvas::Canvas() : m_creationIndex(s_nextCreationIndex++) {}

void Canvas::SetRenderMode(RenderMode mode) {
    m_renderMode = mode;
    // The saved placement exists only if a screen mode has driven this canvas. Resetting it after
    // use lets the next screen mode save whatever placement the canvas has by then.
    if (mode == RenderMode::WorldSpace && m_ownPlacement) {
        RectTransform& rect = EnsureRectTransform(gameObject());
        rect.SetAnchors(m_ownPlacement->anchorMin, m_ownPlacement->anchorMax);
        rect.SetPivot(m_ownPlacement->pivot);
        rect.SetSizeDelta(m_ownPlacement->sizeDelta);
        transform().SetLocalPosition(m_ownPlacement->localPosition);
        transform().SetLocalRotation(m_ownPlacement->localRotation);
        transform().SetLocalScale(m_ownPlacement->localScale);
        m_ownPlacement.reset();
    }
    UpdatePlacement();
}

void Canvas::SetWorldCamera(Camera* camera) {
    m_worldCamera = camera;
    UpdatePlacement();
}

void Canvas::SetPlaneDistance(float distance) {
    m_planeDistance = distance;
    UpdatePlacement();
}

void Canvas::SetReferenceResolution(Vec2 resolution) {
    m_referenceResolution = glm::max(resolution, Vec2(1.0f));
    UpdatePlacement();
}

void Canvas::SetScaleMode(CanvasScaleMode mode, float matchWidthOrHeight) {
    m_scaleMode = mode;
    m_match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    UpdatePlacement();
}

Vec2 Canvas::screenSize() const {
    return ScreenSizeOf(engine());
}

// A 1440 x 1920 screen against 1080 x 1920 has ratios 1.33 and 1; Expand takes 1. The blend
// averages logarithms, so ratios of 2 and 0.5 at match 0.5 give 2^0 = 1, where a plain average
// would give 1.25.
float Canvas::scaleFactor() const {
    const Vec2 ratio = screenSize() / m_referenceResolution;
    if (m_scaleMode == CanvasScaleMode::Expand) return std::min(ratio.x, ratio.y);
    return std::exp2(std::lerp(std::log2(ratio.x), std::log2(ratio.y), m_match));
}

bool Canvas::isRootCanvas() const {
    const Transform* parent = transform().parent();
    return !parent || !parent->gameObject().GetComponentInParent<Canvas>();
}

Canvas& Canvas::rootCanvas() {
    return const_cast<Canvas&>(std::as_const(*this).rootCanvas());
}

// Keeps climbing after a find, so the topmost canvas wins over nearer ones.
const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        if (const Canvas* canvas = t->gameObject().GetComponent<Canvas>()) root = canvas;
    }
    return *root;
}

const Canvas& Canvas::sortingCanvas() const {
    for (const Transform* t = &transform(); t; t = t->parent()) {
        const Canvas* canvas = t->gameObject().GetComponent<Canvas>();
        if (canvas && canvas->isSortingCanvas()) return *canvas;
    }
    return rootCanvas();
}

bool Canvas::drawsAsOverlay() const {
    const Canvas& root = rootCanvas();
    return root.m_renderMode == RenderMode::ScreenSpaceOverlay ||
           (root.m_renderMode == RenderMode::ScreenSpaceCamera && !root.m_worldCamera);
}

Camera* Canvas::eventCamera() const {
    if (drawsAsOverlay()) return nullptr;
    const Canvas& root = rootCanvas();
    if (Camera* camera = root.m_worldCamera.get()) return camera;
    // Reached only in world space: camera mode without a camera already counted as an overlay
    // above.
    return Camera::Main(engine());
}

void Canvas::Awake() {
    EnsureRectTransform(gameObject());
    UpdatePlacement();
}

void Canvas::OnEnable() {
    engine().Get<EventSystem>().RegisterCanvas(*this);
    UpdatePlacement();
}

void Canvas::OnDisable() {
    if (auto* events = engine().Find<EventSystem>()) events->UnregisterCanvas(*this);
}

bool Canvas::UpdatePlacement() {
    if (!isRootCanvas()) return false;
    if (m_renderMode == RenderMode::WorldSpace) return true;
    const float scale = scaleFactor();
    const Vec2 screen = screenSize();
    // A 540 x 1920 screen scales by 0.5 under Expand with the default reference, so the canvas
    // becomes 1080 x 3840 units.
    const Vec2 size = screen / scale;
    // This is the root, so it draws as an overlay by its own settings (drawsAsOverlay would look
    // for the root again, up the parents, every frame).
    if (m_renderMode == RenderMode::ScreenSpaceOverlay || !m_worldCamera) {
        // The centre of the screen, with the scale factor as world scale: at 1080 x 1920 the pivot
        // sits at (540, 960) and the lower left corner lands on (0, 0).
        PlaceRoot(Vec3(screen * 0.5f, 0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f), scale, size);
        return true;
    }
    const CameraView view = ViewOf(*m_worldCamera);
    const Vec3 position = view.position + view.rotation * Vec3(0.0f, 0.0f, m_planeDistance);
    // The canvas's height must span the view's height at the plane: a view 192 world units high
    // over 1920 reference units gives a scale of 0.1.
    PlaceRoot(position, view.rotation, ViewHeightAt(view, m_planeDistance) / size.y, size);
    return true;
}

void Canvas::PlaceRoot(const Vec3& position, const Quat& rotation, float worldScale, Vec2 size) {
    RectTransform& rect = EnsureRectTransform(gameObject());
    Transform& t = transform();
    // Saved before the first change only; a later call would save the driven values and lose the
    // canvas's own.
    if (!m_ownPlacement) {
        m_ownPlacement =
            OwnPlacement{rect.sizeDelta(), rect.pivot(),     t.localPosition(), t.localRotation(),
                         t.localScale(),   rect.anchorMin(), rect.anchorMax()};
    }
    // Anchored at one point, so that its size is the screen's whatever its parent's rectangle (a
    // root canvas stretched over a parent would be the parent's size larger).
    if (rect.anchorMin() != Vec2(0.5f) || rect.anchorMax() != Vec2(0.5f))
        rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
    rect.SetPivot(Vec2(0.5f));
    rect.SetSizeDelta(size);
    if (!NearlyEqual(t.position(), position)) t.SetPosition(position);
    // A quaternion and its negative are the same rotation, hence the absolute dot product; close
    // to 1 means the canvas is already turned the right way.
    if (std::abs(glm::dot(t.rotation(), rotation)) < 1.0f - 1e-7f) t.SetRotation(rotation);
    const Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3(1.0f);
    // Divides out the parent's scale so the world scale comes out as asked; the floor avoids a
    // division by zero under a parent scaled to 0.
    const Vec3 local = Vec3(worldScale) / glm::max(glm::abs(parentScale), Vec3(1e-12f));
    if (!NearlyEqual(t.localScale(), local)) t.SetLocalScale(local);
}

std::optional<Ray> Canvas::ScreenPointToRay(Vec2 screenPoint) const {
    if (drawsAsOverlay()) return OverlayRay(screenPoint);
    const Camera* camera = eventCamera();
    if (!camera) return std::nullopt;
    return engine::ScreenPointToRay(ViewOf(*camera), screenPoint, screenSize());
}

std::optional<Vec2> Canvas::WorldToScreenPoint(const Vec3& world) const {
    if (drawsAsOverlay()) return Vec2(world);
    const Camera* camera = eventCamera();
    if (!camera) return std::nullopt;
    return engine::WorldToScreenPoint(ViewOf(*camera), world, screenSize());
}

std::optional<Vec2> Canvas::ScreenPointOf(const RectTransform& element) const {
    return WorldToScreenPoint(element.transform().position());
}

std::optional<Vec2> Canvas::ScreenPointToLocalPoint(const RectTransform& element, Vec2 screenPoint) const {
    const std::optional<Ray> ray = ScreenPointToRay(screenPoint);
    if (!ray) return std::nullopt;
    return LocalPointOnPlane(element, *ray);
}

std::optional<Vec2> ScreenPointToLocalPointInRectangle(const RectTransform& element, Vec2 screenPoint,
                                                       const Camera* camera) {
    if (!camera) return LocalPointOnPlane(element, OverlayRay(screenPoint));
    return LocalPointOnPlane(element,
                             ScreenPointToRay(ViewOf(*camera), screenPoint, ScreenSizeOf(element.engine())));
}

std::optional<Vec2> WorldToScreenPoint(const Camera* camera, const Vec3& world) {
    if (!camera) return Vec2(world);
    return WorldToScreenPoint(ViewOf(*camera), world, ScreenSizeOf(camera->engine()));
}

}  // namespace engine
