#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace autoplay {

// One timed line of an input script: t seconds on the frame clock since launch (frames × frame
// length, whatever the time scale), then what happened. Pointer positions are pixels of the window
// from its top-left corner.
//
//   0.50 down 270 480        the pointer (a finger, the left mouse button) goes down
//   0.52 move 280 480        it moves (held or not)
//   0.70 up 300 480          it lifts
//   1.00 key space down      a key by name (engine/input/KeyNames.h) goes down, or up
//   1.20 stick 0.8 0         a gamepad's left stick is at x, y (each -1..1)
//   2.00 focus out           the window loses the user's focus, or gets it back ("in")
//
// Blank lines and lines starting with '#' are ignored.
struct InputEvent {
    enum class Kind { Down, Move, Up, KeyDown, KeyUp, Stick, FocusOut, FocusIn };
    double time = 0.0;
    Kind kind = Kind::Move;
    engine::Vec2 position{0.0f};  // the pointer, or the stick's axes
    engine::KeyCode key = engine::KeyCode::None;
};

// Reads a whole script. On the first malformed line: nothing, and error says which line (from 1)
// and why ("line 3: expected down, move, up, key, stick or focus after the time, not \"jump\"").
// Times must be finite, not negative and never go back.
std::optional<std::vector<InputEvent>> ParseInputScript(std::istream& in, std::string* error);

// The event as one script line, without the line break; ParseInputScript reads it back as it was.
std::string FormatInputEvent(const InputEvent& event);

}  // namespace autoplay
