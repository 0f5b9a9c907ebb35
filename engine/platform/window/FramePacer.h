#pragma once

namespace engine {

// Keeps frames 1 / targetFrameRate apart on a steady cadence, however fast the display could go:
// the window loop asks it how long to sleep after each frame. A frame that runs late is followed
// at once; more than a whole frame late, the cadence starts again from now instead of rushing to
// catch up. Times are seconds of any monotonic clock. Used by the window loop only.
class FramePacer {
public:
    // At the start of a frame: the real seconds since the previous frame started (0 the first time).
    double BeginFrame(double now);
    // After the frame: how long to wait before the next one may start (0 without a cap, that is a
    // targetFrameRate of 0 or less, and when running late).
    double WaitAfterFrame(double now, int targetFrameRate);

private:
    bool m_started = false;
    bool m_scheduled = false;
    double m_lastStart = 0.0;
    double m_nextStart = 0.0;
};

}  // namespace engine
