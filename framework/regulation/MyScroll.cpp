#include "framework/regulation/MyScroll.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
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
