/*
 * Reads the driver's renderer string, turning a null answer into empty text.
 */
#include "engine/gl/GlDevice.h"

#include <epoxy/gl.h>

namespace engine::gl {

std::string GlRendererName() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

}  // namespace engine::gl
