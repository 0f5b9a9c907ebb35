/*
 * Runs the start-up registration of the game's content in one fixed sequence, ending with the ad
 * overlay.
 */
#include "content/Content.h"

#include "content/AdOverlay.h"
#include "content/CameraContent.h"
#include "content/CraftContent.h"
#include "content/FrameworkContent.h"
#include "content/GameUiContent.h"
#include "content/LaunchScene.h"
#include "content/MainGameScene.h"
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
    // Follows the game UI and the stage content because the craft template instantiates the
    // counter registered there and the craft side expects the stage first.
    RegisterCraftContent(engine);
    engine.scenes().Register(kLaunchScene, BuildLaunchScene);
    RegisterMainGameScene(engine);
    CreateAdOverlay(engine);
}

}  // namespace content
