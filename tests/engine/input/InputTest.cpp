/*
 * Feeds raw key, pointer and touch events into the input system between frames and checks what
 * components and callers read from it. Events are fed first and Step() then runs the frame in
 * which their edges are visible, so the order of feeding and stepping is what each test is about.
 * KeySampler records the key state from inside Update; the other tests query the input directly
 * after a step.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "tests/kit/Recorder.h"
#include "tests/kit/SceneFixture.h"

using engine::KeyCode;
using engine::PointerButton;
using engine::Vec2;

namespace {

class InputTest : public testkit::SceneFixture {
protected:
    engine::Input& input() { return engine().Get<engine::Input>(); }
};

// Samples the key state during Update, as a game component does.
class KeySampler : public engine::Component {
public:
    explicit KeySampler(KeyCode key) : m_key(key) {}
    std::vector<std::string> frames;

protected:
    void Update() override {
        // Each state that holds adds its word and a trailing space, so a frame's string shows all
        // three at once: "down held " on the first frame of a press, and an empty string when the
        // key is idle.
        const auto& in = engine().Get<engine::Input>();
        std::string line;
        line += in.GetKeyDown(m_key) ? "down " : "";
        line += in.GetKey(m_key) ? "held " : "";
        line += in.GetKeyUp(m_key) ? "up " : "";
        frames.push_back(line);
    }

private:
    KeyCode m_key;
};

TEST_F(InputTest, KeyEdgesLastExactlyOneFrameAfterTheyAreFed) {
    auto& sampler = Spawn().AddComponent<KeySampler>(KeyCode::Enter);
    Step();
    input().KeyDown(KeyCode::Enter);
    Step();
    Step();
    input().KeyUp(KeyCode::Enter);
    Step();
    Step();
    EXPECT_EQ(sampler.frames, (std::vector<std::string>{"", "down held ", "held ", "up ", ""}));
}

TEST_F(InputTest, KeyPressedAndReleasedBetweenTwoFramesShowsBothEdgesInOneFrame) {
    auto& sampler = Spawn().AddComponent<KeySampler>(KeyCode::Space);
    // Both events arrive before the frame starts. The key is already up again when it runs, so
    // "held" is missing, but neither edge may be lost.
    input().KeyDown(KeyCode::Space);
    input().KeyUp(KeyCode::Space);
    Step(2);
    EXPECT_EQ(sampler.frames, (std::vector<std::string>{"down up ", ""}));
}

TEST_F(InputTest, RepeatedKeyDownWhileHeldIsNotANewPress) {
    input().KeyDown(KeyCode::A);
    Step();
    // The first press was used up by the previous frame, so a second event without a release in
    // between must not raise the edge again.
    input().KeyDown(KeyCode::A);  // key repeat
    Step();
    EXPECT_FALSE(input().GetKeyDown(KeyCode::A));
    EXPECT_TRUE(input().GetKey(KeyCode::A));
    input().KeyUp(KeyCode::None);  // unmapped keys are ignored
    EXPECT_FALSE(input().GetKey(KeyCode::None));
}

TEST_F(InputTest, PointerKeepsPressAndReleasePositionsAndFrameDelta) {
    input().PointerDown(Vec2(10.0f, 20.0f));
    input().PointerMove(Vec2(30.0f, 20.0f));
    Step();
    EXPECT_TRUE(input().GetMouseButton(PointerButton::Left));
    EXPECT_EQ(input().pressPosition(PointerButton::Left), Vec2(10.0f, 20.0f));
    EXPECT_EQ(input().pointerPosition(), Vec2(30.0f, 20.0f));
    // Moves count at once, without a step: from (30, 20) to (35, 25) gives (5, 5). The earlier
    // move of 20 is no longer included, as the step in between started a new delta.
    input().PointerMove(Vec2(35.0f, 25.0f));
    EXPECT_EQ(input().pointerDelta(), Vec2(5.0f, 5.0f));
    input().PointerUp(Vec2(40.0f, 25.0f));
    Step();
    EXPECT_FALSE(input().GetMouseButton(PointerButton::Left));
    EXPECT_EQ(input().releasePosition(PointerButton::Left), Vec2(40.0f, 25.0f));
    EXPECT_EQ(input().pointerDelta(), Vec2(0.0f));
}

TEST_F(InputTest, FirstFingerDrivesThePointerUntilItLifts) {
    input().TouchBegin(7, Vec2(100.0f, 100.0f));
    input().TouchBegin(8, Vec2(300.0f, 300.0f));
    Step();
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().GetTouch(0).fingerId, 7);
    EXPECT_TRUE(input().GetMouseButton(PointerButton::Left));
    input().TouchMove(8, Vec2(310.0f, 300.0f));  // not the pointer's finger
    input().TouchMove(7, Vec2(120.0f, 100.0f));
    EXPECT_EQ(input().pointerPosition(), Vec2(120.0f, 100.0f));
    // A lifted finger stays in the list for one frame with the phase Ended, still at index 0. It
    // is gone after the next step and finger 8 moves up to its place. The left button is released
    // although finger 8 is still down.
    input().TouchEnd(7, Vec2(120.0f, 100.0f));
    Step();
    EXPECT_EQ(input().GetTouch(0).phase, engine::TouchPhase::Ended);
    EXPECT_FALSE(input().GetMouseButton(PointerButton::Left));
    EXPECT_TRUE(input().GetMouseButtonUp(PointerButton::Left));
    Step();
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).fingerId, 8);
    EXPECT_EQ(input().GetTouch(0).phase, engine::TouchPhase::Stationary);
}

TEST_F(InputTest, ReleaseAllLiftsEverything) {
    input().KeyDown(KeyCode::Escape);
    input().PointerDown(Vec2(1.0f, 1.0f), PointerButton::Right);
    input().TouchBegin(1, Vec2(5.0f, 5.0f));
    Step();
    input().ReleaseAll();
    Step();
    EXPECT_TRUE(input().GetKeyUp(KeyCode::Escape));
    EXPECT_TRUE(input().GetMouseButtonUp(PointerButton::Right));
    // The left button was never pressed as such; the touch pressed it, being the first finger, and
    // so it has to be released as well.
    EXPECT_TRUE(input().GetMouseButtonUp(PointerButton::Left));
    EXPECT_FALSE(input().GetKey(KeyCode::Escape));
}

TEST_F(InputTest, TopLeftWindowPixelsBecomeBottomLeftScreenPixels) {
    // Only y changes, to height - y: 0 becomes 960 and 960 becomes 0.
    EXPECT_EQ(engine::Input::FromTopLeft(Vec2(10.0f, 0.0f), 960), Vec2(10.0f, 960.0f));
    EXPECT_EQ(engine::Input::FromTopLeft(Vec2(10.0f, 960.0f), 960), Vec2(10.0f, 0.0f));
}

}  // namespace
