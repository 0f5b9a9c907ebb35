#include "content/Content.h"

#include "content/CameraContent.h"
#include "content/CraftContent.h"
#include "content/FrameworkContent.h"
#include "content/GameUiContent.h"
#include "content/LaunchScene.h"
#include "content/MenuContent.h"
#include "content/StageContent.h"
#include "content/WizardContent.h"
#include "engine/core/Engine.h"

namespace content {

void RegisterAll(engine::Engine& engine) {
    RegisterFramework(engine);
    RegisterMenu(engine);
    RegisterWizard(engine);
    RegisterGameUi(engine);
    RegisterCameraContent(engine);
    RegisterStageContent(engine);
    RegisterCraftContent(engine);
    engine.scenes().Register(kLaunchScene, BuildLaunchScene);
    // The game scene's builder comes with the game flow; until then the splash opens an empty scene.
    engine.scenes().Register(kMainGameScene, [](engine::Scene&) {});
}

}  // namespace content
