// The game scene's root and play state machine in the real scene: title, agreement, start effect,
// steering, clear and failure flows, and the reloads they end in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "app/CommonSettingsSaveData.h"
#include "engine/camera/CameraBrain.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/Light.h"
#include "engine/ui/Text.h"
#include "game/camera/MainGameCameraManager.h"
#include "game/craft/MainGamePlayer.h"
#include "game/flow/MainGameObjectManager.h"
#include "game/stage/MainGameStageGimmick_Enemy.h"
#include "game/stage/MainGameStageInfo.h"
#include "tests/game/flow/GameSceneFixture.h"

namespace flowtest {
namespace {

using GameCamera = Zephra::MainGameCameraManager::GameCamera;
using PlayerState = Zephra::MainGamePlayer::State;
using Save = Tollvane::CommonSettingsSaveData;

// The accessors go through sequence() at the moment of the call and keep no pointer, so a test
// that loads the scene twice can go on using them without holding on to a manager of the first
// scene.
class GameSequenceTest : public GameSceneFixture {
protected:
    // Has to run before LoadGame: with the agreement in place a tap on the title starts play
    // instead of opening the wizard. The result of instance() is dropped, so the call stands there
    // just for its effect.
    void AgreeAs(Status status) {
        Agree(status);
        Tollvane::TollvaneDefine::instance();
    }
    Zephra::MainGameCameraManager& cameras() { return *sequence().cameraManager(); }
    Zephra::MainGamePlayer& craft() { return *sequence().objectManager()->player(); }
    // Returns the brain's current camera, which the tests compare by address with Camera() to tell
    // which of the character cameras is in use.
    engine::VirtualCamera* Live() { return cameras().brain()->liveCamera(); }
    engine::VirtualCamera* Camera(GameCamera which) {
        return cameras().characterCameraManager()->camera(which);
    }
};

TEST_F(GameSequenceTest, TheSceneBuildsItsManagersUnderTheRootAndSetsTheWorldUp) {
    // Both values differ from the ones expected after the load, so the checks below pass only if
    // building the scene sets them, not because they were right already.
    engine().time().timeScale = 0.25f;
    engine().time().targetFrameRate = 30;
    LoadGame();
    MainGameSequence& root = sequence();
    ASSERT_NE(root.cameraManager(), nullptr);
    ASSERT_NE(root.objectManager(), nullptr);
    ASSERT_NE(root.uiManager(), nullptr);
    ASSERT_NE(root.updateManager(), nullptr);
    EXPECT_EQ(root.cameraManager()->transform().parent(), &root.transform());
    EXPECT_EQ(root.objectManager()->transform().parent(), &root.transform());
    EXPECT_EQ(root.uiManager()->transform().parent(), &root.transform());
    EXPECT_NE(root.updateManager()->transform().parent(), &root.transform()) << "placed in the scene";
    EXPECT_EQ(engine().time().timeScale, 1.0f);
    EXPECT_EQ(engine().time().targetFrameRate, 60);
    engine::GameObject* light = FindActive("Sun");
    ASSERT_NE(light, nullptr) << "the light rig was created";
    EXPECT_NE(light->GetComponent<engine::Light>(), nullptr);
    EXPECT_EQ(WorkMainGame::s_playerTransform.get(), &craft().transform());
    // Loading alone must not begin play: the state stays Non until a start effect has run out.
    EXPECT_EQ(update().state(), UpdateState::Non);
}

TEST_F(GameSequenceTest, TheTitleShowsATenthOfASecondAfterTheFirstFrameWithTheTitleCamera) {
    LoadGame();
    EXPECT_EQ(Live(), Camera(GameCamera::Title));
    EXPECT_FALSE(Shown("TitleButton"));
    // The two waits lie on either side of the tenth of a second: 0.05 is short of it, and 0.05 +
    // 0.07 = 0.12 is just past it.
    Simulate(0.05f);
    EXPECT_FALSE(Shown("TitleButton"));
    Simulate(0.07f);
    EXPECT_TRUE(Shown("TitleButton"));
    EXPECT_EQ(Live(), Camera(GameCamera::Title));
}

TEST_F(GameSequenceTest, NoFrameEndsWithTheTitlesPlaceholderShowing) {
    // The second pass loads over whatever static state the first scene left behind, a start that a
    // single load would not cover.
    for (int load = 0; load < 2; ++load) {
        LoadGame();
        bool titleSeen = false;
        // The check comes before Step, so frame 0 looks at the state LoadGame itself leaves,
        // before the test has stepped a frame.
        for (int frame = 0; frame < 30; ++frame) {
            // What the frame's render would draw: the state at the end of the frame.
            if (engine::GameObject* title = FindActive("Title")) {
                titleSeen = true;
                EXPECT_EQ(title->GetComponent<engine::Text>()->text().find("[[Title]]"), std::string::npos)
                    << "load " << load << " frame " << frame;
            }
            Step();
        }
        // Without this the test would pass on a scene where the title never became active and no
        // text was compared.
        EXPECT_TRUE(titleSeen);
    }
}

TEST_F(GameSequenceTest, BeforeAgreementEveryTapOnTheTitleOpensTheWizardAndNothingElse) {
    LoadGame();
    // Past the 0.1 second delay of the title, so the button is there to be tapped. The other tests
    // wait for the same reason.
    Simulate(0.2f);
    Tap("TitleButton");
    ASSERT_TRUE(Shown(content::kUserInitialSettings));
    // A start effect takes half a second, so a play wrongly begun by the tap would show in the
    // state by the end of this wait.
    Simulate(1.0f);
    EXPECT_EQ(update().state(), UpdateState::Non);
    EXPECT_EQ(craft().state(), PlayerState::BeforeStart);
    EXPECT_TRUE(Shown("TitleButton")) << "the title stays";
    // Closed without finishing: the next tap opens it again.
    scene().Destroy(*FindActive(content::kUserInitialSettings));
    // Gives the destruction a frame to take effect before the wizard is looked up again.
    Step();
    ASSERT_FALSE(Shown(content::kUserInitialSettings));
    Tap("TitleButton");
    EXPECT_TRUE(Shown(content::kUserInitialSettings));
}

TEST_F(GameSequenceTest, AfterTheWizardTheNextTapStartsPlay) {
    LoadGame();
    Simulate(0.2f);
    Tap("TitleButton");
    PassWizardAsOtherCountry();
    ASSERT_FALSE(Shown(content::kUserInitialSettings));
    // Checked before StartPlay, so that a wizard which closed without recording the approval fails
    // here and not as a play that does not start.
    ASSERT_TRUE(Tollvane::TollvaneDefine::instance().IsApproval());
    StartPlay();
    EXPECT_EQ(update().state(), UpdateState::Play);
    EXPECT_EQ(craft().state(), PlayerState::Play);
    EXPECT_FALSE(Shown("TitleButton"));
}

TEST_F(GameSequenceTest, TheStartEffectSwitchesToTheFollowCameraAndStartsHalfASecondLater) {
    AgreeAs(Status::OptOut);
    LoadGame();
    Simulate(0.2f);
    Tap("TitleButton");
    // One frame after the tap the camera has already changed over, while the play state and the
    // craft still wait for the effect to end.
    Step();
    EXPECT_EQ(cameras().brain()->liveCamera(), Camera(GameCamera::Synthetic));
    EXPECT_EQ(update().state(), UpdateState::Non);
    EXPECT_EQ(craft().state(), PlayerState::BeforeStart);
    // Together with the single step this is a little over 0.3 seconds, short of the half second.
    // The next 0.25 brings it to more than 0.55, past it.
    Simulate(0.3f);
    EXPECT_EQ(update().state(), UpdateState::Non);
    Simulate(0.25f);
    EXPECT_EQ(update().state(), UpdateState::Play);
    EXPECT_EQ(craft().state(), PlayerState::Play);
    EXPECT_TRUE(Shown("RetryButton"));
}

// Left open: a second tap within the start effect is ignored, so the play starts once and the
// craft keeps flying from where the first start sent it.
TEST_F(GameSequenceTest, ASecondTapDuringTheStartEffectStartsNothingMore) {
    // The play is due 0.5 seconds after the first tap. The waits add up to 0.2 + 0.35 = 0.55 from
    // that tap but just 0.35 from the second, so a second tap that restarted the effect would fail
    // the ASSERT on the Play state.
    AgreeAs(Status::OptOut);
    LoadGame();
    Simulate(0.2f);
    Tap("TitleButton");
    Simulate(0.2f);
    Tap("TitleButton");
    Simulate(0.35f);
    ASSERT_EQ(update().state(), UpdateState::Play);
    float lastZ = craft().transform().position().z;
    // If the second tap had a start of its own pending, it would come 0.5 seconds after that tap,
    // about 0.15 seconds into this loop. A craft sent back to its start would then show as a z
    // smaller than the frame before.
    for (int frame = 0; frame < 40; ++frame) {
        Step();
        const float z = craft().transform().position().z;
        EXPECT_GE(z, lastZ) << "frame " << frame;
        lastZ = z;
    }
    EXPECT_EQ(update().state(), UpdateState::Play);
}

TEST_F(GameSequenceTest, SteeringReachesTheCraftOnlyDuringPlay) {
    AgreeAs(Status::OptOut);
    LoadGame();
    Simulate(0.2f);
    Tap("TitleButton");
    // A drag during the start effect moves nothing.
    input().PointerDown(engine::Vec2(270.0f, 300.0f));
    Step();
    // Ten moves of 4 pixels take the pointer from 270 to 310 while the effect is still running.
    // The finger stays down, so the same drag goes on into play.
    for (int i = 0; i < 10; ++i) {
        input().PointerMove(engine::Vec2(270.0f + 4.0f * static_cast<float>(i + 1), 300.0f));
        Step();
    }
    EXPECT_NEAR(craft().transform().position().x, 0.0f, 1e-4f);
    // Added to the frames already stepped, this goes past the end of the start effect.
    Simulate(0.5f);
    ASSERT_EQ(update().state(), UpdateState::Play);
    // The same drag continued now steers.
    for (int i = 0; i < 10; ++i) {
        // Continues from 310, where the first part stopped, up to 460, so there is no jump in the
        // pointer's path that could pass for steering.
        input().PointerMove(engine::Vec2(310.0f + 15.0f * static_cast<float>(i + 1), 300.0f));
        Step();
    }
    Simulate(0.3f);
    // Kept as the measure for the last check: how far a drag of 150 pixels took the craft to the
    // right.
    const float steered = craft().transform().position().x;
    EXPECT_GT(steered, 0.03f);
    input().PointerUp(engine::Vec2(460.0f, 300.0f));
    Step();
    // After a failure drags no longer reach the craft.
    MainGameUpdateManager::s_failedGame()();
    // Read after the failure, so the comparison at the end covers just the movement that comes
    // later.
    const float x = craft().transform().position().x;
    input().PointerDown(engine::Vec2(270.0f, 300.0f));
    Step();
    for (int i = 0; i < 10; ++i) {
        // Goes 150 pixels to the left, as far as the drag that steered to the right, so if it
        // still reached the craft it should take back about as much as was gained.
        input().PointerMove(engine::Vec2(270.0f - 15.0f * static_cast<float>(i + 1), 300.0f));
        Step();
    }
    EXPECT_EQ(update().state(), UpdateState::Finish);
    // A quarter of the steered distance is allowed for drift, for example 0.25 units back after 1
    // unit of steering.
    EXPECT_GE(craft().transform().position().x, x - 0.25f * steered) << "the drag to the left did not steer";
}

TEST_F(GameSequenceTest, AClearSavesTheNextStageAtOnceAndAsksForTheResultAfterOneAndAHalfSeconds) {
    AgreeAs(Status::OptOut);
    WorkZephra::stageNo(3);
    LoadGame();
    Simulate(0.2f);
    StartPlay();
    // The first pair of parentheses fetches the bound callback and the second calls it. The checks
    // that follow step no frame, so the state, the save and the logo must be done within the call.
    MainGameUpdateManager::s_clearGame()();
    EXPECT_EQ(update().state(), UpdateState::Finish);
    EXPECT_EQ(WorkZephra::stageNo(), 4);
    // A second store opened on the same path reads what has reached the file and not the values
    // the running game holds in memory. The default of -1 tells a missing key from a stored
    // number.
    engine::PreferenceStore reread(data.path());
    EXPECT_EQ(reread.GetInt("StageNo", -1), 4) << "saved before any wait";
    EXPECT_TRUE(Shown("ClearLogo"));
    // At 1.4 seconds the result must still be absent. The next 0.2 passes the 1.5 mark, and
    // RunUntil then leaves up to two seconds for the button to appear.
    Simulate(1.4f);
    EXPECT_FALSE(Shown("NextButton"));
    Simulate(0.2f);
    RunUntil([this] { return Shown("NextButton"); }, 2.0f);
    EXPECT_TRUE(Shown("NextButton"));
}

TEST_F(GameSequenceTest, AFailureTurnsTheEnemiesFirstThenShowsTheFailedResultASecondLater) {
    AgreeAs(Status::OptOut);
    WorkZephra::stageNo(1);
    LoadGame();
    Simulate(0.2f);
    StartPlay();
    const auto& enemies = sequence().objectManager()->stage()->enemys();
    ASSERT_FALSE(enemies.empty()) << "the second stage has enemies";
    // Establishes that the enemies aim elsewhere during play, so the equality after the failure
    // proves a change.
    for (const auto& enemy : enemies) EXPECT_NE(enemy->targetTransform(), &craft().transform());
    MainGameUpdateManager::s_failedGame()();
    Step();
    EXPECT_EQ(update().state(), UpdateState::Finish);
    for (const auto& enemy : enemies)
        EXPECT_EQ(enemy->targetTransform(), &craft().transform()) << "the enemies turn on the craft at once";
    EXPECT_TRUE(Shown("FailedLogo"));
    EXPECT_FALSE(Shown("NextButton")) << "the result comes after the enemies turned";
    // With the one step before it this stays under a second, so the result may not be up yet.
    Simulate(0.9f);
    EXPECT_FALSE(Shown("NextButton"));
    EXPECT_TRUE(RunUntil([this] { return Shown("NextButton"); }, 1.5f));
    EXPECT_EQ(WorkZephra::stageNo(), 1);
    engine::PreferenceStore reread(data.path());
    // Setting the number through WorkZephra at the top did not write it to the file either, so the
    // key is still missing and the default comes back.
    EXPECT_EQ(reread.GetInt("StageNo", -1), -1) << "a failure never stores the stage";
}

// The field sent is the expectation both for the event and for the completion flag, which must
// agree.
struct TutorialCase {
    Status status;
    bool sent;
};

class TutorialOnClearTest : public GameSequenceTest, public testing::WithParamInterface<TutorialCase> {};

TEST_P(TutorialOnClearTest, TheFirstClearSendsTheTutorialEventOnlyWhenOptedIn) {
    AgreeAs(GetParam().status);
    LoadGame();
    Simulate(1.5f);
    StartPlay();
    MainGameUpdateManager::s_clearGame()();
    const auto& events = attribution().trackedTokens();
    const bool sent = std::find(events.begin(), events.end(), frameworktest::kTutorialToken) != events.end();
    EXPECT_EQ(sent, GetParam().sent);
    // A clear without the opt-in leaves the flag false: it records that the event went out, not
    // that a stage was cleared.
    EXPECT_EQ(Save::s_isTutorialComp, GetParam().sent);
    // The next stage's clear asks for it no more.
    LoadGame();
    // Repeats the same play in a newly loaded scene, with the completion flag still as the first
    // clear left it.
    Simulate(1.5f);
    StartPlay();
    MainGameUpdateManager::s_clearGame()();
    // Counts over both clears: for the opted-in status a repeated event would give 2, and for the
    // other two statuses the count has to stay at 0.
    EXPECT_EQ(std::count(events.begin(), events.end(), frameworktest::kTutorialToken),
              GetParam().sent ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Statuses, TutorialOnClearTest,
                         testing::Values(TutorialCase{Status::OptIn, true},
                                         TutorialCase{Status::OptOut, false},
                                         TutorialCase{Status::Disallowed, false}));

}  // namespace
}  // namespace flowtest

namespace flowtest {
namespace {

TEST_F(GameSequenceTest, ACallbackKeptFromAnEndedSceneDoesNothing) {
    AgreeAs(Status::OptOut);
    LoadGame();
    Simulate(0.2f);
    StartPlay();
    // Held by value, so loading the next scene, which binds its own callbacks, cannot replace what
    // these two variables call.
    const MainGameUpdateManager::GameEvent staleClear = MainGameUpdateManager::s_clearGame();
    const MainGameUpdateManager::KeyValueChange staleSteer = MainGameUpdateManager::s_keyValueChange();
    LoadGame();
    Simulate(0.2f);
    StartPlay();
    // Both calls reach for a scene that has ended. They must neither fail nor act on the new
    // scene, although it is in play and would accept a clear or steering of its own.
    staleClear();
    staleSteer(40.0f);
    Step();
    // A clear that got through would have moved the stage number from 0 to 1.
    EXPECT_EQ(WorkZephra::stageNo(), 0);
    EXPECT_EQ(update().state(), UpdateState::Play) << "the new scene's play goes on";
    EXPECT_NEAR(craft().transform().position().x, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace flowtest

namespace flowtest {
namespace {

// Passes null on, so the result of FindActive can be handed in directly. Null comes back both for
// a missing element and for one without a Text.
engine::Text* TextOf(engine::GameObject* element) {
    return element ? element->GetComponent<engine::Text>() : nullptr;
}

// The result's counts come from the stage's own state: three people stored in play show as
// "Rescued 3", and the stage's best goes to the store in the clear's one flush with the stage number.
TEST_F(GameSequenceTest, TheClearResultShowsTheStagesCountsAndStoresTheBestWithTheStageNumber) {
    AgreeAs(Status::OptOut);
    WorkZephra::stageNo(4);  // the header shows Stage 5
    LoadGame();
    Simulate(0.2f);
    StartPlay();
    std::vector<std::vector<std::string>> flushes;
    // Installed after StartPlay, so saves made while loading or starting are not counted. Each
    // save adds one entry with the keys it wrote, which lets the test check both how many flushes
    // there were and what went into them.
    engine::PreferenceStore::Active().SetSaveObserver({[&flushes](const auto& writes) {
                                                           std::vector<std::string> keys;
                                                           for (const auto& write : writes)
                                                               keys.push_back(write.key);
                                                           flushes.push_back(std::move(keys));
                                                       },
                                                       {}});
    WorkMainGame::s_caughtNum = 5;  // as the rig and a gate leave them: 5 caught, 3 stored
    WorkMainGame::s_storeNum = 3;
    // The three counters hold different numbers, so a label or a save that read the wrong one
    // would show a wrong digit.
    WorkMainGame::s_rescueNum = 1;
    MainGameUpdateManager::s_clearGame()();
    ASSERT_EQ(flushes.size(), 1u);
    // The best's key counts stages from one and the stored stage number from zero. Playing index 4
    // therefore writes BestRescued5, while StageNo becomes 5 for the next stage, so the two fives
    // mean different stages.
    EXPECT_THAT(flushes[0], testing::UnorderedElementsAre("StageNo", "BestRescued5"));
    engine::PreferenceStore reread(data.path());
    EXPECT_EQ(reread.GetInt("StageNo", -1), 5);
    EXPECT_EQ(reread.GetInt("BestRescued5", -1), 3);
    ASSERT_TRUE(RunUntil([this] { return Shown("NextButton"); }, 2.0f));
    // The texts are read a second after the button appears, not on its first frame.
    Simulate(1.0f);
    ASSERT_NE(TextOf(FindActive("ScoreText")), nullptr);
    EXPECT_EQ(TextOf(FindActive("ScoreText"))->text(), "Rescued 3");
    EXPECT_EQ(TextOf(FindActive("CaughtText"))->text(), "/ 5 caught");
    EXPECT_EQ(TextOf(FindActive("BestText"))->text(), "New best: 3");
    EXPECT_EQ(TextOf(FindActive("StageNo"))->text(), "Stage 5") << "the header still shows the stage played";
    EXPECT_TRUE(Shown("AdButton"));
    EXPECT_EQ(FindActive("AdButton")->GetComponentInChildren<engine::Text>()->text(),
              "Watch an ad to support Zephra (optional)");
    EXPECT_EQ(flushes.size(), 1u) << "nothing arrived late: no second flush";
}

// A person still rising into the craft at the goal arrives after the clear's flush: the result
// shows the count with that person, and the best it shows is the one stored.
TEST_F(GameSequenceTest, APersonStoredAfterTheClearRaisesTheStoredBestBeforeTheResult) {
    AgreeAs(Status::OptOut);
    LoadGame();
    Simulate(0.2f);
    StartPlay();
    // The first count is what the clear itself stores. The rise to 3 comes half a second later,
    // inside the 1.5 seconds before the result is asked for.
    WorkMainGame::s_storeNum = 2;
    MainGameUpdateManager::s_clearGame()();
    EXPECT_EQ(engine::PreferenceStore(data.path()).GetInt("BestRescued1", -1), 2);
    Simulate(0.5f);
    WorkMainGame::s_storeNum = 3;
    ASSERT_TRUE(RunUntil([this] { return Shown("NextButton"); }, 2.0f));
    // Read from the file as soon as the button is up, so the higher best must have been written by
    // then.
    EXPECT_EQ(engine::PreferenceStore(data.path()).GetInt("BestRescued1", -1), 3);
    Simulate(1.0f);
    EXPECT_EQ(TextOf(FindActive("ScoreText"))->text(), "Rescued 3");
}

TEST_F(GameSequenceTest, TheFailureResultReadsRetryShowsTheStoredCountAndOffersNoAd) {
    AgreeAs(Status::OptOut);
    WorkZephra::stageNo(2);
    // Index 2 is stage 3 in the key. The best of 8 is above the 4 stored in this play, so the
    // result has to show the old best and not announce a new one.
    engine::PreferenceStore::Active().SetInt("BestRescued3", 8);
    // Puts the best into the file, which the last check reads again after the retry.
    engine::PreferenceStore::Active().Save();
    LoadGame();
    Simulate(0.2f);
    StartPlay();
    WorkMainGame::s_caughtNum = 6;
    WorkMainGame::s_storeNum = 4;
    MainGameUpdateManager::s_failedGame()();
    ASSERT_TRUE(RunUntil([this] { return Shown("NextButton"); }, 2.0f));
    Simulate(1.0f);
    engine::GameObject* button = FindActive("NextButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetComponentInChildren<engine::Text>()->text(), "Retry");
    EXPECT_FALSE(Shown("AdButton"));
    EXPECT_EQ(TextOf(FindActive("ScoreText"))->text(), "Rescued 4");
    EXPECT_EQ(TextOf(FindActive("CaughtText"))->text(), "/ 6 caught");
    EXPECT_EQ(TextOf(FindActive("BestText"))->text(), "Best 8");
    // Taken just before the tap, so the difference counts the reloads caused by Retry: exactly
    // one.
    const int before = loads();
    Tap("NextButton");
    Simulate(1.0f);
    EXPECT_EQ(loads(), before + 1) << "Retry replays the stage";
    EXPECT_EQ(WorkZephra::stageNo(), 2);
    EXPECT_EQ(engine::PreferenceStore(data.path()).GetInt("BestRescued3", -1), 8);
}

}  // namespace
}  // namespace flowtest
