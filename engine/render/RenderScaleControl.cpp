/*
 * Turns frame times into a drawing scale. Feed gathers a window of times and passes their median
 * to Judge, which changes the level at most once per window. A step down opens a trial that the
 * next window settles before anything else is weighed; TakeBack undoes a failed trial, or later a
 * kept step that stopped paying.
 */
#include "engine/render/RenderScaleControl.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderScaleControl::RenderScaleControl(double budgetSeconds) : m_budget(budgetSeconds) {}

float RenderScaleControl::Feed(double frameSeconds) {
    if (!std::isfinite(frameSeconds) || frameSeconds < 0.0) return scale();
    m_times[static_cast<size_t>(m_count++)] = frameSeconds;
    if (m_count < kWindow) return scale();
    m_count = 0;
    std::array<double, kWindow> sorted = m_times;
    std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
    Judge(sorted[kWindow / 2]);
    return scale();
}

void RenderScaleControl::Judge(double median) {
    if (!(m_budget > 0.0)) {
        m_level = 0;
        m_trialFrom = -1;
        return;
    }
    if (m_windowsSinceUp <= kBounceWindows) ++m_windowsSinceUp;
    if (m_trialFrom >= 0) return JudgeTrial(median);
    if (m_holdWindows > 0) --m_holdWindows;
    if (m_keptFrom >= 0 && median >= m_keptFromMedian) return TakeBack(m_keptFrom);
    if (median > m_budget) {
        m_windowsWithRoom = 0;
        if (m_level < kLevels - 1 && m_holdWindows == 0) StepDown(median);
        return;
    }
    if (m_level == 0) return;
    const float current = scale();
    const float larger = LevelScale(m_level - 1);
    const double grown = static_cast<double>(larger / current);
    // Cost is taken to grow with the pixel count, the square of the scale. From 0.95 to 1.0 that
    // is about 1.108 times, so with a budget of 16.7 ms the median must be about 12.8 ms or less.
    if (median * grown * grown > m_budget * kRoomToStepUp) {
        m_windowsWithRoom = 0;
        return;
    }
    if (++m_windowsWithRoom < m_windowsToWait) return;
    m_windowsWithRoom = 0;
    m_windowsSinceUp = 0;
    --m_level;
    if (m_level <= m_keptFrom) m_keptFrom = -1;
}

void RenderScaleControl::StepDown(double median) {
    // Were the whole frame pixels, this scale would just fit; the rest of the frame does not
    // shrink with it, so this never steps too far.
    const float fits = scale() * static_cast<float>(std::sqrt(m_budget / median));
    // At full scale, 25 ms against 16.7 ms fits at about 0.816, which is 3.67 steps, so level 4
    // (0.8). The small subtraction stops rounding error from adding a level.
    const int level = static_cast<int>(std::ceil((1.0f - fits) / kStep - 1e-4f));
    m_trialFrom = m_level;
    m_trialMedian = median;
    m_level = std::clamp(level, std::min(m_level + m_leastLevelsDown, kLevels - 1), kLevels - 1);
    const bool bounced = m_windowsSinceUp <= kBounceWindows;
    m_windowsToWait = bounced ? std::min(m_windowsToWait * 2, kLongestWaitWindows) : kFirstWaitWindows;
}

void RenderScaleControl::JudgeTrial(double median) {
    // Going from 1.0 to 0.8 should save 36% of the pixels: 9 ms of 25 ms, of which a quarter, 2.25
    // ms, must really be saved.
    const double shrunk = static_cast<double>(scale() / LevelScale(m_trialFrom));
    const double pixelSaving = m_trialMedian * (1.0 - shrunk * shrunk);
    const bool cheaper = m_trialMedian - median >= kShareOfSavingToKeep * pixelSaving;
    const int from = m_trialFrom;
    m_trialFrom = -1;
    if (cheaper) {
        m_leastLevelsDown = 1;
        m_nextHoldWindows = kFirstHoldWindows;
        m_keptFrom = from;
        m_keptFromMedian = m_trialMedian;
        return;
    }
    TakeBack(from);
}

void RenderScaleControl::TakeBack(int level) {
    m_leastLevelsDown = std::min(2 * (m_level - level), kLevels - 1);
    m_level = level;
    m_keptFrom = -1;
    m_windowsWithRoom = 0;
    m_holdWindows = m_nextHoldWindows;
    m_nextHoldWindows = std::min(2 * m_nextHoldWindows, kLongestHoldWindows);
}

}  // namespace engine
