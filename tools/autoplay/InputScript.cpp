/*
 * Converts input scripts between text and InputEvent values, in both directions. ParseInputScript
 * drops ignorable lines and hands the others to ParseLine, which reads the time, lets ReadWhat
 * fill in the kind and its operands, and rejects leftovers. A helper that fails writes its reason
 * into why, and the top level adds the line number. FormatInputEvent must stay in step with
 * ReadWhat, since a word changed in one no longer reads back through the other.
 */
#include "tools/autoplay/InputScript.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <sstream>

#include "engine/input/KeyNames.h"

namespace autoplay {
namespace {

using Kind = InputEvent::Kind;

// The whole word must be a number: "1.5s" stops from_chars before the end and is refused, and so
// is an empty word. The isfinite test is needed because from_chars accepts "inf" and "nan".
std::optional<double> NumberOf(const std::string& word) {
    double value = 0.0;
    const char* end = word.data() + word.size();
    const auto [stop, failure] = std::from_chars(word.data(), end, value);
    if (failure != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Reads "<x> <y>" into position; false with the reason otherwise.
bool ReadPair(std::istringstream& words, const char* what, engine::Vec2& position, std::string& why) {
    // A missing word leaves its string empty, which NumberOf refuses, so a line that is too short
    // ends in the same error as one with a bad number.
    std::string x, y;
    words >> x >> y;
    const std::optional<double> px = NumberOf(x);
    const std::optional<double> py = NumberOf(y);
    if (!px || !py) {
        why = fmt::format("expected two numbers for the {}, not \"{} {}\"", what, x, y);
        return false;
    }
    position = engine::Vec2(static_cast<float>(*px), static_cast<float>(*py));
    return true;
}

// Reads the word after the time and as many operands as that word calls for, leaving anything
// further in the stream for ParseLine to find. On failure the event may be partly filled, so the
// caller must discard it.
bool ReadWhat(std::istringstream& words, InputEvent& event, std::string& why) {
    std::string what;
    words >> what;
    if (what == "down" || what == "move" || what == "up") {
        event.kind = what == "down" ? Kind::Down : what == "move" ? Kind::Move : Kind::Up;
        return ReadPair(words, "pointer position", event.position, why);
    }
    if (what == "stick") {
        event.kind = Kind::Stick;
        return ReadPair(words, "stick", event.position, why);
    }
    if (what == "key") {
        std::string name, state;
        words >> name >> state;
        // The name is checked before the state, so a line with both wrong reports the unknown key.
        const std::optional<engine::KeyCode> key = engine::KeyNamed(name);
        if (!key) {
            why = fmt::format("no key is named \"{}\"", name);
            return false;
        }
        if (state != "down" && state != "up") {
            why = fmt::format("expected down or up after the key {}, not \"{}\"", name, state);
            return false;
        }
        event.key = *key;
        event.kind = state == "down" ? Kind::KeyDown : Kind::KeyUp;
        return true;
    }
    if (what == "focus") {
        std::string state;
        words >> state;
        if (state != "out" && state != "in") {
            why = fmt::format("expected out or in after focus, not \"{}\"", state);
            return false;
        }
        event.kind = state == "out" ? Kind::FocusOut : Kind::FocusIn;
        return true;
    }
    why = fmt::format("expected down, move, up, key, stick or focus after the time, not \"{}\"", what);
    return false;
}

bool ParseLine(const std::string& line, double earliest, InputEvent& event, std::string& why) {
    std::istringstream words(line);
    std::string time;
    words >> time;
    const std::optional<double> t = NumberOf(time);
    if (!t || *t < 0.0) {
        why = fmt::format("expected a time in seconds (0 or more) first, not \"{}\"", time);
        return false;
    }
    // Equal times are allowed, so several events can share a frame and keep their order in the
    // script. The first line is compared with 0.
    if (*t < earliest) {
        why = fmt::format("the time {} goes back before the line above it ({})", time, earliest);
        return false;
    }
    event.time = *t;
    if (!ReadWhat(words, event, why)) return false;
    std::string extra;
    // Extraction skips whitespace, including the carriage return of a Windows line ending, so only
    // a real extra word counts as an error.
    if (words >> extra) {
        why = fmt::format("unexpected \"{}\" at the end", extra);
        return false;
    }
    return true;
}

bool Ignored(const std::string& line) {
    // The carriage return is in the set so that a blank line with a Windows line ending still
    // counts as blank. A '#' may be indented, but one after an event is not a comment and fails as
    // an extra word.
    const size_t first = line.find_first_not_of(" \t\r");
    return first == std::string::npos || line[first] == '#';
}

}  // namespace

std::optional<std::vector<InputEvent>> ParseInputScript(std::istream& in, std::string* error) {
    std::vector<InputEvent> events;
    std::string line;
    double earliest = 0.0;
    // The count includes ignored lines, so the number in an error matches what a text editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        if (Ignored(line)) continue;
        InputEvent event;
        std::string why;
        if (!ParseLine(line, earliest, event, why)) {
            if (error) *error = fmt::format("line {}: {}", number, why);
            return std::nullopt;
        }
        earliest = event.time;
        events.push_back(event);
    }
    return events;
}

std::string FormatInputEvent(const InputEvent& event) {
    // Enough digits that a time k × frame length reads back as the same frame; positions in their
    // shortest form that reads back exactly.
    const std::string t = fmt::format("{:.6f}", event.time);
    // Read for every kind, though key and focus lines leave it out of the text.
    const engine::Vec2 p = event.position;
    switch (event.kind) {
        case Kind::Down:
            return fmt::format("{} down {} {}", t, p.x, p.y);
        case Kind::Move:
            return fmt::format("{} move {} {}", t, p.x, p.y);
        case Kind::Up:
            return fmt::format("{} up {} {}", t, p.x, p.y);
        case Kind::KeyDown:
            return fmt::format("{} key {} down", t, engine::KeyName(event.key));
        case Kind::KeyUp:
            return fmt::format("{} key {} up", t, engine::KeyName(event.key));
        case Kind::Stick:
            return fmt::format("{} stick {} {}", t, p.x, p.y);
        case Kind::FocusOut:
            return fmt::format("{} focus out", t);
        case Kind::FocusIn:
            return fmt::format("{} focus in", t);
    }
    return t;
}

}  // namespace autoplay
