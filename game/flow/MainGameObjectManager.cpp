#include "game/flow/MainGameObjectManager.h"

#include "app/WorkZephra.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/craft/MainGamePlayer.h"
#include "game/stage/MainGameStageDefine.h"
#include "game/stage/MainGameStageInfo.h"

namespace Zephra {

MainGameObjectManager::MainGameObjectManager(Settings settings)
    : m_player(std::move(settings.player)),
      m_stageParent(std::move(settings.stageParent)),
      m_cadaverParent(std::move(settings.cadaverParent)),
      m_cameraTransform(std::move(settings.cameraTransform)) {}

void MainGameObjectManager::Init() {
    PlaceStage();
    if (m_stage) m_stage->Init();
    if (!m_player) return;
    m_player->Init(m_cadaverParent.get());
    if (m_stage) {
        m_player->SetCourse([stage = engine::Ref<MainGameStageInfo>(m_stage)](float z) {
            return stage ? stage->FloorSpanAt(z) : std::optional<engine::Vec2>();
        });
    }
    m_player->transform().SetPosition(kStartPosition);
}

void MainGameObjectManager::PlaceStage() {
    const MainGameStageDefine::StageInfo* entry = MainGameStageDefine::instance().GetStageInfo();
    if (!entry) {
        engine::Log::Error("object manager: the catalogue has no stage for stage number {}; none placed",
                           WorkZephra::stageNo());
        return;
    }
    const engine::Template* stage = engine().templates().Find(entry->stage);
    if (!stage) {
        engine::Log::Error("object manager: no stage template \"{}\"; none placed", entry->stage);
        return;
    }
    engine::GameObject& placed = scene().Instantiate(*stage, m_stageParent.get());
    m_stage = placed.GetComponent<MainGameStageInfo>();
    if (!m_stage) engine::Log::Error("object manager: stage \"{}\" has no MainGameStageInfo", entry->stage);
}

void MainGameObjectManager::Update() {
    if (!m_player || !m_cameraTransform) return;
    // The craft's drawn position, so the cameras move as smoothly as the craft is drawn.
    const engine::Vec3 craft = engine().drawnPoses().DrawnPosition(m_player->transform());
    m_cameraTransform->SetPosition(engine::Vec3(0.0f, craft.y, craft.z));
}

void MainGameObjectManager::StartPlay() {
    if (m_player) m_player->StartPlay();
    if (m_stage) m_stage->StartPlay();
}

void MainGameObjectManager::SetSpeedX(float speedX) {
    if (m_player) m_player->SetSpeed(speedX);
}

void MainGameObjectManager::Failed() {
    if (m_stage) m_stage->Failed();
}

}  // namespace Zephra
