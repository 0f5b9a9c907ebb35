#pragma once

#include <cstdint>

namespace engine {

// The engine's clocks. Read anywhere; only the engine advances them, and game code sets
// timeScale and targetFrameRate.
struct Time {
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;          // one physics step, seconds of scaled time
    float maximumDeltaTime = 1.0f / 3.0f;  // longest frame the simulation catches up on
    int targetFrameRate = 60;

    float deltaTime = 0.0f;          // this frame, scaled
    float unscaledDeltaTime = 0.0f;  // this frame, unscaled
    double time = 0.0;               // scaled seconds since start
    double unscaledTime = 0.0;       // unscaled seconds since start
    double fixedTime = 0.0;          // scaled seconds simulated by physics steps
    int64_t frameCount = 0;
    int fixedStepsThisFrame = 0;
};

}  // namespace engine
