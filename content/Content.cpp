#include "content/Content.h"

#include "content/FrameworkContent.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterAll(engine::Engine& engine) {
    RegisterFramework(engine);
    // The launch scene gains its splash with the UI layer; until then it is an empty scene.
    engine.scenes().Register(kLaunchScene, [](engine::Scene&) {});
}

}  // namespace content
