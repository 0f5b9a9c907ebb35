/*
 * Converts between key codes and text through one table indexed by the code, so both directions
 * stay in step when a name changes.
 */
#include "engine/input/KeyNames.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {
namespace {

// Entries follow the order of KeyCode exactly. A key added to the enum without a name here leaves
// an empty entry at the end.
constexpr std::array<std::string_view, static_cast<size_t>(KeyCode::Count)> kNames = {
    "",        "a",        "b",    "c",    "d",     "e",         "f",          "g",           "h",
    "i",       "j",        "k",    "l",    "m",     "n",         "o",          "p",           "q",
    "r",       "s",        "t",    "u",    "v",     "w",         "x",          "y",           "z",
    "0",       "1",        "2",    "3",    "4",     "5",         "6",          "7",           "8",
    "9",       "f1",       "f2",   "f3",   "f4",    "f5",        "f6",         "f7",          "f8",
    "f9",      "f10",      "f11",  "f12",  "enter", "escape",    "space",      "backspace",   "tab",
    "delete",  "up",       "down", "left", "right", "leftshift", "rightshift", "leftcontrol", "rightcontrol",
    "leftalt", "rightalt",
};

}  // namespace

std::string_view KeyName(KeyCode key) {
    const auto index = static_cast<size_t>(key);
    return index < kNames.size() ? kNames[index] : std::string_view();
}

std::optional<KeyCode> KeyNamed(std::string_view name) {
    if (name.empty()) return std::nullopt;
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Starts at 1 because index 0 is None. "F10" is lowered to "f10" and found at index 46, the
    // value of KeyCode::F10.
    for (size_t i = 1; i < kNames.size(); ++i) {
        if (kNames[i] == lower) return static_cast<KeyCode>(i);
    }
    return std::nullopt;
}

}  // namespace engine
