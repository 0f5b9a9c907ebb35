#pragma once

#include "engine/core/Ref.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace Zephra {
class MainGameRescueManager_Rig;
}

namespace content {

// The rope, the rig and its links under the craft: a new child "Rig" of craft (inside the craft's
// template build) carrying the rig manager and the rig simulation. Adds RigLinkFollow, so it must
// run before MainGamePlayer is added (see RigLinkFollow).
engine::Ref<Zephra::MainGameRescueManager_Rig> BuildRig(engine::GameObject& craft);

// Registers the materials, the figure mesh and the template of the hanging person.
void RegisterRescueTemplates(engine::Engine& engine);

}  // namespace content
