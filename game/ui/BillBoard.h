#pragma once

#include "engine/core/Component.h"

namespace Zephra {

// Keeps its object turned towards the main camera: every frame its world rotation becomes the main
// camera's followed by a half turn about the object's own up axis, so the object's front (+z) faces
// the camera. Does nothing while there is no main camera.
class BillBoard : public engine::Component {
protected:
    void Update() override;
};

}  // namespace Zephra
