#pragma once

// A generated stage in play for the benchmarks: the stage built from a layout in a bare scene with
// a main camera, the craft hovering at the start with people hanging from its rope, and the crowd
// given a number of fixed steps to get going. Header-only: bench/ makes one program per .cpp.
#include "app/WorkMainGame.h"
#include "content/CraftContent.h"
#include "content/GameUiContent.h"
#include "content/StageContent.h"
#include "content/StageLayout.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "game/craft/MainGamePlayer.h"
#include "game/stage/MainGameStageInfo.h"

namespace bench {

struct GeneratedStagePlay {
    int hanging = 0;           // people put on the rope before the settling steps
    float craftHeight = 3.0f;  // where the craft hovers
    int settleSteps = 0;       // fixed steps run before measuring
    float step = 0.02f;        // the frame length of those steps
};

class GeneratedStage {
public:
    GeneratedStage(const content::StageLayout& layout, const GeneratedStagePlay& play) {
        engine::Log::SetConsoleEnabled(false);
        m_engine.Get<engine::Resources>().SetRoot(ZEPHRA_SOURCE_DIR "/assets");
        m_engine.scenes().Register("Bench", [](engine::Scene&) {});
        m_engine.scenes().LoadSceneNow("Bench");
        content::RegisterGameUi(m_engine);
        content::RegisterStageContent(m_engine);
        content::RegisterCraftContent(m_engine);
        engine::Scene& scene = *m_engine.scenes().active();
        engine::GameObject& eye = scene.CreateGameObject("Main Camera");
        eye.SetTag(engine::Camera::kMainCameraTag);
        eye.AddComponent<engine::Camera>();

        m_engine.templates().Register(
            "GeneratedStage", [layout](engine::GameObject& root) { content::BuildStage(root, layout); });
        Zephra::WorkMainGame::Init();
        m_stage = scene.Instantiate("GeneratedStage").GetComponent<Zephra::MainGameStageInfo>();
        m_stage->Init();
        engine::GameObject& cadavers = scene.CreateGameObject("CadaverParent");
        auto& craft = *scene.Instantiate(content::kPlayerTemplate).GetComponent<Zephra::MainGamePlayer>();
        craft.Init(&cadavers.transform());
        craft.transform().SetPosition(engine::Vec3(0.0f, play.craftHeight, 0.0f));
        // The craft hovers at the start so the crowd ahead and the chain below stay as they are.
        Zephra::MainGamePlayer::s_ySpeed = 0.0f;
        craft.StartPlay();
        m_stage->StartPlay();
        for (int i = 0; i < play.hanging; ++i) craft.RescuePeople();
        m_engine.RunFrames(play.settleSteps, play.step);
    }
    ~GeneratedStage() {
        Zephra::MainGamePlayer::ResetStatics();
        Zephra::WorkMainGame::Reset();
    }
    GeneratedStage(const GeneratedStage&) = delete;
    GeneratedStage& operator=(const GeneratedStage&) = delete;

    engine::Engine& engine() { return m_engine; }
    Zephra::MainGameStageInfo& stage() { return *m_stage; }

private:
    engine::Engine m_engine;
    Zephra::MainGameStageInfo* m_stage = nullptr;
};

}  // namespace bench
