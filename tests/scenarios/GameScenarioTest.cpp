// The whole game in the headless loop, from a fresh install through the splash, the title, the
// first-run wizard and the plays of the stages, by taps and drags through the engine's input only.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/CommonSettingsSaveData.h"
#include "content/Content.h"
#include "content/MenuContent.h"
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/craft/MainGamePlayer.h"
#include "game/flow/MainGameObjectManager.h"
#include "game/stage/MainGameStageGimmick_Enemy.h"
#include "game/stage/MainGameStageInfo.h"
#include "game/ui/MainGameUIHeader.h"
#include "tests/game/flow/GameSceneFixture.h"

namespace flowtest {
namespace {

using PlayerState = Zephra::MainGamePlayer::State;
using Enemy = Zephra::MainGameStageGimmick_Enemy;

constexpr float kFlightLimitSeconds = 90.0f;
constexpr char kAttributionAttempt[] = "Attribution start-up begins";

class GameScenario : public GameSceneFixture {
protected:
    // Launch as the game does: the splash scene, which loads the saved settings and opens the game.
    void Launch() {
        engine().scenes().LoadSceneNow(content::kLaunchScene);
        ASSERT_TRUE(RunUntil([this] { return scene().name() == content::kMainGameScene; }, 5.0f));
        ASSERT_TRUE(RunUntil([this] { return Shown("TitleButton"); }, 1.0f));
    }
    // What an earlier launch left in the store: agreed to the terms, and the stage reached.
    void SaveProgress(Status status, int stageNo) {
        store().SetInt("AgreementTermsNo", 1);
        store().SetInt("AdvertisingStatus", static_cast<int32_t>(status));
        store().SetInt("StageNo", stageNo);
        store().Save();
    }
    Zephra::MainGamePlayer& craft() { return *sequence().objectManager()->player(); }
    std::string HeaderLabel() {
        engine::GameObject* label = FindActive("StageNo");
        return label && label->GetComponent<engine::Text>() ? label->GetComponent<engine::Text>()->text()
                                                            : "";
    }
    int StoredStageNo() { return engine::PreferenceStore(data.path()).GetInt("StageNo", -1); }
    // Waits until the scene has been loaded again (the scene object is replaced).
    bool RunUntilReloaded(float seconds) {
        const int before = loads();
        return RunUntil([this, before] { return loads() > before && Shown("TitleButton"); }, seconds);
    }
    // Flies on without steering until the play is over.
    bool FlyUntilFinished() {
        return RunUntil([this] { return update().state() == UpdateState::Finish; }, kFlightLimitSeconds);
    }
    // One frame of steering towards lane x by a finger on the steering area. Each drag event moves
    // the craft sideways during one physics step by the pointer's move since the previous event:
    // so the finger moves every frame by the pixels that close part of the gap in the next step,
    // lifts once the craft is in its lane, and presses again in the middle of the screen before it
    // would leave it.
    void SteerFrame(float laneX) {
        constexpr float kPhysicsStep = 0.02f;
        const float unitsPerPixel =
            Zephra::MainGamePlayer::s_ySpeed * kPhysicsStep * kPhysicsStep / Zephra::MainGamePlayer::s_xAxis;
        const float x = craft().transform().position().x;
        const float wantedStep = std::clamp((laneX - x) * 0.3f, -kMaxSideStep, kMaxSideStep);
        const float pixels = std::clamp(wantedStep / unitsPerPixel, -kMaxPixelsPerFrame, kMaxPixelsPerFrame);
        if (std::fabs(pixels) < 0.5f) {
            if (m_pressed) input().PointerUp(engine::Vec2(m_pointerX, kPointerY));
            m_pressed = false;
        } else if (!m_pressed || m_pointerX + pixels < kScreenMargin ||
                   m_pointerX + pixels > kScreenWidth - kScreenMargin) {
            if (m_pressed) input().PointerUp(engine::Vec2(m_pointerX, kPointerY));
            m_pointerX = 0.5f * kScreenWidth;
            input().PointerDown(engine::Vec2(m_pointerX, kPointerY));
            m_pressed = true;
        } else {
            m_pointerX += pixels;
            input().PointerMove(engine::Vec2(m_pointerX, kPointerY));
        }
        Step();
    }
    void PlayFromTitle() {
        StartPlay();
        ASSERT_EQ(update().state(), UpdateState::Play);
    }

private:
    static constexpr float kPointerY = 300.0f;
    static constexpr float kScreenMargin = 40.0f;
    static constexpr float kMaxSideStep = 0.08f;  // units per physics step
    static constexpr float kMaxPixelsPerFrame = 100.0f;
    static constexpr float kScreenWidth = 540.0f;
    bool m_pressed = false;
    float m_pointerX = 270.0f;
};

TEST_F(GameScenario, AFreshInstallPlaysThroughTheWizardTheFirstStageAndOnToTheSecond) {
    Launch();
    EXPECT_EQ(WorkZephra::stageNo(), 0);
    EXPECT_EQ(HeaderLabel(), "Stage 1");
    Tap("TitleButton");
    ASSERT_TRUE(Shown(content::kUserInitialSettings)) << "a first tap opens the wizard";
    PassWizardAsOtherCountry();
    ASSERT_FALSE(Shown(content::kUserInitialSettings));
    PlayFromTitle();
    ASSERT_TRUE(FlyUntilFinished()) << "craft at z " << craft().transform().position().z << " y "
                                    << craft().transform().position().y << " state "
                                    << static_cast<int>(craft().state()) << " scale "
                                    << engine().time().timeScale << " t " << engine().time().time;
    EXPECT_EQ(craft().state(), PlayerState::Clear) << "the flat stage's goal";
    EXPECT_TRUE(Shown("ClearLogo"));
    EXPECT_EQ(StoredStageNo(), 1) << "stored at the clear, before any wait";
    ASSERT_TRUE(RunUntil([this] { return Shown("NextButton"); }, 3.0f));
    Simulate(1.0f);  // the result's slide-in
    Tap("NextButton");
    ASSERT_TRUE(RunUntilReloaded(2.0f));
    EXPECT_EQ(HeaderLabel(), "Stage 2");
    EXPECT_EQ(WorkZephra::stageNo(), 1);
    EXPECT_EQ(StoredStageNo(), 1);
    EXPECT_EQ(update().state(), UpdateState::Non);
    // Agreed now: one tap starts the second stage.
    PlayFromTitle();
    EXPECT_EQ(craft().state(), PlayerState::Play);
}

TEST_F(GameScenario, TheThirdStageIsClearedByDragsAroundItsRollers) {
    SaveProgress(Status::OptOut, 2);
    Launch();
    EXPECT_EQ(HeaderLabel(), "Stage 3");
    PlayFromTitle();
    // Down the middle past the first gate, then in the right-hand lane clear of both rollers.
    const bool finished = RunUntil(
        [this] {
            SteerFrame(craft().transform().position().z < 62.0f ? 0.0f : 2.9f);
            return update().state() == UpdateState::Finish;
        },
        kFlightLimitSeconds);
    ASSERT_TRUE(finished);
    EXPECT_EQ(craft().state(), PlayerState::Clear)
        << "ended at x " << craft().transform().position().x << " z " << craft().transform().position().z;
    EXPECT_GT(WorkMainGame::s_storeNum, 0) << "people were stored at the first gate";
    EXPECT_EQ(StoredStageNo(), 3);
    ASSERT_TRUE(RunUntil([this] { return Shown("NextButton"); }, 3.0f));
    Simulate(1.0f);
    Tap("NextButton");
    ASSERT_TRUE(RunUntilReloaded(2.0f));
    EXPECT_EQ(HeaderLabel(), "Stage 4");
}

TEST_F(GameScenario, AFailureReloadsTheSameStage) {
    SaveProgress(Status::OptOut, 2);
    Launch();
    PlayFromTitle();
    // Straight down the middle the third stage's roller shoots the craft down.
    ASSERT_TRUE(FlyUntilFinished());
    EXPECT_EQ(craft().state(), PlayerState::Failed);
    const auto enemies = sequence().objectManager()->stage()->gameObject().GetComponentsInChildren<Enemy>();
    ASSERT_FALSE(enemies.empty());
    for (const Enemy* enemy : enemies) EXPECT_EQ(enemy->targetTransform(), &craft().transform());
    EXPECT_TRUE(Shown("FailedLogo"));
    ASSERT_TRUE(RunUntil([this] { return Shown("NextButton"); }, 2.0f));
    Simulate(1.0f);
    Tap("NextButton");
    ASSERT_TRUE(RunUntilReloaded(2.0f));
    EXPECT_EQ(WorkZephra::stageNo(), 2);
    EXPECT_EQ(HeaderLabel(), "Stage 3");
    EXPECT_EQ(StoredStageNo(), 2) << "a failure stores nothing";
}

TEST_F(GameScenario, TheRetryButtonReloadsTheSameStageHalfASecondAfterTheTap) {
    SaveProgress(Status::OptOut, 2);
    Launch();
    PlayFromTitle();
    Simulate(1.0f);
    const int before = loads();
    Tap("RetryButton");  // two frames
    Simulate(0.4f);
    EXPECT_EQ(loads(), before) << "not before half a second";
    Simulate(0.15f);
    EXPECT_EQ(loads(), before + 1);
    EXPECT_EQ(WorkZephra::stageNo(), 2);
    EXPECT_EQ(update().state(), UpdateState::Non);
    ASSERT_TRUE(RunUntil([this] { return Shown("TitleButton"); }, 0.5f));
    EXPECT_EQ(HeaderLabel(), "Stage 3");
}

TEST_F(GameScenario, ANegativeStoredStageNumberPlaysTheFirstStageAndItsClearStoresTheSecond) {
    SaveProgress(Status::OptOut, -4);
    Launch();
    EXPECT_EQ(HeaderLabel(), "Stage 1");
    EXPECT_NE(scene().FindWithTag("GimmickStartGate"), nullptr) << "the first stage is placed";
    EXPECT_EQ(StoredStageNo(), -4) << "the load writes nothing";
    PlayFromTitle();
    MainGameUpdateManager::s_clearGame()();
    EXPECT_EQ(StoredStageNo(), 1);
}

TEST_F(GameScenario, TheMenuFreezesThePlayAndAPendingReloadUntilItCloses) {
    SaveProgress(Status::OptOut, 0);
    Launch();
    PlayFromTitle();
    Simulate(0.5f);
    Tap("SystemButton");
    ASSERT_TRUE(Shown(content::kRegulationUIManager));
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    const float z = craft().transform().position().z;
    Simulate(2.0f);
    EXPECT_EQ(craft().transform().position().z, z) << "the craft stands still";
    Tap("CloseButton");
    ASSERT_FALSE(Shown(content::kRegulationUIManager));
    EXPECT_EQ(engine().time().timeScale, 1.0f);
    Simulate(0.2f);
    EXPECT_GT(craft().transform().position().z, z);

    // A reload waiting for its half second waits while the menu is open.
    const int before = loads();
    Tap("RetryButton");
    Tap("SystemButton");
    ASSERT_TRUE(Shown(content::kRegulationUIManager));
    Simulate(3.0f);
    EXPECT_EQ(loads(), before);
    Tap("CloseButton");
    Simulate(0.2f);
    EXPECT_EQ(loads(), before);
    EXPECT_TRUE(RunUntil([this, before] { return loads() == before + 1; }, 0.5f));
}

TEST_F(GameScenario, AttributionIsTriedAtEverySceneStartUntilAgreementAndOnceAfter) {
    engine::LogCapture log;
    Launch();
    EXPECT_EQ(log.Count(kAttributionAttempt), 1u);
    for (int reload = 0; reload < 2; ++reload) {
        engine().scenes().LoadScene(content::kMainGameScene);
        ASSERT_TRUE(RunUntilReloaded(1.0f));
    }
    EXPECT_EQ(log.Count(kAttributionAttempt), 3u) << "tried at each start before agreement";
    EXPECT_FALSE(Tollvane::TollvaneDefine::isAdvInit());
    Tap("TitleButton");
    PassWizardAsOtherCountry();
    EXPECT_TRUE(Tollvane::TollvaneDefine::isAdvInit()) << "the wizard's finish started it";
    PlayFromTitle();
    Tap("RetryButton");
    ASSERT_TRUE(RunUntilReloaded(1.5f));
    engine().scenes().LoadScene(content::kMainGameScene);
    ASSERT_TRUE(RunUntilReloaded(1.0f));
    EXPECT_EQ(log.Count(kAttributionAttempt), 3u) << "skipped once it has run";
}

TEST_F(GameScenario, AnAgreedUserStartsAttributionAtTheFirstSceneStartOnly) {
    SaveProgress(Status::OptIn, 0);
    engine::LogCapture log;
    Launch();
    EXPECT_EQ(log.Count(kAttributionAttempt), 1u);
    EXPECT_TRUE(Tollvane::TollvaneDefine::isAdvInit());
    EXPECT_TRUE(attribution().isStarted());
    for (int reload = 0; reload < 2; ++reload) {
        engine().scenes().LoadScene(content::kMainGameScene);
        ASSERT_TRUE(RunUntilReloaded(1.0f));
    }
    EXPECT_EQ(log.Count(kAttributionAttempt), 1u);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "attribution Start"), 1);
}

}  // namespace
}  // namespace flowtest
