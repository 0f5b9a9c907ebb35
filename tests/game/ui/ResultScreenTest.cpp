/*
 * Drives the result display of the in-game screen through MainGameInGameUIManager: logos slide in,
 * the background dims, the score counts up and the Next and ad buttons call back. Build assembles
 * the object tree, hands the parts to the result manager and that manager to the in-game one, then
 * calls Init and PlayInGame. From there a test draws a logo, a result or both, lets frames pass
 * and reads the objects. Counts and the stage number come from static state, and the best score
 * from the preference store, so they must be set before the step that reads them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/WorkMainGame.h"
#include "app/WorkZephra.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/MainGameInGameUIManager.h"
#include "game/ui/MainGameUIResultManager.h"
#include "tests/kit/SceneFixture.h"

namespace {

using Zephra::MainGameInGameUIManager;
using Zephra::MainGameUIResultManager;
using Zephra::WorkMainGame;
using Zephra::WorkZephra;

// An in-game screen with its result display, logos and buttons, built as the template does.
class ResultScreenTest : public testkit::SceneFixture {
protected:
    void SetUp() override {
        // Counts and stage number are static, so values left by another test would otherwise show
        // up in this one's texts.
        WorkMainGame::Reset();
        WorkZephra::Reset();
        Build();
    }
    void TearDown() override {
        WorkMainGame::Reset();
        WorkZephra::Reset();
    }

    // Kept apart from SetUp because the test of the best score destroys the screen and builds it
    // again for each case.
    void Build() {
        scene().Build([this](engine::Scene& s) {
            engine::RectTransform& screen = engine::CreateUIObject(s, "InGame");
            screen.gameObject().AddComponent<engine::Canvas>();
            engine::RectTransform& result = engine::CreateUIObject(s, "Result", &screen.transform());
            result.gameObject().AddComponent<engine::Image>();
            engine::RectTransform& clear = engine::CreateUIObject(s, "ClearLogo", &result.transform());
            clear.SetAnchoredPosition({0.0f, 300.0f});
            auto& clearImage = clear.gameObject().AddComponent<engine::Image>();
            engine::RectTransform& failed = engine::CreateUIObject(s, "FailedLogo", &result.transform());
            // Placed 120 to the right, unlike the clear logo at 0, so that the slide test can tell
            // a start relative to the designed place from an end at x = 0.
            failed.SetAnchoredPosition({120.0f, 300.0f});
            engine::RectTransform& next = engine::CreateUIObject(s, "NextButton", &result.transform());
            next.gameObject().AddComponent<engine::Image>();
            auto& nextButton = next.gameObject().AddComponent<engine::Button>();
            engine::RectTransform& ad = engine::CreateUIObject(s, "AdButton", &result.transform());
            ad.gameObject().AddComponent<engine::Image>();
            auto& adButton = ad.gameObject().AddComponent<engine::Button>();
            // Without a parent the text goes directly under the result object; only the Next
            // button's label passes its own.
            auto makeText = [&s, &result](const char* name,
                                          engine::Transform* parent = nullptr) -> engine::Text& {
                return engine::CreateUIObject(s, name, parent ? parent : &result.transform())
                    .gameObject()
                    .AddComponent<engine::Text>();
            };
            m_nextLabel = &makeText("Label", &next.transform());
            m_nextLabel->SetText("Next");
            m_score = &makeText("ScoreText");
            m_caught = &makeText("CaughtText");
            m_best = &makeText("BestText");
            m_card = &engine::CreateUIObject(s, "ScoreCard", &result.transform()).gameObject();
            // The settings hold the parts themselves, so every one of them must exist before this
            // component is added. The in-game manager below needs this one in turn.
            m_result =
                &result.gameObject().AddComponent<MainGameUIResultManager>(MainGameUIResultManager::Settings{
                    .clearLogo = clearImage,
                    .failed = failed.gameObject(),
                    .nextButton = nextButton,
                    .adButton = adButton,
                    .nextLabel = *m_nextLabel,
                    .scoreText = *m_score,
                    .caughtText = *m_caught,
                    .bestText = *m_best,
                    .scoreCard = *m_card,
                });
            m_inGame = &screen.gameObject().AddComponent<MainGameInGameUIManager>(
                MainGameInGameUIManager::Settings{*m_result});
            m_clear = &clear.gameObject();
            m_failed = &failed.gameObject();
            m_next = &nextButton;
            m_ad = &adButton;
        });
        // Init puts the result parts away and PlayInGame brings up the screen, so each test starts
        // from a running game with no result on show.
        m_inGame->Init(nullptr);
        m_inGame->PlayInGame();
    }

    MainGameInGameUIManager* m_inGame = nullptr;
    MainGameUIResultManager* m_result = nullptr;
    engine::GameObject* m_clear = nullptr;
    engine::GameObject* m_failed = nullptr;
    engine::Button* m_next = nullptr;
    engine::Button* m_ad = nullptr;
    engine::Text* m_nextLabel = nullptr;
    engine::Text* m_score = nullptr;
    engine::Text* m_caught = nullptr;
    engine::Text* m_best = nullptr;
    engine::GameObject* m_card = nullptr;
};

TEST_F(ResultScreenTest, InitHidesEverythingAndPlayShowsOnlyTheScreen) {
    EXPECT_TRUE(m_inGame->gameObject().activeSelf());
    EXPECT_FALSE(m_result->gameObject().activeSelf());
    EXPECT_FALSE(m_clear->activeSelf());
    EXPECT_FALSE(m_failed->activeSelf());
    EXPECT_FALSE(m_next->gameObject().activeSelf());
    EXPECT_FALSE(m_ad->gameObject().activeSelf());
    EXPECT_FALSE(m_score->gameObject().activeSelf());
    EXPECT_FALSE(m_caught->gameObject().activeSelf());
    EXPECT_FALSE(m_best->gameObject().activeSelf());
    EXPECT_FALSE(m_card->activeSelf());
    // The dimming image is there from the start but disabled, and covers nothing until a result is
    // drawn.
    ASSERT_NE(m_result->fadeImage(), nullptr);
    EXPECT_FALSE(m_result->fadeImage()->enabled());
}

TEST_F(ResultScreenTest, LogosSlideInFromTheLeftWithOvershootAndRestAtZero) {
    struct Case {
        const char* name;
        bool clear;
        float designedX;
    };
    for (const Case& c : {Case{"clear", true, 0.0f}, Case{"failed", false, 120.0f}}) {
        SCOPED_TRACE(c.name);
        engine::GameObject& logo = c.clear ? *m_clear : *m_failed;
        // The depth of 5 is set on purpose: the slide must bring z back to 0 and leave the height
        // of 300 alone.
        logo.transform().SetLocalPosition({c.designedX, 300.0f, 5.0f});
        c.clear ? m_inGame->DrawClearLogo() : m_inGame->DrawFailed();
        EXPECT_TRUE(m_result->gameObject().activeSelf());
        EXPECT_TRUE(logo.activeSelf());
        // The slide starts 700 left of the designed place: at -700 for the clear logo and at 120 -
        // 700 = -580 for the failed one.
        EXPECT_FLOAT_EQ(logo.transform().localPosition().x, c.designedX - 700.0f);
        EXPECT_FLOAT_EQ(logo.transform().localPosition().z, 0.0f);
        // Lies left of both starting points, so the first frame replaces it.
        float furthest = -1000.0f;
        const float start = c.designedX - 700.0f;
        for (int frame = 1; frame <= 30; ++frame) {
            Step();
            const float x = logo.transform().localPosition().x;
            furthest = std::max(furthest, x);
            // Mid-slide the logo is where 0.35 s of out-back puts it.
            if (frame == 10) {
                // The fraction of the 0.35 s slide done after ten frames. With an eased value e, x
                // is start * (1 - e): from -700, e = 0.5 gives -350, and e = 1.05 gives 35, to the
                // right of the end. That is the overshoot checked after the loop.
                const float t = 10.0f * kFrame / 0.35f;
                EXPECT_NEAR(x, start * (1.0f - engine::Evaluate(engine::Ease::OutBack, t)), 0.5f);
            }
        }
        EXPECT_GT(furthest, 1.0f) << "out-back passes its end before settling";
        EXPECT_FLOAT_EQ(logo.transform().localPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(logo.transform().localPosition().y, 300.0f);
    }
}

TEST_F(ResultScreenTest, OverlayDimsToSevenTenthsAndNextWorksAtOnce) {
    int finished = 0;
    m_inGame->DrawClearLogo();
    m_inGame->DrawResult({}, [&finished] { ++finished; });
    engine::Image& fade = *m_result->fadeImage();
    EXPECT_TRUE(fade.enabled());
    // The image must start as fully transparent black, or the screen would jump to a darker shade
    // when the result appears.
    EXPECT_EQ(fade.color(), (engine::Color{0.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(m_next->gameObject().activeSelf()) << "Next does not wait for the dimming";
    Step(3);
    // Three frames into the 0.5 s dimming.
    EXPECT_NEAR(fade.color().a, 0.7f * engine::Evaluate(engine::Ease::OutQuad, 3.0f * kFrame / 0.5f), 1e-3f);
    // Pressed while the image is still dimming: the callback must run at once, and the dimming
    // must still reach 0.7 afterwards.
    m_next->Press();
    EXPECT_EQ(finished, 1);
    Simulate(1.0f);
    EXPECT_FLOAT_EQ(fade.color().a, 0.7f);
    EXPECT_FLOAT_EQ(fade.color().r, 0.0f);
    EXPECT_TRUE(m_clear->activeSelf()) << "the logo stays above the overlay";
    m_next->Press();
    EXPECT_EQ(finished, 2) << "Next stays live";
}

TEST_F(ResultScreenTest, ARepeatedResultLeavesOnlyTheLastNextListener) {
    int first = 0;
    int second = 0;
    m_inGame->DrawResult({}, [&first] { ++first; });
    // The second result must replace the first one's callback and not add to it, otherwise one
    // press would finish the stage twice.
    m_inGame->DrawFailedResult([&second] { ++second; });
    EXPECT_EQ(m_next->onClick().listenerCount(), 1u);
    m_next->Press();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ResultScreenTest, TheAdIsOfferedOnlyOnTheClearResultAndPlaysOnlyOnItsTap) {
    int ads = 0;
    int finished = 0;
    m_inGame->DrawFailedResult([&finished] { ++finished; });
    EXPECT_FALSE(m_ad->gameObject().activeSelf()) << "no ad offer on failure";
    // The first callback belongs to the ad button, the second to Next. The failure result takes no
    // ad callback, so it has nothing to offer.
    m_inGame->DrawResult([&ads] { ++ads; }, [&finished] { ++finished; });
    EXPECT_TRUE(m_ad->gameObject().activeSelf());
    Simulate(1.0f);
    EXPECT_EQ(ads, 0) << "never an ad the player did not ask for";
    // Leaving through Next must not start the ad either, even while the offer is on screen.
    m_next->Press();
    EXPECT_EQ(ads, 0);
    m_ad->Press();
    EXPECT_EQ(ads, 1);
}

TEST_F(ResultScreenTest, TheAdIsOfferedOncePerClearAndGoesAwayWhenTaken) {
    int ads = 0;
    m_inGame->DrawResult([&ads] { ++ads; }, {});
    m_ad->Press();
    EXPECT_EQ(ads, 1);
    EXPECT_FALSE(m_ad->gameObject().activeSelf()) << "taken: the offer goes";
    // Drawn again with a fresh callback, the result must remember that the offer was taken. The
    // listener count of 1 shows that this callback was not put beside the earlier one.
    m_inGame->DrawResult([&ads] { ++ads; }, {});
    EXPECT_FALSE(m_ad->gameObject().activeSelf()) << "a second result of the same clear offers nothing";
    EXPECT_EQ(m_ad->onClick().listenerCount(), 1u);
    EXPECT_EQ(ads, 1);
}

TEST_F(ResultScreenTest, AFailureAfterAClearResultHidesTheOffer) {
    // The offer has to be visible first, since a hidden button would make the check after the
    // failure pass for nothing.
    m_inGame->DrawResult([] {}, {});
    ASSERT_TRUE(m_ad->gameObject().activeSelf());
    m_inGame->DrawFailedResult({});
    EXPECT_FALSE(m_ad->gameObject().activeSelf());
}

TEST_F(ResultScreenTest, TheButtonReadsRetryOnTheFailureResultAndNextOnTheClear) {
    int finished = 0;
    m_inGame->DrawFailed();
    m_inGame->DrawFailedResult([&finished] { ++finished; });
    EXPECT_EQ(m_nextLabel->text(), "Retry");
    m_next->Press();
    EXPECT_EQ(finished, 1) << "the same button, the same finish";
    // Adds 10 where the first callback adds 1, so the total tells which one ran: 1 + 10 = 11,
    // while a leftover first listener would make it 12.
    m_inGame->DrawResult({}, [&finished] { finished += 10; });
    EXPECT_EQ(m_nextLabel->text(), "Next");
    m_next->Press();
    EXPECT_EQ(finished, 11);
}

// The counts come from the stage's shared state, whatever they are.
TEST_F(ResultScreenTest, TheClearResultCountsTheStoredPeopleUpBesideTheCaughtOnes) {
    struct Case {
        int stored;
        int caught;
        const char* score;
        const char* beside;
    };
    // The cases share one screen, so each also checks that the score restarts from 0 after the one
    // before. With nothing stored the text must stay at 0 through all the frames.
    for (const Case& c : {Case{3, 5, "Rescued 3", "/ 5 caught"}, Case{0, 2, "Rescued 0", "/ 2 caught"},
                          Case{41, 41, "Rescued 41", "/ 41 caught"}}) {
        SCOPED_TRACE(c.score);
        // Both counts are set before the result is drawn, as its texts are already checked before
        // the next frame.
        WorkMainGame::s_storeNum = c.stored;
        WorkMainGame::s_caughtNum = c.caught;
        m_inGame->DrawClearLogo();
        m_inGame->DrawResult({}, {});
        EXPECT_TRUE(m_score->gameObject().activeSelf());
        EXPECT_TRUE(m_card->activeSelf());
        EXPECT_EQ(m_score->text(), "Rescued 0") << "counted up from nothing";
        EXPECT_EQ(m_caught->text(), c.beside);
        // Holds the number of the previous frame: the score may pause but must not fall back or
        // run past the stored count.
        int last = 0;
        for (int frame = 0; frame < 60; ++frame) {
            Step();
            // Cuts off the eight characters of the prefix, so that "Rescued 41" gives 41.
            const int shown = std::stoi(m_score->text().substr(std::string("Rescued ").size()));
            EXPECT_GE(shown, last) << "frame " << frame;
            EXPECT_LE(shown, c.stored);
            last = shown;
        }
        EXPECT_EQ(m_score->text(), c.score) << "in well under a second";
    }
}

TEST_F(ResultScreenTest, TheFailureResultShowsWhatWasStoredBeforeTheCrash) {
    WorkMainGame::s_storeNum = 4;
    WorkMainGame::s_caughtNum = 9;
    // The score has to come from the stored count, so clearing the rescued one must not lower the
    // 4.
    WorkMainGame::s_rescueNum = 0;  // the crash killed the chain
    m_inGame->DrawFailed();
    m_inGame->DrawFailedResult({});
    Simulate(1.0f);
    EXPECT_EQ(m_score->text(), "Rescued 4");
    EXPECT_EQ(m_caught->text(), "/ 9 caught");
}

// The best is read for the stage the header shows (stage number + 1) at the scene's start; the
// clear stores it before the result shows.
TEST_F(ResultScreenTest, TheBestIsTheStoredOneOfTheStageShownAndANewOneSaysSo) {
    struct Case {
        const char* name;
        int storedBest;  // -1: none stored
        int count;
        bool cleared;
        const char* shown;
    };
    // A new best has to exceed the old one: 6 against 5 is new, 6 against 6 is not. A failed run
    // shows the old best even with a higher count, and a negative stored value reads as 0.
    for (const Case& c :
         {Case{"first clear", -1, 6, true, "New best: 6"}, Case{"beaten", 5, 6, true, "New best: 6"},
          Case{"not beaten", 9, 6, true, "Best 9"}, Case{"equalled", 6, 6, true, "Best 6"},
          Case{"failed", 4, 6, false, "Best 4"}, Case{"odd stored value", -7, 0, false, "Best 0"}}) {
        SCOPED_TRACE(c.name);
        engine::PreferenceStore& store = engine::PreferenceStore::Active();
        WorkZephra::stageNo(6);  // the header shows Stage 7
        // The store keeps its values from case to case, so the key is removed first; otherwise the
        // best of an earlier case would stand in where none is meant to be stored.
        store.DeleteKey("BestRescued7");
        if (c.storedBest != -1) store.SetInt("BestRescued7", c.storedBest);
        store.SetInt("BestRescued6", 99);  // another stage's best is not this one's
        // The old screen must be gone before the new one is built, and the preferences must
        // already be written, because the new screen reads its best at its start.
        scene().Destroy(m_inGame->gameObject());
        Step();
        Build();
        WorkMainGame::s_storeNum = c.count;
        if (c.cleared) {
            // As the clear does before the result.
            WorkZephra::StoreBestRescued(7, c.count);
            // By now the new count is stored and the stage number has moved on. In the beaten case
            // the screen must still compare 6 with the 5 it read at its start; a lookup made now
            // would use the key of stage 8.
            WorkZephra::stageNo(7);
            m_inGame->DrawResult({}, {});
        } else {
            m_inGame->DrawFailedResult({});
        }
        EXPECT_EQ(m_best->text(), c.shown);
    }
}

}  // namespace
