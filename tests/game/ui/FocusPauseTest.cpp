// The real game scene when its window loses the user's focus: paused as the menu pauses it, the
// paused view over everything, and the time scale in force before given back.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/craft/MainGamePlayer.h"
#include "game/flow/MainGameObjectManager.h"
#include "tests/game/flow/GameSceneFixture.h"

namespace flowtest {
namespace {

class FocusPauseTest : public GameSceneFixture {
protected:
    void InPlay() {
        Agree(Status::OptOut);
        Tollvane::TollvaneDefine::instance();
        LoadGame();
        Simulate(0.2f);
        StartPlay();
        Simulate(1.0f);
    }
    float CraftZ() { return sequence().objectManager()->player()->transform().position().z; }
    float& timeScale() { return engine().time().timeScale; }
};

TEST_F(FocusPauseTest, LosingTheFocusStopsPlayAndShowsThePausedViewOverTheScreen) {
    InPlay();
    input().SetFocused(false);
    Step();
    EXPECT_EQ(timeScale(), 0.0f);
    engine::GameObject* view = FindActive("PausedView");
    ASSERT_NE(view, nullptr);
    // It covers the whole screen, over every other canvas.
    const auto corners = view->GetComponent<engine::RectTransform>()->WorldCorners();
    EXPECT_NEAR(corners[0].x, 0.0f, 0.5f);
    EXPECT_NEAR(corners[0].y, 0.0f, 0.5f);
    EXPECT_NEAR(corners[2].x, static_cast<float>(engine().screen().width), 0.5f);
    EXPECT_NEAR(corners[2].y, static_cast<float>(engine().screen().height), 0.5f);
    const float z = CraftZ();
    Simulate(1.0f);
    EXPECT_EQ(CraftZ(), z);

    input().SetFocused(true);
    Step();
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(Shown("PausedView"));
    Simulate(0.5f);
    EXPECT_GT(CraftZ(), z);
}

TEST_F(FocusPauseTest, TheFocusBackGivesBackTheTimeScaleInForceSoAnOpenMenuStaysPaused) {
    InPlay();
    Tap("SystemButton");
    ASSERT_EQ(timeScale(), 0.0f) << "the menu did not open";
    input().SetFocused(false);
    Step();
    input().SetFocused(true);
    Step();
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_FALSE(Shown("PausedView"));
}

TEST_F(FocusPauseTest, ARunThatIsNeverToldOfAFocusChangeNeverPauses) {
    InPlay();
    Simulate(2.0f);
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(Shown("PausedView"));
}

}  // namespace
}  // namespace flowtest
