#include "game/ui/MainGameUIHeader.h"

#include <utility>

#include "app/WorkZephra.h"
#include "engine/core/GameObject.h"
#include "game/ui/MainGameInGameUIManager.h"

namespace Zephra {

namespace {
void Bind(const engine::Ref<engine::Button>& button, std::function<void()> callback) {
    if (!button) return;
    button->onClick().AddListener([callback = std::move(callback)] {
        if (callback) callback();
    });
}
}  // namespace

std::string MainGameUIHeader::StageLabel(int stageNo) {
    // Widened so that the largest stage number still reads one more, not a wrapped negative.
    const long long shown = static_cast<long long>(stageNo) + 1;
    // The header reads "Stage N" in every language: the stage's name, like the game's own.
    return "Stage " + std::to_string(shown);
}

void MainGameUIHeader::ShowStageNo() {
    if (m_stageNo) m_stageNo->SetText(StageLabel(WorkZephra::stageNo()));
}

void MainGameUIHeader::SetShown(const engine::Ref<engine::Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

void MainGameUIHeader::Init(engine::Camera* uiCamera, std::function<void()> callbackOpenRegulationWindow,
                            std::function<void()> callbackRetry) {
    RenderCanvasThrough(gameObject(), uiCamera);
    Bind(m_systemButton, std::move(callbackOpenRegulationWindow));
    Bind(m_retryButton, std::move(callbackRetry));
    ShowStageNo();
    SetShown(m_retryButton, false);
}

void MainGameUIHeader::PlayTitle() {
    SetShown(m_retryButton, false);
}

void MainGameUIHeader::PlayInGame() {
    SetShown(m_retryButton, true);
}

void MainGameUIHeader::PlayResult() {
    SetShown(m_systemButton, false);
    SetShown(m_retryButton, false);
}

}  // namespace Zephra
