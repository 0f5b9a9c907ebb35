#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "launcher/WindowOptions.h"

namespace launcher {

struct LauncherOptions {
    bool headless = false;
    int frames = -1;  // -1: run until the game quits
    uint64_t seed = 20261223;
    std::string dataDir;                   // empty: ZEPHRA_DATA_DIR, else the per-user data folder
    std::optional<std::string> installer;  // unset: ZEPHRA_INSTALLER, else empty
    std::string scene;                     // empty: the launch scene
    bool autoplay = false;                 // the bot plays, through input events only
    int autoplayStages = 0;                // 0: every stage of the catalogue once
    int autoplaySeeds = 1;                 // passes over the stages, the seed counting up per pass
    int autoplaySkill = 3;                 // the bot's skill, 0 (lowest) to 3
    int generatedStages = 0;               // stages generated from --seed on, played before the catalogue
    std::string screenshotAt;              // with a screenshot: the moment to take it; empty: the end
    std::string tour;                      // taps, keys and wheel notches to take in the window
    std::string audioOut;                  // a WAV file to render the sound into instead of a device
    int frameRate = 60;                    // frames per second of the fixed-length frames
    std::string replayPath;                // an input script to play instead of a person
    std::string recordPath;                // where to write what the person (or the bot) does
    std::optional<int32_t> language;       // a language shown for this run only (a SaveLanguage value)
    WindowOptions window;
};

// Parses the command line. Returns the options, or an exit status when the program should stop
// at once (help printed: 0; a bad option, with its message on stderr: 2).
struct ParseResult {
    std::optional<LauncherOptions> options;
    int exitStatus = 0;
};
ParseResult ParseOptions(int argc, char** argv);

}  // namespace launcher
