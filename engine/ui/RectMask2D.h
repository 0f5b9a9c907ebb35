#pragma once

#include "engine/core/Component.h"

namespace engine {

// Clips the element's descendants to its rectangle: outside it they are neither drawn nor hit by
// the pointer (the viewport of a scroll view). Has no settings; enabling and disabling it switches
// the clipping.
class RectMask2D final : public Component {};

}  // namespace engine
