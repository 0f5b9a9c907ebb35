#pragma once

#include <vector>

#include "engine/text/FontLibrary.h"

namespace engine {

// How the GL renderer draws; fixed when it is created.
struct RenderSettings {
    // A software renderer pays for every texel of the shadow map each frame: 1024 over 35 units
    // gives shadows a few centimetres sharp at a fraction of the cost of 2048.
    int shadowMapSize = 1024;      // texels along each side of the one shadow map
    float shadowDistance = 35.0f;  // how far ahead of the camera shadows reach, units
    // Fog blends surfaces into the camera's background colour between these distances, so the
    // ground meets the sky at the horizon.
    float fogStart = 45.0f;
    float fogEnd = 170.0f;
    std::vector<FontFaceSource> fonts = FontLibrary::DefaultFaces();  // every one must load
    // True: the frame is drawn straight into the window of the current context, which has the
    // engine's screen size (the window loop's frames), saving the copy of an off-screen picture;
    // an off-screen picture then only holds a 3D pass drawn below full scale. False: into an
    // off-screen picture of the screen's size that Present copies (screenshots, tests).
    bool intoWindow = false;
    // The share of the screen's width and height the 3D pass is drawn at; the UI is always drawn at
    // full size. 0: chosen from the frame times told (RenderScaleControl); otherwise fixed, within
    // kLowestRenderScale..1.
    float renderScale = 1.0f;
};

constexpr float kLowestRenderScale = 0.25f;

// What the last frame drew (the debug overlay shows it; tests and benchmarks read it).
struct RenderStats {
    int drawCalls = 0;
    size_t instances = 0;  // mesh copies drawn in the camera passes
    size_t triangles = 0;  // in every pass, shadows included
    size_t shadowCasters = 0;
    size_t particles = 0;
    size_t shadowTexels = 0;   // of the shadow map drawn
    float renderScale = 1.0f;  // the 3D pass's share of the screen's width and height
};

}  // namespace engine
