/*
 * Drives the main game UI manager through its own calls and real button presses, then reads back
 * which screens and buttons are active, what the labels say and whether game time runs. The
 * fixture first puts the static work state and agreement number at known values, and a test may
 * change them before it calls Create(), which instantiates and initialises the template. From
 * there a test walks the flow it needs: title, play, then failure or clear. Retry taps come back
 * through the callback given to Init and are counted in the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/CommonSettingsSaveData.h"
#include "app/WorkZephra.h"
#include "content/GameUiContent.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/initial_settings/UserInitialSettingsManager.h"
#include "framework/regulation/RegulationUIManager.h"
#include "game/ui/MainGameUIManager.h"
#include "tests/framework/initial_settings/WizardTestSupport.h"

namespace {

using Zephra::MainGameUIHeader;
using Zephra::MainGameUIManager;
using Zephra::WorkZephra;

// The UI manager from its real template, with every framework template registered beside it.
class UIManagerTest : public wizardtest::WizardFixture {
protected:
    UIManagerTest() {
        // WorkZephra is static and outlives a test, so a stage number left by one test would
        // otherwise shift the labels of the next.
        WorkZephra::Reset();
        wizardtest::Save::s_agreementTermsNo = 1;  // agreed unless a test says otherwise
    }
    ~UIManagerTest() override { WorkZephra::Reset(); }

    // Each call builds a new manager and moves m_root to it, so after a second call Child()
    // searches below the newest one, while retries goes on counting for both.
    MainGameUIManager& Create() {
        engine::GameObject& root = scene().Instantiate(content::kMainGameUIManager);
        m_root = &root;
        MainGameUIManager& manager = *root.GetComponent<MainGameUIManager>();
        manager.Init(nullptr, [this] { ++retries; });
        return manager;
    }
    bool TitleShown(MainGameUIManager& m) const { return m.titleManager()->gameObject().activeSelf(); }
    bool SystemShown(MainGameUIManager& m) const {
        return m.uiHeader()->systemButton()->gameObject().activeSelf();
    }
    bool RetryShown(MainGameUIManager& m) const {
        return m.uiHeader()->retryButton()->gameObject().activeSelf();
    }
    std::string Label(MainGameUIManager& m) const { return m.uiHeader()->stageNo()->text(); }
    // Null when nothing of that type is found below the root, which is how the tests show that a
    // menu is absent.
    template <typename T>
    T* Child() const {
        return m_root->GetComponentInChildren<T>();
    }

    int retries = 0;
    engine::GameObject* m_root = nullptr;
};

TEST_F(UIManagerTest, BuildsItsThreeScreensAsChildren) {
    MainGameUIManager& m = Create();
    ASSERT_NE(m.titleManager(), nullptr);
    ASSERT_NE(m.inGameManager(), nullptr);
    ASSERT_NE(m.uiHeader(), nullptr);
    EXPECT_EQ(m.titleManager()->transform().parent(), &m.transform());
    EXPECT_EQ(m.inGameManager()->transform().parent(), &m.transform());
    EXPECT_EQ(m.uiHeader()->transform().parent(), &m.transform());
}

TEST_F(UIManagerTest, HeaderAndTitleFollowTheVisibilityTable) {
    MainGameUIManager& m = Create();
    // The rows checked here, as title, system, retry: off, on, off after Init; on, on, off after
    // DrawTitle; off, on, on after StartPlay; both buttons off after DrawFailed.
    EXPECT_FALSE(TitleShown(m));
    EXPECT_TRUE(SystemShown(m));
    EXPECT_FALSE(RetryShown(m));
    int starts = 0;
    m.DrawTitle([&starts] { ++starts; });
    EXPECT_TRUE(TitleShown(m));
    EXPECT_TRUE(SystemShown(m));
    EXPECT_FALSE(RetryShown(m));
    m.titleManager()->titleButton()->Press();
    m.titleManager()->titleButton()->Press();
    EXPECT_EQ(starts, 2) << "the title button starts on every tap";
    m.StartPlay();
    EXPECT_FALSE(TitleShown(m));
    EXPECT_TRUE(m.inGameManager()->gameObject().activeSelf());
    EXPECT_TRUE(SystemShown(m));
    EXPECT_TRUE(RetryShown(m));
    m.DrawFailed();
    EXPECT_FALSE(SystemShown(m));
    EXPECT_FALSE(RetryShown(m));
}

TEST_F(UIManagerTest, TheClearLogoHidesBothHeaderButtons) {
    MainGameUIManager& m = Create();
    m.DrawTitle({});
    m.StartPlay();
    m.DrawClearLogo();
    EXPECT_FALSE(SystemShown(m));
    EXPECT_FALSE(RetryShown(m));
}

TEST_F(UIManagerTest, TheStageLabelShowsTheNumberPlusOne) {
    for (const auto& [stageNo, label] : {std::pair{0, "Stage 1"}, std::pair{9, "Stage 10"}}) {
        // Set before Create(), because a manager keeps the label it was built with. The pair 9 and
        // "Stage 10" covers the step to two digits.
        WorkZephra::stageNo(stageNo);
        EXPECT_EQ(Label(Create()), label);
    }
    // The largest 32-bit int: adding one in that type would overflow, so the label has to be
    // computed in a wider one.
    EXPECT_EQ(MainGameUIHeader::StageLabel(2147483647), "Stage 2147483648");
}

TEST_F(UIManagerTest, TheLabelKeepsTheClearedStageUntilTheSceneReloads) {
    WorkZephra::stageNo(2);
    MainGameUIManager& m = Create();
    m.DrawTitle({});
    m.StartPlay();
    WorkZephra::stageNo(3);  // the clear raises the saved number
    m.DrawClearLogo();
    m.DrawResult({}, {});
    // Lets the scene run on, so a label refreshed in a later frame would be caught. The first
    // manager was built at 2 and stays at "Stage 3"; the new one reads 3 and shows "Stage 4".
    Simulate(1.0f);
    EXPECT_EQ(Label(m), "Stage 3");
    EXPECT_EQ(Label(Create()), "Stage 4");
}

TEST_F(UIManagerTest, RetryInvokesItsCallbackOncePerTap) {
    MainGameUIManager& m = Create();
    m.StartPlay();
    m.uiHeader()->retryButton()->Press();
    EXPECT_EQ(retries, 1);
    m.uiHeader()->retryButton()->Press();
    EXPECT_EQ(retries, 2);
}

TEST_F(UIManagerTest, TheMenuFreezesTheGameUntilItCloses) {
    MainGameUIManager& m = Create();
    m.StartPlay();
    Step();
    m.uiHeader()->systemButton()->Press();
    auto* menu = Child<Tollvane::RegulationUIManager>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->transform().parent(), &m.transform());
    EXPECT_EQ(engine().time().timeScale, 0.0f);
    const double before = engine().time().time;
    Step(10);
    // Exact equality is fine here: at scale 0 each step adds nothing to the scaled time.
    EXPECT_EQ(engine().time().time, before) << "scaled time stands still";
    EXPECT_TRUE(m.inGameManager()->gameObject().activeSelf()) << "no screen is hidden";
    engine().time().timeScale = 0.5f;  // closing sets 1, not the value from before
    menu->CloseRegulationUI();
    // The restored scale and the missing menu are checked after one more step, so the test doesn't
    // demand either at the moment CloseRegulationUI returns.
    Step();
    EXPECT_EQ(engine().time().timeScale, 1.0f);
    EXPECT_EQ(Child<Tollvane::RegulationUIManager>(), nullptr);
}

TEST_F(UIManagerTest, NoMenuBeforeAgreement) {
    wizardtest::Save::s_agreementTermsNo = 0;
    MainGameUIManager& m = Create();
    // The time scale is checked as well as the menu, because a freeze without a menu would leave
    // nothing to close and end it.
    m.uiHeader()->systemButton()->Press();
    EXPECT_EQ(Child<Tollvane::RegulationUIManager>(), nullptr);
    EXPECT_EQ(engine().time().timeScale, 1.0f);
}

TEST_F(UIManagerTest, TheWizardOpensOverTheTitleAndLeavesItShown) {
    wizardtest::Save::s_agreementTermsNo = 0;
    MainGameUIManager& m = Create();
    m.DrawTitle({});
    bool closed = false;
    m.UserInitialSetting([&closed] { closed = true; });
    auto* wizard = Child<Tollvane::UserInitialSettingsManager>();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->transform().parent(), &m.transform());
    Step();
    EXPECT_TRUE(TitleShown(m));
    EXPECT_FALSE(closed);
}

TEST_F(UIManagerTest, TheTitleShowsTheGamesTitle) {
    MainGameUIManager& m = Create();
    m.DrawTitle({});
    Step();
    engine::GameObject* title = wizardtest::WizardFixture::FindBelow(m.titleManager()->gameObject(), "Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<engine::Text>()->text(), Tollvane::TollvaneDefine::instance().title());
}

}  // namespace
