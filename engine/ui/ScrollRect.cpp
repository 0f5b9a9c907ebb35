/*
 * Scrolls by writing the content's anchored position, whether for a drag, a wheel notch, a
 * normalised position or the glide. Measured puts view and content into the viewport's space, and
 * CalculateOffset tells how far a proposed move would have to be taken back. A drag places the
 * content relative to where it began, while LateUpdate turns the movement into velocity; once the
 * drag ends, Glide uses up that velocity. LateUpdate also compares the position with the last one
 * it saw, so onValueChanged fires at most once per update, whatever moved the content.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {
namespace {

// Below this speed, in units per second, a glide or a spring-back ends.
constexpr float kRestSpeed = 1.0f;
// Moves of normalised positions smaller than this many units are not made.
constexpr float kPositionTolerance = 0.01f;

// A critically damped spring from current towards target that takes about smoothTime to settle;
// velocity carries over between calls.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when the smoothing time is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // A cheap approximation of exp(-x). With smoothTime 0.1 and dt 0.02, x is 0.4 and decay about
    // 0.67.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step reached or passed the target from the side it started on; the value then
    // lands on the target with zero velocity instead of swinging back.
    if ((target - current > 0.0f) == (output > target)) {
        output = target;
        velocity = dt > 0.0f ? (output - target) / dt : 0.0f;
    }
    return output;
}

// How far a drag past the edge moves the content: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // The result approaches viewSize but never reaches it: 1000 units of pull on a 1000 unit view
    // give 1 - 1 / 1.55, about 355 units.
    const float stretched = 1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f);
    return stretched * viewSize * (overStretching < 0.0f ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::viewport() const {
    if (RectTransform* view = m_viewport.get()) return view;
    return GetComponent<RectTransform>();
}

std::optional<ScrollRect::Measure> ScrollRect::Measured() const {
    RectTransform* content = m_content.get();
    RectTransform* view = viewport();
    if (!content || !view) return std::nullopt;
    // Layout runs before the corners are read, as it may change the size being measured.
    VerticalLayoutGroup::RebuildAll(content->gameObject());

    Measure measure;
    const Rect viewRect = view->rect();
    measure.view = {viewRect.min(), viewRect.max()};
    // Starts inverted so that the first corner replaces both limits.
    Vec2 low(std::numeric_limits<float>::max());
    Vec2 high(std::numeric_limits<float>::lowest());
    for (const Vec3& corner : content->WorldCorners()) {
        const Vec2 local(view->transform().InverseTransformPoint(corner));
        low = glm::min(low, local);
        high = glm::max(high, local);
    }
    // Content smaller than the view counts as the view's size, grown around its pivot.
    Vec2 size = high - low;
    Vec2 center = (high + low) * 0.5f;
    const Vec2 excess = measure.view.size() - size;
    for (int axis = 0; axis < 2; ++axis) {
        if (excess[axis] <= 0.0f) continue;
        // Keeps the pivot's edge in place. A 400 unit content in a 1000 unit view with pivot y 1
        // has an excess of 600, so the centre drops by 300 and the top stays where it was.
        center[axis] -= excess[axis] * (content->pivot()[axis] - 0.5f);
        size[axis] = measure.view.size()[axis];
    }
    measure.content = {center - size * 0.5f, center + size * 0.5f};
    return measure;
}

// Tests the move without making it. Measured has padded the content to at least the view's size,
// so on one axis the content cannot fall short at both edges and the order of the checks does not
// matter.
Vec2 ScrollRect::CalculateOffset(const Measure& measure, Vec2 delta) const {
    Vec2 offset(0.0f);
    if (m_movementType == MovementType::Unrestricted) return offset;
    const Vec2 min = measure.content.min + delta;
    const Vec2 max = measure.content.max + delta;
    if (m_horizontal) {
        const float minOffset = measure.view.min.x - min.x;
        const float maxOffset = measure.view.max.x - max.x;
        if (minOffset < -0.001f) {
            offset.x = minOffset;
        } else if (maxOffset > 0.001f) {
            offset.x = maxOffset;
        }
    }
    if (m_vertical) {
        const float minOffset = measure.view.min.y - min.y;
        const float maxOffset = measure.view.max.y - max.y;
        if (maxOffset > 0.001f) {
            offset.y = maxOffset;
        } else if (minOffset < -0.001f) {
            offset.y = minOffset;
        }
    }
    return offset;
}

float ScrollRect::NormalizedPosition(int axis) const {
    const std::optional<Measure> measure = Measured();
    if (!measure) return 0.0f;
    const float hidden = measure->content.size()[axis] - measure->view.size()[axis];
    // Nothing is hidden, so there is no range to divide by; the answer is only which side the
    // content is displaced to.
    if (hidden <= 0.0f) return measure->view.min[axis] > measure->content.min[axis] ? 1.0f : 0.0f;
    // With 2000 units hidden and the content's lower edge 500 below the view's, this is 0.25. It
    // is not clamped, so content pulled past an edge reads below 0 or above 1.
    return (measure->view.min[axis] - measure->content.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    SetNormalizedPosition(position.x, 0);
    SetNormalizedPosition(position.y, 1);
}

void ScrollRect::SetNormalizedPosition(float position, int axis) {
    const std::optional<Measure> measure = Measured();
    if (!measure) return;
    const float hidden = measure->content.size()[axis] - measure->view.size()[axis];
    const float contentMin = measure->view.min[axis] - position * hidden;
    Vec2 anchored = m_content->anchoredPosition();
    // Applies a shift measured in viewport space directly to the anchored position, which is why
    // both must share a scale. Unlike dragging, this also moves an axis whose scrolling is
    // switched off.
    const float target = anchored[axis] + contentMin - measure->content.min[axis];
    if (std::abs(anchored[axis] - target) <= kPositionTolerance) return;
    anchored[axis] = target;
    m_content->SetAnchoredPosition(anchored);
    m_velocity[axis] = 0.0f;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    const Vec2 current = m_content->anchoredPosition();
    if (!m_horizontal) position.x = current.x;
    if (!m_vertical) position.y = current.y;
    if (position != current) m_content->SetAnchoredPosition(position);
}

// Converts into the viewport's space rather than the content's, so the reference stays still while
// the content moves under the pointer.
std::optional<Vec2> ScrollRect::LocalCursor(const PointerEventData& eventData) const {
    const RectTransform* view = viewport();
    if (!view) return std::nullopt;
    if (const Canvas* canvas = gameObject().GetComponentInParent<Canvas>()) {
        return canvas->ScreenPointToLocalPoint(*view, eventData.position);
    }
    return ScreenPointToLocalPointInRectangle(*view, eventData.position, nullptr);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    // Stops a running glide before any drag has begun.
    m_velocity = Vec2(0.0f);
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left || !m_content) return;
    const std::optional<Vec2> cursor = LocalCursor(eventData);
    if (!cursor) return;
    m_pointerStartLocalCursor = *cursor;
    m_contentStartPosition = m_content->anchoredPosition();
    // Set only once the start positions are known; OnDrag ignores the events of a drag that could
    // not start.
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!m_dragging || eventData.button != PointerButton::Left || !m_content) return;
    const std::optional<Vec2> cursor = LocalCursor(eventData);
    const std::optional<Measure> measure = Measured();
    if (!cursor || !measure) return;
    // Computed from the start of the drag instead of adding up deltas, so resistance at an edge
    // does not accumulate.
    Vec2 position = m_contentStartPosition + (*cursor - m_pointerStartLocalCursor);
    const Vec2 offset = CalculateOffset(*measure, position - m_content->anchoredPosition());
    position += offset;
    if (m_movementType == MovementType::Elastic) {
        for (int axis = 0; axis < 2; ++axis) {
            // The offset has already brought the content back to the edge; this lets it out again
            // by the reduced amount. Pulled 1000 units too far in a 1000 unit view, it rests about
            // 355 past the edge.
            if (offset[axis] != 0.0f) position[axis] -= RubberDelta(offset[axis], measure->view.size()[axis]);
        }
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    // The velocity is left alone, for Glide to continue from.
    m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (m_scrollSensitivity == 0.0f || m_dragging || !m_content) return;
    const std::optional<Measure> measure = Measured();
    if (!measure) return;
    Vec2 notches = eventData.scrollDelta;
    // A wheel turned over a list that only scrolls sideways moves it sideways. Away from the user
    // shows what lies above, or on a sideways list what lies to the right.
    if (!m_vertical && notches.x == 0.0f) notches.x = notches.y;
    const Vec2 delta(-notches.x * m_scrollSensitivity, -notches.y * m_scrollSensitivity);
    Vec2 position = m_content->anchoredPosition() + delta;
    if (m_movementType != MovementType::Unrestricted)
        position += CalculateOffset(*measure, position - m_content->anchoredPosition());
    // Otherwise an earlier glide would carry on from the new position.
    m_velocity = Vec2(0.0f);
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEnable() {
    // Moves made while disabled are thereby not reported as a change.
    if (m_content) m_previousPosition = m_content->anchoredPosition();
}

void ScrollRect::OnDisable() {
    // A drag cut short here may get no end event, and a flag left set would block both the wheel
    // and the glide.
    m_dragging = false;
    m_velocity = Vec2(0.0f);
}

void ScrollRect::Glide(const Measure& measure, float dt) {
    const Vec2 offset = CalculateOffset(measure, Vec2(0.0f));
    // At rest and within bounds nothing is written, which leaves the position to other code.
    if (offset == Vec2(0.0f) && m_velocity == Vec2(0.0f)) return;
    Vec2 position = m_content->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
        // The spring takes over from inertia while the content is out of bounds, and works with
        // inertia off too.
        if (m_movementType == MovementType::Elastic && offset[axis] != 0.0f) {
            float speed = m_velocity[axis];
            position[axis] =
                SmoothDamp(position[axis], position[axis] + offset[axis], speed, m_elasticity, dt);
            m_velocity[axis] = std::abs(speed) < kRestSpeed ? 0.0f : speed;
        } else if (m_inertia) {
            // Raising the rate to dt makes the decay independent of frame rate: at 0.135, two
            // half-second steps of about 0.367 leave the same 13.5% as one full second.
            m_velocity[axis] *= std::pow(m_decelerationRate, dt);
            if (std::abs(m_velocity[axis]) < kRestSpeed) m_velocity[axis] = 0.0f;
            position[axis] += m_velocity[axis] * dt;
        } else {
            m_velocity[axis] = 0.0f;
        }
    }
    if (m_movementType == MovementType::Clamped) {
        position += CalculateOffset(measure, position - m_content->anchoredPosition());
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    if (!m_content) return;
    const std::optional<Measure> measure = Measured();
    if (!measure) return;
    const float dt = engine().time().unscaledDeltaTime;
    if (!m_dragging) Glide(*measure, dt);
    const Vec2 position = m_content->anchoredPosition();
    if (m_dragging && m_inertia && dt > 0.0f) {
        const Vec2 dragVelocity = (position - m_previousPosition) / dt;
        // Blends in recent movement, by 0.16 at a dt of 0.016 and fully from 0.1 up. Holding still
        // before release therefore lets the velocity fade.
        m_velocity = glm::mix(m_velocity, dragVelocity, std::min(1.0f, dt * 10.0f));
    }
    if (position != m_previousPosition) {
        // Stored before the handlers run, so a move made by a handler is noticed in the next
        // update.
        m_previousPosition = position;
        m_onValueChanged.Invoke(normalizedPosition());
    }
}

}  // namespace engine
