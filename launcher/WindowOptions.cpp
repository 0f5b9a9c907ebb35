/*
 * Declares the window's command-line options and parses the WIDTHxHEIGHT size. Values go straight
 * into the caller's WindowOptions, which has to stay alive until the parse is over.
 */
#include "launcher/WindowOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>

#include "engine/gl/RenderSettings.h"

namespace launcher {
namespace {

constexpr int kMaxSide = 16384;

bool ParseSide(std::string_view text, int& side) {
    // The whole text must be one number: "540px" stops early, an empty side fails to parse, and
    // "-5" parses but is not above zero. A number too large for an int is reported as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    return error == std::errc() && end == text.data() + text.size() && side > 0 && side <= kMaxSide;
}

// "540x960" into its two numbers.
bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x, so "540x960x2" leaves "960x2" for the height, which ParseSide
    // rejects.
    const size_t split = text.find_first_of("xX");
    if (split == std::string::npos) return false;
    return ParseSide(std::string_view(text).substr(0, split), width) &&
           ParseSide(std::string_view(text).substr(split + 1), height);
}

}  // namespace

void AddWindowOptions(CLI::App& app, WindowOptions& options) {
    app.add_option_function<std::string>(
           "--size",
           [&options](const std::string& text) {
               if (!ParseSize(text, options.width, options.height)) {
                   // A ValidationError is a ParseError, so it reaches the catch in ParseOptions.
                   // The width may already be stored by then, but those options are discarded.
                   throw CLI::ValidationError("--size", "expected WIDTHxHEIGHT in pixels, such as 540x960");
               }
           },
           "Size of the window's drawing area, WIDTHxHEIGHT in pixels (default 540x960)")
        ->type_name("WxH");
    app.add_option("--screenshot", options.screenshotPath,
                   "Render --frames frames (60 by default) in a hidden window, write the last as a PNG file "
                   "and quit; where no display exists run under xvfb-run -a")
        ->type_name("FILE")
        ->excludes("--headless");
    // The accepted range starts above zero, so the default 0 can only mean automatic scaling.
    app.add_option("--render-scale", options.renderScale,
                   "Draw the 3D world at this share of the window's width and height (0.25 to 1), the UI "
                   "at full size; without it the share follows the frame time (1 down to 0.6), and "
                   "screenshots are at full size")
        ->type_name("S")
        ->check(CLI::Range(engine::kLowestRenderScale, 1.0f))
        ->excludes("--headless");
}

}  // namespace launcher
