#pragma once

#include <string>

#include "content/StageLayout.h"

namespace content {

// Writes a stage layout in the format StageLayout::FromJson reads, one entry a line, every field
// written (defaults too), so what it writes reads back as the same layout.
class StageLayoutWriter {
public:
    static std::string ToJson(const StageLayout& layout);
};

}  // namespace content
