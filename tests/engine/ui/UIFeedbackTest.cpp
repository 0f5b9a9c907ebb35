/*
 * Checks which widget actions reach the engine's feedback listener. The fixture installs a
 * listener that records each kind in heard, taps then travel through the input and event system to
 * a widget, and the test compares what was recorded. A last test runs on a bare engine with no
 * listener.
 */
#include "engine/ui/UIFeedback.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UIFixture.h"

using engine::UIFeedbackKind;
using engine::Vec2;
using testing::ElementsAre;

namespace {

class UIFeedbackTest : public uitest::UIFixture {
protected:
    // The listener keeps a pointer to this fixture and writes into its own list.
    UIFeedbackTest() {
        engine().Get<engine::UIFeedback>().SetListener(
            [this](UIFeedbackKind kind) { heard.push_back(kind); });
    }
    std::vector<UIFeedbackKind> heard;
};

TEST_F(UIFeedbackTest, AButtonTapsOnlyWhenItIsPressedAndInteractable) {
    engine::Canvas& canvas = MakeCanvas();
    int clicks = 0;
    engine::Button& button = MakeButton(canvas, "button", Vec2(0.0f), Vec2(300.0f), &clicks);
    Tap(Screen(Vec2(0.0f)));
    // This lands on pixel (520, 880), still on the screen but far outside the button, which
    // reaches 150 units from the centre.
    Tap(Screen(Vec2(500.0f, 800.0f)));  // beside it
    button.SetInteractable(false);
    Tap(Screen(Vec2(0.0f)));
    EXPECT_EQ(clicks, 1);
    EXPECT_THAT(heard, ElementsAre(UIFeedbackKind::Tap));
}

TEST_F(UIFeedbackTest, ASwitchFlippedByAFingerIsHeardButOneSetByCodeIsNot) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Image& background = MakeImage(canvas, "switch", Vec2(0.0f), Vec2(120.0f, 60.0f));
    auto& toggle = background.gameObject().AddComponent<engine::Toggle>();
    bool onWhenHeard = false;
    // This takes the place of the fixture's listener, so it records the kind itself and also reads
    // the toggle's state at the moment of the call.
    engine().Get<engine::UIFeedback>().SetListener([&](UIFeedbackKind kind) {
        heard.push_back(kind);
        onWhenHeard = toggle.isOn();
    });
    toggle.SetIsOn(true);
    // The toggle is off again here, so the tap turns it on and onWhenHeard can become true.
    toggle.SetIsOnWithoutNotify(false);
    EXPECT_TRUE(heard.empty());
    Tap(Screen(Vec2(0.0f)));
    EXPECT_THAT(heard, ElementsAre(UIFeedbackKind::Toggle));
    // After the change: switching sound on is heard.
    EXPECT_TRUE(onWhenHeard);
}

// Notify must not create the service as a side effect: looking it up afterwards still finds
// nothing.
TEST(UIFeedbackAlone, NobodyListeningIsNoFault) {
    engine::Engine engine;
    engine::UIFeedback::Notify(engine, UIFeedbackKind::Tick);
    EXPECT_EQ(engine.Find<engine::UIFeedback>(), nullptr);
}

}  // namespace
