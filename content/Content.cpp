#include "content/Content.h"

#include "content/FrameworkContent.h"
#include "content/LaunchScene.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterAll(engine::Engine& engine) {
    RegisterFramework(engine);
    engine.scenes().Register(kLaunchScene, BuildLaunchScene);
    // The game scene's builder comes with the game flow; until then the splash opens an empty scene.
    engine.scenes().Register(kMainGameScene, [](engine::Scene&) {});
}

}  // namespace content
