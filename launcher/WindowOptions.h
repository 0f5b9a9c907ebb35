#pragma once

#include <string>

namespace CLI {
class App;
}

namespace launcher {

// The window's options: its size and the screenshot mode.
struct WindowOptions {
    int width = 540;  // portrait 9:16
    int height = 960;
    std::string screenshotPath;  // empty: play in the window
    float renderScale = 0.0f;    // the 3D pass's share of the window's size; 0: automatic
};

// Adds --size WxH, --screenshot FILE and --render-scale S to the command line (--screenshot and
// --render-scale exclude --headless, which the caller has added already). Called once while the options are
// declared.
void AddWindowOptions(CLI::App& app, WindowOptions& options);

}  // namespace launcher
