#pragma once

#include <optional>
#include <string_view>

#include "engine/input/KeyCode.h"

namespace engine {

// The lower-case name of a key in input scripts and logs: "a".."z", "0".."9", "f1".."f12", "enter",
// "escape", "space", "backspace", "tab", "delete", "up", "down", "left", "right", "leftshift",
// "rightshift", "leftcontrol", "rightcontrol", "leftalt", "rightalt". Empty for None and Count.
std::string_view KeyName(KeyCode key);
// The key of a name (any case); nothing for a name that is not a key.
std::optional<KeyCode> KeyNamed(std::string_view name);

}  // namespace engine
