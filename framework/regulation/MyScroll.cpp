#include "framework/regulation/MyScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ScrollRect.h"

namespace Tollvane {
namespace {

// The nearest whole number, a tie going to the even one.
int RoundHalfToEven(float value) {
    const float lower = std::floor(value);
    const float fraction = value - lower;
    int rounded = static_cast<int>(lower);
    if (fraction > 0.5f || (fraction == 0.5f && rounded % 2 != 0)) ++rounded;
    return rounded;
}

}  // namespace

void MyScroll::Awake() {
    m_cacheScrollRect = GetComponent<engine::ScrollRect>();
    if (engine::ScrollRect* scroll = m_cacheScrollRect.get()) scroll->SetScrollSensitivity(0.0f);
}

void MyScroll::OnScroll(engine::PointerEventData& eventData) {
    engine::ScrollRect* scroll = m_cacheScrollRect.get();
    if (!scroll || m_max <= 0.0f || scroll->isDragging()) return;
    // A notch away from the user shows the stop above.
    m_wheelRest -= eventData.scrollDelta.y;
    const float whole = std::trunc(m_wheelRest);
    m_wheelRest -= whole;
    if (whole == 0.0f) return;
    m_num = std::clamp(m_num + static_cast<int>(whole), 0, static_cast<int>(m_max));
    scroll->SetVerticalNormalizedPosition((m_max - static_cast<float>(m_num)) / m_max);
    scroll->StopMovement();
}

void MyScroll::Init(int now, int max) {
    m_num = now;
    m_max = static_cast<float>(max - 1);
}

void MyScroll::OnEndDrag(engine::PointerEventData& /*eventData*/) {
    if (m_max <= 0.0f) {
        m_num = 0;
        return;
    }
    engine::ScrollRect* scroll = m_cacheScrollRect.get();
    if (!scroll) return;
    const float c = std::clamp(scroll->verticalNormalizedPosition(), 0.0f, 1.0f);
    m_num = RoundHalfToEven(m_max - c * m_max);
    const int k = RoundHalfToEven(c * m_max);
    scroll->SetVerticalNormalizedPosition(static_cast<float>(k) / m_max);
    // Already on the stop the position does not move, so the glide is stopped here too.
    scroll->StopMovement();
}

}  // namespace Tollvane
