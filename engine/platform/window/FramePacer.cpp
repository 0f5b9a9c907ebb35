/*
 * Plans frame starts one period apart, measuring from the previous planned start so that small
 * delays do not add up. BeginFrame must come first, as its time anchors the first plan.
 */
#include "engine/platform/window/FramePacer.h"

#include <algorithm>

namespace engine {

double FramePacer::BeginFrame(double now) {
    const double elapsed = m_started ? std::max(0.0, now - m_lastStart) : 0.0;
    m_started = true;
    m_lastStart = now;
    return elapsed;
}

double FramePacer::WaitAfterFrame(double now, int targetFrameRate) {
    if (targetFrameRate <= 0) {
        m_scheduled = false;
        return 0.0;
    }
    const double period = 1.0 / targetFrameRate;
    double next = (m_scheduled ? m_nextStart : m_lastStart) + period;
    // With a period of 0.02 s, 0.01 s late keeps the plan and waits 0; 0.03 s late moves it to
    // now.
    if (now - next > period) next = now;
    m_nextStart = next;
    m_scheduled = true;
    return std::max(0.0, next - now);
}

}  // namespace engine
