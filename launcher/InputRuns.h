#pragma once

#include <memory>

#include "engine/platform/window/WindowLoop.h"
#include "launcher/LauncherOptions.h"
#include "launcher/Startup.h"

namespace engine {
class Engine;
}
namespace autoplay {
class InputRecorder;
}

namespace launcher {

// Exit status of a replay whose script cannot be read or has a malformed line.
inline constexpr int kExitBadScript = 2;

// The length of the fixed frames of headless, replay, recording and autoplay runs.
inline float FixedFrameLength(const LauncherOptions& options) {
    return 1.0f / static_cast<float>(options.frameRate);
}

// --replay: plays the script (headless, or in a window as the given options describe it, with
// fixed frames), printing each stage's line. Returns the exit status: 0 once the script is played,
// kExitBadScript (the reason on stderr) for a script that cannot be used, 1 when the window cannot
// be made or its screenshot not written.
int RunReplay(engine::Engine& engine, const LauncherOptions& options, engine::WindowLoopOptions window);

// --record: starts writing what is fed to the input, headed by the version, seed, frame rate,
// window size and the saved stage number and agreement. Null (the reason on stderr) when the file
// cannot be written. After the services are provided, before the first frame.
std::unique_ptr<autoplay::InputRecorder> StartRecording(engine::Engine& engine,
                                                        const LauncherOptions& options);

// The windowed game's log goes to log.txt in the data folder as well (its last 1 MB kept).
void WriteLogToDataFolder(const RunContext& context);

}  // namespace launcher
