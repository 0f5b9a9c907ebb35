#pragma once

#include <array>

namespace engine {

// Chooses the share of the window's width and height the 3D pass is drawn at, from the frame
// times it is fed: when the frames of a window of them run over the budget it steps down (to the
// step a picture that costs as the pixels do would fit, at least one), never below kLowest; when
// they leave room for the next step up even at its larger picture, for long enough, it steps up
// one. A step down soon after a step up (the larger picture did not fit after all) makes the next
// step up wait twice as long, so a frame time near a step's edge does not swing the picture to
// and fro; a slow spell such as a scene load only delays the way back by its own length.
// A step down is on trial for the window after it: when the smaller picture did not make the
// frame cheaper (drawing scaled costs a stretch to the screen, which a software renderer may pay
// more for than the pixels saved), it is undone, no step down is tried for a while (twice as long
// after each failed trial) and the next trial goes twice as deep. A step kept is taken back the
// same way once its frames cost what the larger picture did (a trial that only looked cheaper). Pure: the
// caller feeds the times (seconds).
class RenderScaleControl {
public:
    static constexpr float kLowest = 0.6f;
    static constexpr float kStep = 0.05f;
    static constexpr int kWindow = 20;  // frames judged together (their median)

    explicit RenderScaleControl(double budgetSeconds = 1.0 / 60.0);

    // The frame time to stay under (seconds); 0 or less lifts it.
    void SetBudget(double seconds) { m_budget = seconds; }
    double budget() const { return m_budget; }
    // One frame's time, in seconds; returns the scale for the frames after it.
    float Feed(double frameSeconds);
    float scale() const { return LevelScale(m_level); }

private:
    static constexpr int kLevels = 9;  // 1.0 down to kLowest in kStep
    static constexpr int kFirstWaitWindows = 3;
    static constexpr int kLongestWaitWindows = 24;
    static constexpr int kBounceWindows = 6;     // a step down this soon after a step up undoes it
    static constexpr int kFirstHoldWindows = 3;  // no step down after a failed trial
    static constexpr int kLongestHoldWindows = 48;
    // Of what the pixels alone would save, what a step down must save to stay.
    static constexpr double kShareOfSavingToKeep = 0.25;
    // Of the budget, what a step up must expect to leave unused.
    static constexpr double kRoomToStepUp = 0.85;

    static float LevelScale(int level) { return 1.0f - kStep * static_cast<float>(level); }
    void Judge(double median);
    void StepDown(double median);
    // Whether the step on trial made the frame cheaper; undoes it when not.
    void JudgeTrial(double median);
    // Back to the larger picture of a step down that does not pay.
    void TakeBack(int level);

    double m_budget;
    int m_level = 0;  // 0 is full scale
    std::array<double, kWindow> m_times{};
    int m_count = 0;
    int m_windowsWithRoom = 0;
    int m_windowsToWait = kFirstWaitWindows;
    int m_windowsSinceUp = kBounceWindows + 1;
    // The step down on trial: the level it left (-1: none) and the frame time before it.
    int m_trialFrom = -1;
    double m_trialMedian = 0.0;
    int m_holdWindows = 0;  // left before a step down may be tried again
    int m_nextHoldWindows = kFirstHoldWindows;
    int m_leastLevelsDown = 1;  // the depth of the next step down at least
    // The last step down kept: the level it left (-1: none, or stepped up past it) and the frame
    // time there.
    int m_keptFrom = -1;
    double m_keptFromMedian = 0.0;
};

}  // namespace engine
