#pragma once

#include <functional>
#include <string>

#include "engine/gl/RenderSettings.h"

namespace engine {

class Engine;

struct WindowLoopOptions {
    int width = 540;  // the window's drawing area, pixels
    int height = 960;
    int frames = -1;             // stop after this many frames; -1 runs until the window closes
    std::string screenshotPath;  // when set: render `frames` frames (60 when unset) and write a PNG
    std::string title = "Zephra";
    // Asked after each frame; true ends the loop as closing the window does (a bot that is done).
    // Must not run a frame itself.
    std::function<bool()> stopAfterFrame;
    // With screenshotPath: asked after each frame; the first true writes that frame and ends the
    // loop (a chosen moment of the game). Unset: the last frame is written. Must not run a frame.
    std::function<bool()> screenshotNow;
    // Above 0: every frame is this long (a replay, a recording, the bot), paced to real time at
    // that rate, instead of the real time since the last frame.
    float fixedFrameLength = 0.0f;
    // False: the window's pointer, keys, gamepad and focus are not fed to the input (a replay is
    // the player); F3 and F11 still work.
    bool feedWindowInput = true;
    // The 3D pass's share of the window's width and height: 0 chooses it from the frame times to
    // keep the frame rate (full scale in screenshots); otherwise fixed. The UI is always full size.
    float renderScale = 0.0f;
    // How the renderer draws; its intoWindow and renderScale come from the loop's mode.
    RenderSettings render;
};

// The game in a window: opens it, then each frame hands the window's input to the engine, runs
// engine.Frame with the real time since the last frame (at most Time::maximumDeltaTime), draws,
// and shows the picture: with vertical sync where the display refreshes at Time::targetFrameRate,
// else sleeping to keep that rate (also on displays that refresh faster). The first gamepad feeds
// the input too (GamepadFeed). Losing the focus or being minimised tells the input it is
// unfocused (Input::focused). The frame is drawn straight into the window; with an automatic
// render scale the loop tells the renderer each frame's work time (drawing included) and the
// frame's budget. F3 shows and hides the debug overlay (with the frames shown per second and the
// render scale), F11 toggles full screen. Closing the window ends the loop after the current frame; the
// engine and everything it stores stay as they are for the caller to end.
//
// With a screenshot path the picture is drawn off-screen at full scale (or the fixed renderScale),
// the window stays hidden and frames have the fixed length
// 1 / targetFrameRate (the same picture on every run), without sleeping; the last frame is
// written as a PNG, or the first frame at which screenshotNow says so (then `frames`, when set,
// only caps the run, and without it the loop runs until stopAfterFrame or the window closes).
// Where no display exists, run under `xvfb-run -a`.
//
// Returns the process exit status: 0, or 1 when the window or renderer cannot be made, the picture
// cannot be written or the chosen moment never came (the reason is logged). Main thread only; not re-entrant.
int RunWindowLoop(Engine& engine, const WindowLoopOptions& options);

}  // namespace engine
