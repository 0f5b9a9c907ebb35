#include "tools/autoplay/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/WorkMainGame.h"
#include "app/WorkZephra.h"
#include "content/CraftContent.h"
#include "content/WizardContent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/craft/MainGamePlayer.h"
#include "game/flow/MainGameObjectManager.h"
#include "game/flow/MainGameSequence.h"
#include "game/flow/MainGameUpdateManager.h"
#include "game/rescue/MainGameEscapePeople.h"
#include "game/stage/MainGameStageDefine.h"
#include "game/stage/MainGameStageInfo.h"
#include "tools/autoplay/SceneSearch.h"
#include "tools/autoplay/Sight.h"

namespace autoplay {
namespace {

using Zephra::MainGamePlayer;

using Zephra::MainGameUpdateManager;
using Zephra::WorkMainGame;

// The wizard's buttons in the order a user outside the United States meets them.
constexpr std::string_view kWizardSteps[] = {
    "SelectLanguagePage/NextButton", "SelectCountryPage/OtherCountriesButton", "SelectCountryPage/NextButton",
    "AgreeTermsPage/AgreeButton",    "PrivacyPage_Other/ConfirmButton",
};
constexpr int kWizardPageFrames = 30;  // a page's transition
constexpr int kTitleFrames = 40;       // the start effect after the title tap
constexpr int kResultSlideFrames = 60;
constexpr int kAfterNextFrames = 30;

// Steering: how a lane becomes drags.
constexpr float kLaneGain = 0.35f;    // share of the gap to the lane closed in one physics step
constexpr float kMaxSideStep = 0.2f;  // units per physics step (10 units per second)
constexpr float kLeastPixels = 0.5f;
constexpr float kMaxPixelsPerFrame = 230.0f;
constexpr float kScreenMargin = 40.0f;
constexpr float kPointerHeight = 0.3f;  // fraction of the screen height, over the steering area

Zephra::MainGameSequence* SequenceOf(engine::Scene* scene) {
    engine::GameObject* root = scene ? scene->FindByName("MainGameSequence") : nullptr;
    return root ? root->GetComponent<Zephra::MainGameSequence>() : nullptr;
}

int CaughtCount() {
    return WorkMainGame::s_rescueNum + WorkMainGame::s_storeNum;
}

}  // namespace

std::string StageResult::Line() const {
    char line[160];
    std::snprintf(line, sizeof line, "%s %d: %s caught %d stored %d lost %d time %.1fs",
                  generated ? "generated" : "stage", stage, cleared ? "clear" : "failed", caught, stored,
                  lost, static_cast<double>(seconds));
    return line;
}

void RunSummary::Add(const StageResult& result) {
    ++played;
    cleared += result.cleared ? 1 : 0;
    caught += result.caught;
    people += result.people;
    lost += result.lost;
    shotDown += result.shotDown ? 1 : 0;
}

std::string RunSummary::Line() const {
    char line[160];
    std::snprintf(line, sizeof line, "autoplay: %d/%d cleared, %d/%d caught, %d lost, %d shot down", cleared,
                  played, caught, people, lost, shotDown);
    return line;
}

Autoplay::Autoplay(engine::Engine& engine, Options options)
    : m_engine(engine), m_options(std::move(options)), m_skill(BotSkill::OfLevel(m_options.skill)) {
    if (!m_options.onStage) {
        m_options.onStage = [](const StageResult& result) {
            std::printf("%s\n", result.Line().c_str());
            std::fflush(stdout);
        };
    }
}

int Autoplay::CatalogueSize() {
    return static_cast<int>(Zephra::MainGameStageDefine::instance().stageInfos().size());
}

bool Autoplay::allCleared() const {
    return !m_results.empty() &&
           std::all_of(m_results.begin(), m_results.end(), [](const StageResult& r) { return r.cleared; });
}

engine::Input& Autoplay::input() {
    return m_engine.Get<engine::Input>();
}

void Autoplay::OnEndOfFrame() {
    if (m_done) return;
    if (m_tapRelease) {
        input().PointerUp(*m_tapRelease);
        m_tapRelease.reset();
        return;
    }
    Act();
}

void Autoplay::Act() {
    Zephra::MainGameSequence* sequence = SequenceOf(m_engine.scenes().active());
    if (!sequence || !sequence->updateManager()) return;  // the splash, or a load in between
    if (m_phase == Phase::Playing) {
        ActInPlay(*sequence);  // counts every frame, also while waiting
        return;
    }
    if (m_waitFrames > 0) {
        --m_waitFrames;
        return;
    }
    if (m_phase == Phase::Title)
        ActOnTitle(*sequence);
    else
        ActOnResult();
}

void Autoplay::ActOnTitle(Zephra::MainGameSequence& sequence) {
    if (PassWizard()) return;
    if (sequence.updateManager()->state() == MainGameUpdateManager::State::Play) {
        m_phase = Phase::Playing;
        // One-based as the header shows it; a stored stage number at the largest one stays there.
        const int64_t shown = static_cast<int64_t>(Zephra::WorkZephra::stageNo()) + 1;
        m_current = StageResult{.stage = static_cast<int>(std::min<int64_t>(shown, INT32_MAX))};
        if (Zephra::MainGameStageDefine::PlayingExtraStage()) {
            m_current.stage = static_cast<int>(Zephra::MainGameStageDefine::extraStageIndex()) + 1;
            m_current.generated = true;
        }
        const Zephra::MainGameStageInfo* stage =
            sequence.objectManager() ? sequence.objectManager()->stage() : nullptr;
        m_current.people = stage ? static_cast<int>(stage->escapePeoples().size()) : 0;
        m_lastCounter = CaughtCount();
        m_playStart = m_engine.time().time;
        m_steering = false;
        m_plannedLanes.clear();
        m_attackingSeen.clear();
        m_rollersSeen.clear();
        m_aimTarget = nullptr;
        m_aimUntil = 0.0;
        return;
    }
    if (engine::GameObject* title = FindActive("TitleButton")) Tap(*title, kTitleFrames);
}

bool Autoplay::PassWizard() {
    engine::GameObject* wizard = FindActive(content::kUserInitialSettings);
    if (!wizard) {
        m_wizardStep = 0;  // should it open again, it starts from its first page
        return false;
    }
    // Pages may be skipped (a language already chosen): the first shown step from here on.
    for (size_t step = m_wizardStep; step < std::size(kWizardSteps); ++step) {
        const std::string_view path = kWizardSteps[step];
        const size_t slash = path.find('/');
        engine::GameObject* page = FindActiveNamed(*wizard, path.substr(0, slash));
        engine::GameObject* button = page ? FindActiveNamed(*page, path.substr(slash + 1)) : nullptr;
        if (!button) continue;
        Tap(*button, kWizardPageFrames);
        m_wizardStep = step + 1;
        break;
    }
    return true;
}

void Autoplay::ActInPlay(Zephra::MainGameSequence& sequence) {
    Sight::Look(m_engine, sequence, m_sight);
    const Sight& sight = m_sight;
    Watch(sight);
    MainGamePlayer* craft = sequence.objectManager() ? sequence.objectManager()->player() : nullptr;
    const double elapsed = m_engine.time().time - m_playStart;
    if (sequence.updateManager()->state() == MainGameUpdateManager::State::Finish) {
        FinishStage(craft && craft->state() == MainGamePlayer::State::Clear);
        return;
    }
    if (elapsed > m_options.stageLimitSeconds) {
        FinishStage(false);
        m_done = true;  // the game would not end this play; nothing further to learn
        return;
    }
    if (craft && craft->state() == MainGamePlayer::State::Play)
        Steer(sequence, sight);
    else
        Lift();
}

void Autoplay::FinishStage(bool cleared) {
    Lift();
    m_current.cleared = cleared;
    m_current.caught = WorkMainGame::s_caughtNum;
    m_current.stored = WorkMainGame::s_storeNum;
    m_current.lost = std::max(0, m_current.caught - WorkMainGame::s_rescueNum - WorkMainGame::s_storeNum);
    m_current.seconds = static_cast<float>(m_engine.time().time - m_playStart);
    m_results.push_back(m_current);
    m_options.onStage(m_current);
    if (m_stagesPlanned == 0) {
        m_stagesPlanned = m_options.stages > 0 ? m_options.stages : CatalogueSize();
    }
    m_phase = Phase::Result;
    m_waitFrames = 0;
    if (static_cast<int>(m_results.size()) >= m_stagesPlanned) m_done = true;
}

void Autoplay::ActOnResult() {
    engine::GameObject* next = FindActive("NextButton");
    if (!next) return;
    if (m_resultSeenFrames < kResultSlideFrames) {
        ++m_resultSeenFrames;  // let the result slide in before the tap
        return;
    }
    m_resultSeenFrames = 0;
    Tap(*next, kAfterNextFrames);
    m_phase = Phase::Title;
}

// What the bot saw happen: the craft's counter dropping (a cut, or the chain of a shot-down craft
// falling), the craft shot down, and missed people set upon by an enemy.
void Autoplay::Watch(const Sight& sight) {
    if (!sight.seesCraft) return;
    const int dropped = m_lastCounter - sight.counter;
    const bool down = sight.craftState == MainGamePlayer::State::ShootDown ||
                      sight.craftState == MainGamePlayer::State::Failed;
    if (dropped > 0) (down ? m_current.shotDownLost : m_current.cut) += dropped;
    if (dropped < 0) m_current.seenCaught -= dropped;
    m_lastCounter = sight.counter;
    if (sight.craftState == MainGamePlayer::State::ShootDown) m_current.shotDown = true;
    // An enemy in the picture starting an attack sets upon a person the craft has missed.
    std::unordered_set<const void*> attacking;
    for (const Sight::Enemy& enemy : sight.enemies) {
        if (!enemy.attacking) continue;
        attacking.insert(enemy.id);
        if (!m_attackingSeen.contains(enemy.id)) ++m_current.attacked;
    }
    m_attackingSeen = std::move(attacking);
}

// What the bot has in mind: the picture, and the rollers it saw that the craft has not yet left
// behind (one under the craft has gone out of the picture, but a person knows it is there).
const Sight& Autoplay::Remember(const Sight& sight) {
    for (const Sight::Roller& roller : sight.rollers) {
        const bool known = std::any_of(
            m_rollersSeen.begin(), m_rollersSeen.end(),
            [&](const Sight::Roller& seen) { return glm::length(seen.position - roller.position) < 0.5f; });
        if (!known) m_rollersSeen.push_back(roller);
    }
    std::erase_if(m_rollersSeen, [&](const Sight::Roller& seen) {
        return seen.position.z < sight.craft.z - ChainPlanner::kRowBehind - 1.0f;
    });
    m_inMind = sight;
    m_inMind.rollers = m_rollersSeen;
    return m_inMind;
}

// The lane to fly now: the planner's lane of reactionSeconds ago (what the bot saw then), its aim at
// people missed by an error drawn afresh for every new target and every aimSeconds.
float Autoplay::LaneX(const Sight& sight) {
    const double now = m_engine.time().time;
    const ChainPlanner::Plan plan = m_planner.PlanLane(Remember(sight), m_skill, m_aimMiss, m_aimTarget);
    if (plan.target != m_aimTarget || now >= m_aimUntil) {
        m_aimTarget = plan.target;
        m_aimUntil = now + m_skill.aimSeconds;
        m_aimMiss = m_engine.random().Range(-m_skill.aimNoise, m_skill.aimNoise);
    }
    m_plannedLanes.emplace_back(now, plan.lane);
    const double seen = now - m_skill.reactionSeconds;
    while (m_plannedLanes.size() > 1 && m_plannedLanes[1].first <= seen) m_plannedLanes.pop_front();
    return m_plannedLanes.front().second;
}

// The drags add up to steering that the craft flies off at most kSteeringLimit per physics step,
// s_ySpeed x step x step / s_xAxis units per reference unit of drag. Every frame the finger moves by
// the reference units (in pixels) that close part of the gap to the lane not yet covered by the
// steering still to be flown; it lifts once the craft is in its lane, and presses again before it
// would leave the screen.
void Autoplay::Steer(Zephra::MainGameSequence& sequence, const Sight& sight) {
    const MainGamePlayer& craft = *sequence.objectManager()->player();
    const float step = m_engine.time().fixedDeltaTime;
    const float unitsPerReference = MainGamePlayer::s_ySpeed * step * step / MainGamePlayer::s_xAxis;
    const float pending = craft.speed().x * MainGamePlayer::s_ySpeed * step * step;
    const float x = craft.transform().position().x;
    // The old per-step gain and limit, as a frame of this length (in steps) works them out.
    const float steps = std::max(m_engine.time().deltaTime, 1e-4f) / step;
    const float gain = 1.0f - std::pow(1.0f - kLaneGain, steps);
    const float reach = kMaxSideStep * steps;
    const float wanted = std::clamp((LaneX(sight) - x - pending) * gain, -reach, reach);
    const float scale = ScreenScale();
    const float limit = kMaxPixelsPerFrame * scale / 0.5f;  // the limit is for the 540-pixel-wide screen
    const float pixels = std::clamp(wanted / unitsPerReference * scale, -limit, limit);
    const float width = static_cast<float>(m_engine.screen().width);
    const float margin = kScreenMargin * scale / 0.5f;
    const float y = kPointerHeight * static_cast<float>(m_engine.screen().height);
    if (std::fabs(pixels) < kLeastPixels) {
        Lift();
    } else if (!m_steering || m_pointerX + pixels < margin || m_pointerX + pixels > width - margin) {
        Lift();
        // Press where the finger has the whole screen to move across.
        m_pointerX = pixels > 0.0f ? margin : width - margin;
        input().PointerDown(engine::Vec2(m_pointerX, y));
        m_steering = true;
    } else {
        m_pointerX += pixels;
        input().PointerMove(engine::Vec2(m_pointerX, y));
    }
}

// Screen pixels per reference unit of the steering area's canvas.
float Autoplay::ScreenScale() {
    if (!m_steeringCanvas) {
        engine::GameObject* area = FindActive(content::kCharacterControllerTemplate);
        m_steeringCanvas = area ? area->GetComponentInParent<engine::Canvas>() : nullptr;
    }
    const float scale = m_steeringCanvas ? m_steeringCanvas->rootCanvas().scaleFactor() : 0.5f;
    return scale > 0.0f ? scale : 0.5f;
}

void Autoplay::Lift() {
    if (!m_steering) return;
    const float y = kPointerHeight * static_cast<float>(m_engine.screen().height);
    input().PointerUp(engine::Vec2(m_pointerX, y));
    m_steering = false;
}

void Autoplay::Tap(engine::GameObject& element, int waitFrames) {
    const std::optional<engine::Vec2> at = ScreenPointOf(element);
    if (!at) return;
    input().PointerDown(*at);
    m_tapRelease = *at;
    m_waitFrames = waitFrames;
}

engine::GameObject* Autoplay::FindActive(std::string_view name) const {
    engine::Scene* scene = m_engine.scenes().active();
    if (!scene) return nullptr;
    for (engine::GameObject* root : scene->rootObjects()) {
        if (engine::GameObject* found = FindActiveNamed(*root, name)) return found;
    }
    return nullptr;
}

}  // namespace autoplay
