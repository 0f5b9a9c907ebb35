#include "engine/platform/window/WindowInput.h"

#include "engine/gl/GlDebugOverlay.h"
#include "engine/platform/window/GamepadFeed.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/Clipboard.h"
#include "tests/engine/gl/GlSceneFixture.h"
#include "tests/kit/SceneFixture.h"

using Event = engine::GameWindow::Event;
using engine::KeyCode;
using engine::Vec2;

namespace {

// The window system numbers printable keys by their ASCII code and the others from 256 up.
constexpr int kWindowKeyA = 65;
constexpr int kWindowKeyZ = 90;
constexpr int kWindowKey7 = 55;
constexpr int kWindowKeyEscape = 256;
constexpr int kWindowKeyEnter = 257;
constexpr int kWindowKeyF3 = 292;
constexpr int kWindowKeyPrintScreen = 283;

Event Pointer(Event::Kind kind, Vec2 topLeftPixels, int button = 0) {
    Event event;
    event.kind = kind;
    event.position = topLeftPixels;
    event.button = button;
    return event;
}

Event Key(Event::Kind kind, int key) {
    Event event;
    event.kind = kind;
    event.key = key;
    return event;
}

TEST(WindowInputTest, KeysMapToTheEnginesCodes) {
    EXPECT_EQ(engine::KeyCodeOf(kWindowKeyA), KeyCode::A);
    EXPECT_EQ(engine::KeyCodeOf(kWindowKeyZ), KeyCode::Z);
    EXPECT_EQ(engine::KeyCodeOf(kWindowKey7), KeyCode::Alpha7);
    EXPECT_EQ(engine::KeyCodeOf(kWindowKeyEscape), KeyCode::Escape);
    EXPECT_EQ(engine::KeyCodeOf(kWindowKeyEnter), KeyCode::Enter);
    EXPECT_EQ(engine::KeyCodeOf(kWindowKeyF3), KeyCode::F3);
    EXPECT_EQ(engine::KeyCodeOf(kWindowKeyPrintScreen), std::nullopt);
    EXPECT_EQ(engine::KeyCodeOf(-1), std::nullopt);
}

class WindowInputFeedTest : public testkit::SceneFixture {
protected:
    engine::Input& input() { return engine().Get<engine::Input>(); }
};

TEST_F(WindowInputFeedTest, MouseActsAsAFingerInBottomLeftPixels) {
    engine::FeedInput(
        {Pointer(Event::Kind::PointerMove, {100, 900}), Pointer(Event::Kind::PointerDown, {100, 900})},
        input(), 960);
    Step();
    EXPECT_TRUE(input().GetMouseButtonDown(engine::PointerButton::Left));
    EXPECT_EQ(input().pointerPosition(), Vec2(100, 60));
    EXPECT_EQ(input().touchCount(), 0);

    engine::FeedInput({Pointer(Event::Kind::PointerMove, {140, 800})}, input(), 960);
    EXPECT_EQ(input().pointerPosition(), Vec2(140, 160));
    EXPECT_TRUE(input().GetMouseButton(engine::PointerButton::Left));
    engine::FeedInput({Pointer(Event::Kind::PointerUp, {140, 800})}, input(), 960);
    Step();
    EXPECT_TRUE(input().GetMouseButtonUp(engine::PointerButton::Left));
    EXPECT_EQ(input().releasePosition(engine::PointerButton::Left), Vec2(140, 160));
}

TEST_F(WindowInputFeedTest, KeysScrollAndFocusLoss) {
    Event scroll;
    scroll.kind = Event::Kind::Scroll;
    scroll.scroll = {0.0f, -2.0f};
    engine::FeedInput(
        {Key(Event::Kind::KeyDown, kWindowKeyEscape), Key(Event::Kind::KeyDown, kWindowKeyPrintScreen),
         Pointer(Event::Kind::PointerDown, {10, 10}, 1), scroll},
        input(), 960);
    Step();
    EXPECT_TRUE(input().GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(input().GetMouseButton(engine::PointerButton::Right));
    EXPECT_EQ(input().scrollDelta(), Vec2(0.0f, -2.0f));

    Event lost;
    lost.kind = Event::Kind::FocusLost;
    engine::FeedInput({lost}, input(), 960);
    EXPECT_FALSE(input().GetKey(KeyCode::Escape));
    EXPECT_FALSE(input().GetMouseButton(engine::PointerButton::Right));
}

TEST_F(WindowInputFeedTest, FocusBackAfterLossAndAMinimisedWindowIsUnfocused) {
    Event lost, gained, minimised, restored;
    lost.kind = Event::Kind::FocusLost;
    gained.kind = Event::Kind::FocusGained;
    minimised.kind = Event::Kind::Minimised;
    restored.kind = Event::Kind::Restored;
    EXPECT_TRUE(input().focused());
    engine::FeedInput({lost}, input(), 960);
    EXPECT_FALSE(input().focused());
    engine::FeedInput({gained}, input(), 960);
    EXPECT_TRUE(input().focused());
    engine::FeedInput({minimised, restored}, input(), 960);
    EXPECT_FALSE(input().focused()) << "restored but not yet focused";
    engine::FeedInput({gained}, input(), 960);
    EXPECT_TRUE(input().focused());
    // A hidden window's focus events never count.
    engine::FeedInput({lost, minimised}, input(), 960, false);
    EXPECT_TRUE(input().focused());
}

TEST_F(WindowInputFeedTest, TheGamepadsDpadAAndBArriveAsKeysAndItsStickWithYUp) {
    engine::GamepadFeed gamepad;
    engine::GamepadFeed::Reading pad;
    pad.connected = true;
    pad.buttons = {false, false, true, false, true, false};  // left on the d-pad, and A
    pad.leftStick = Vec2(0.5f, 0.25f);
    gamepad.Apply(pad, input());
    Step();
    EXPECT_TRUE(input().GetKeyDown(KeyCode::LeftArrow));
    EXPECT_TRUE(input().GetKeyDown(KeyCode::Enter));
    EXPECT_FALSE(input().GetKey(KeyCode::Escape));
    EXPECT_EQ(input().gamepadLeftStick(), Vec2(0.5f, 0.25f));

    pad.buttons = {false, false, false, false, true, true};  // left let go, A held, B down
    gamepad.Apply(pad, input());
    Step();
    EXPECT_TRUE(input().GetKeyUp(KeyCode::LeftArrow));
    EXPECT_TRUE(input().GetKey(KeyCode::Enter));
    EXPECT_FALSE(input().GetKeyDown(KeyCode::Enter));
    EXPECT_TRUE(input().GetKeyDown(KeyCode::Escape));

    gamepad.Apply(engine::GamepadFeed::Reading{}, input());  // unplugged
    Step();
    EXPECT_FALSE(input().GetKey(KeyCode::Enter));
    EXPECT_FALSE(input().GetKey(KeyCode::Escape));
    EXPECT_EQ(input().gamepadLeftStick(), Vec2(0.0f));
}

TEST(DebugOverlayTest, TheFigureIsThePicturesShownPerSecond) {
    engine::gl::GlDebugOverlay overlay;
    // Quick frames shown only 40 times a second: the figure is 40, whatever each frame's work took.
    for (int shown = 0; shown <= 80; ++shown) {
        overlay.SetFrameTime(0.002);
        overlay.CountShownFrame(shown / 40.0);
    }
    EXPECT_NEAR(overlay.shownPerSecond(), 40.0, 0.5);
}

TEST(WindowClipboardTest, SystemClipboardKeepsUtf8Text) {
    auto window = gltest::OpenTestWindow();
    if (!window) GTEST_SKIP() << "no display can be opened; run under xvfb-run -a";
    engine::Clipboard clipboard;
    clipboard.SetBackend(std::make_unique<engine::WindowClipboard>(*window));
    clipboard.SetText("user-id 7f3a · Ünïcödé ✓");
    EXPECT_EQ(clipboard.GetText(), "user-id 7f3a · Ünïcödé ✓");
    EXPECT_EQ(window->ClipboardText(), "user-id 7f3a · Ünïcödé ✓");
}

}  // namespace
