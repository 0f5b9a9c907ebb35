#pragma once

namespace engine {

// How a rotation tween gets from the current rotation to the given Euler angles (degrees).
enum class RotateMode {
    // Quaternion interpolation, the shortest way (never more than 180 degrees in all).
    Shortest,
    // Euler angles from the current ones (each read in 0..360), every axis taking the shorter way,
    // so no axis turns more than 180 degrees: 350 to 10 passes 0, not 180.
    PerAxisShorter,
    // Euler angles from the current ones to the given ones literally, beyond 360 allowed:
    // (0, 0, 0) to (-360, 0, 0) is one full turn about x.
    Beyond360,
};

}  // namespace engine
