// A screen's main button answers to Enter and to Space (a gamepad's A arrives as Enter) as to a tap.
#include <gtest/gtest.h>

#include "engine/input/KeyNames.h"
#include "tests/game/flow/GameSceneFixture.h"

namespace flowtest {
namespace {

class MainKeysTest : public GameSceneFixture, public testing::WithParamInterface<engine::KeyCode> {
protected:
    // Down and up fall in separate frames, so the key is held for one whole frame.
    void Press(engine::KeyCode key) {
        input().KeyDown(key);
        Step();
        input().KeyUp(key);
        Step();
    }
};

TEST_P(MainKeysTest, TheKeyStartsPlayFromTheTitle) {
    Agree(Status::OptOut);
    Tollvane::TollvaneDefine::instance();
    // The title button appears after a tenth of a second.
    LoadGame();
    Simulate(0.2f);
    ASSERT_TRUE(Shown("TitleButton"));
    Press(GetParam());
    // The extra tenth takes the wait safely past the end of the start effect.
    Simulate(MainGameUpdateManager::kStartEffectSeconds + 0.1f);
    EXPECT_EQ(sequence().updateManager()->state(), MainGameUpdateManager::State::Play);
}

TEST_P(MainKeysTest, TheKeyTakesAWizardPageForward) {
    LoadGame();
    Simulate(0.2f);
    Tap("TitleButton");
    Step(30);
    ASSERT_TRUE(Shown("SelectCountryPage"));
    // The country is chosen by a tap, so the key is left with one job: moving the page on.
    Tap("OtherCountriesButton");
    Press(GetParam());
    Step(30);
    EXPECT_FALSE(Shown("SelectCountryPage"));
    EXPECT_TRUE(Shown("AgreeTermsPage"));
}

// Names the instances by key, so a failure tells which key did not work.
INSTANTIATE_TEST_SUITE_P(Keys, MainKeysTest, testing::Values(engine::KeyCode::Enter, engine::KeyCode::Space),
                         [](const auto& info) { return std::string(engine::KeyName(info.param)); });

}  // namespace
}  // namespace flowtest
