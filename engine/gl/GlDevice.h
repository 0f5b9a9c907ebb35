#pragma once

#include <string>

namespace engine::gl {

// The name of the OpenGL renderer behind the context current on this thread, as the driver gives
// it ("llvmpipe (LLVM 15.0.6, 256 bits)"), for the log; empty without a current context.
std::string GlRendererName();

}  // namespace engine::gl
