/*
 * Tests four small interface components on a real canvas: a key that presses a button, links in a
 * text, a title placeholder and a frame rate label. Input goes through the engine's simulated keys
 * and taps, and a test then reads what a user would notice, such as clicks, opened addresses or
 * the label's text. Key and tap tests run a frame after building the canvas, before the first
 * input. The title is replaced as soon as its component becomes active, so those tests check it
 * without waiting for a frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/UrlOpener.h"
#include "engine/ui/Text.h"
#include "framework/Com_DebugFps.h"
#include "framework/TLW_ChangeTitle.h"
#include "framework/TLW_HyperlinkUI.h"
#include "framework/TLW_KeyBind.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/framework/FrameworkTestSupport.h"

namespace {

using engine::KeyCode;
using engine::Vec2;
using engine::Vec3;
using testing::ElementsAre;
using testing::IsEmpty;
using Tollvane::TLW_KeyBind;

// The configuration (for the title) lives before the UI fixture's engine and after it.
class SmallUiFixture : protected frameworktest::TestConfiguration, public uitest::UIFixture {
protected:
    // The title comes from the configuration file, so the engine's resources must point to its
    // folder before a component asks for it.
    SmallUiFixture() { resources().SetRoot(folder()); }
};

// --- key bind -----------------------------------------------------------------------------------

class KeyBindTest : public SmallUiFixture {
protected:
    // Away from the canvas centre, so a press tested at the wrong point, such as the middle of the
    // screen, would miss the button.
    static inline const Vec2 kButtonAt{-300.0f, 500.0f};

    // The probe writes the pointer events the button receives to events as "button:Down" and so
    // on, while clicks counts the button's own reaction. The empty first setting means no separate
    // target: the component presses the button on its own object.
    engine::Button& MakeBoundButton(engine::Canvas& canvas, KeyCode key = KeyCode::Enter) {
        engine::Button& button = MakeButton(canvas, "button", kButtonAt, Vec2(200.0f, 100.0f), &clicks);
        button.gameObject().AddComponent<uitest::PointerProbe>(events, "button");
        button.gameObject().AddComponent<TLW_KeyBind>(TLW_KeyBind::Settings{{}, key, {}});
        return button;
    }
    // Runs one frame per change, so the press and the release reach the component in different
    // frames.
    void PressKey(KeyCode key = KeyCode::Enter) {
        input().KeyDown(key);
        Step();
    }
    void ReleaseKey(KeyCode key = KeyCode::Enter) {
        input().KeyUp(key);
        Step();
    }

    int clicks = 0;
    std::vector<std::string> events;
};

TEST_F(KeyBindTest, AnyOfItsKeysPressesTheButtonAndTheKeyThatPressedItClicks) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Button& button = MakeButton(canvas, "button", kButtonAt, Vec2(200.0f, 100.0f), &clicks);
    button.gameObject().AddComponent<TLW_KeyBind>(
        TLW_KeyBind::Settings{{}, KeyCode::Enter, {KeyCode::Space}});
    Step();
    PressKey(KeyCode::Space);
    EXPECT_TRUE(button.isPressed());
    PressKey(KeyCode::Enter);  // another of its keys while pressed: no second press
    // Space started the press, so only releasing Space may end it. The release of Enter leaves the
    // button pressed and the click count at 0.
    ReleaseKey(KeyCode::Enter);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(button.isPressed());
    ReleaseKey(KeyCode::Space);
    EXPECT_EQ(clicks, 1);
    PressKey(KeyCode::Enter);
    ReleaseKey(KeyCode::Enter);
    EXPECT_EQ(clicks, 2);
    PressKey(KeyCode::Escape);  // not one of its keys
    ReleaseKey(KeyCode::Escape);
    EXPECT_EQ(clicks, 2);
}

TEST_F(KeyBindTest, AnUncoveredButtonIsPressedOnKeyDownAndClickedOnKeyUp) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Button& button = MakeBoundButton(canvas);
    Step();

    PressKey();
    EXPECT_TRUE(button.isPressed());
    EXPECT_EQ(clicks, 0);
    EXPECT_THAT(events, ElementsAre("button:Down"));
    // Holding the key for three frames must not repeat the press: the list below still has a
    // single Down.
    Step(3);  // held
    ReleaseKey();
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(clicks, 1);
    EXPECT_THAT(events, ElementsAre("button:Down", "button:Up", "button:Click"));
    // The pointer data exists only during a press. Data left behind would make the component look
    // as if it were still pressing.
    EXPECT_EQ(button.GetComponent<TLW_KeyBind>()->pointerEventData(), nullptr);

    PressKey(KeyCode::Space);  // another key
    ReleaseKey(KeyCode::Space);
    EXPECT_EQ(clicks, 1);
}

TEST_F(KeyBindTest, ACoveredButtonIgnoresTheKeyAndReactsOnceUncovered) {
    engine::Canvas& canvas = MakeCanvas();
    MakeBoundButton(canvas);
    // Made after the button on the same canvas, so it lies on top, and at 1080 by 1920 it covers
    // the button completely.
    engine::Image& dialog = MakeImage(canvas, "dialog", Vec2(0.0f), Vec2(1080.0f, 1920.0f));
    Step();

    PressKey();
    ReleaseKey();
    EXPECT_EQ(clicks, 0);
    EXPECT_THAT(events, IsEmpty());

    dialog.gameObject().SetActive(false);
    PressKey();
    ReleaseKey();
    EXPECT_EQ(clicks, 1);
}

TEST_F(KeyBindTest, AReleaseAfterARejectedPressDoesNothing) {
    engine::Canvas& canvas = MakeCanvas();
    MakeBoundButton(canvas);
    // Covers just 50 by 50 of the 200 by 100 button, but at its centre, the point that decides
    // whether the key may press it.
    engine::Image& dialog = MakeImage(canvas, "dialog", kButtonAt, Vec2(50.0f));
    Step();
    PressKey();
    dialog.gameObject().SetActive(false);  // the dialog closes while the key is held
    // The button is uncovered by now, so only the rejected press can be the reason for no click. A
    // release counts only after a press that was accepted.
    ReleaseKey();
    EXPECT_EQ(clicks, 0);
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(KeyBindTest, DownAndUpInOneFrameGiveDownUpAndClickInThatFrame) {
    engine::Canvas& canvas = MakeCanvas();
    MakeBoundButton(canvas);
    Step();
    // Both changes are queued before a single Step, unlike with PressKey and ReleaseKey. A
    // component that looked only at whether the key is held at the end of the frame would miss the
    // click.
    input().KeyDown(KeyCode::Enter);
    input().KeyUp(KeyCode::Enter);
    Step();
    EXPECT_THAT(events, ElementsAre("button:Down", "button:Up", "button:Click"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(KeyBindTest, AButtonOnACameraCanvasIsFoundThroughTheCanvasCamera) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Camera& camera = MakeCamera(Vec3(0.0f, 10.0f, 0.0f), Vec3(90.0f, 0.0f, 0.0f));  // looking down
    camera.SetOrthographic(true, 3.0f);
    canvas.SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(&camera);
    canvas.SetPlaneDistance(1.0f);
    // The tilted camera places the button in the world far from its pixel position. The distance
    // check below makes sure of that, since otherwise the test could pass without any mapping
    // through the camera.
    engine::Button& button = MakeBoundButton(canvas);
    Step();
    // Its world x and y are not screen pixels here.
    EXPECT_GT(glm::distance(Vec2(button.transform().position()), Screen(kButtonAt)), 50.0f);

    PressKey();
    ReleaseKey();
    EXPECT_EQ(clicks, 1);
}

TEST_F(KeyBindTest, ItPressesTheGivenTargetFromAnotherObject) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Button& button = MakeButton(canvas, "button", kButtonAt, Vec2(200.0f, 100.0f), &clicks);
    // The component sits on an object without a button, so the press can reach the button only
    // through the target in the settings.
    Spawn("keys").AddComponent<TLW_KeyBind>(TLW_KeyBind::Settings{&button, KeyCode::Escape, {}});
    Step();
    PressKey(KeyCode::Escape);
    ReleaseKey(KeyCode::Escape);
    EXPECT_EQ(clicks, 1);
}

// --- hyperlinks ---------------------------------------------------------------------------------

class HyperlinkTest : public SmallUiFixture {
protected:
    HyperlinkTest() {
        // Replaces the command that would open a browser with one that records its last argument,
        // the address, so nothing is launched.
        engine().Provide(std::make_unique<engine::UrlOpener>([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        }));
    }

    // A 600 x 100 label at the canvas centre, size 50: each code point 30 wide, from the left edge.
    engine::Text& MakeLinkedText(engine::Canvas& canvas, const std::string& text) {
        engine::RectTransform& rect = MakeRect(canvas, "label", Vec2(0.0f), Vec2(600.0f, 100.0f));
        engine::Text& label = rect.gameObject().AddComponent<engine::Text>();
        label.SetFontSize(50.0f);
        label.SetText(text);
        rect.gameObject().AddComponent<Tollvane::TLW_HyperlinkUI>();
        return label;
    }
    // The screen point of the centre of code point i on line 0.
    static Vec2 Glyph(int i) { return Screen(Vec2(-300.0f + 30.0f * i + 15.0f, 20.0f)); }

    std::vector<std::string> opened;
};

TEST_F(HyperlinkTest, ATapOnALinkOpensItsAddressAndATapBesideItOpensNothing) {
    engine::Canvas& canvas = MakeCanvas();
    MakeLinkedText(canvas, "See <link=\"https://a.example/privacy\">privacy</link> page");
    Step();
    Tap(Glyph(1));  // "See"
    EXPECT_THAT(opened, IsEmpty());
    // Tags take up no glyphs, so the visible text is "See privacy page" and the link covers code
    // points 4 to 10. Code point 6 is at x = -300 + 180 + 15 = -105.
    Tap(Glyph(6));
    EXPECT_THAT(opened, ElementsAre("https://a.example/privacy"));
}

TEST_F(HyperlinkTest, OnACameraCanvasTheTapIsMappedThroughItsCamera) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Camera& camera = MakeCamera(Vec3(100.0f, -40.0f, 7.0f), Vec3(10.0f, 200.0f, 0.0f));
    canvas.SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(&camera);
    MakeLinkedText(canvas, "<link=\"https://a.example/a\">a</link> <link=\"https://a.example/b\">b</link>");
    Step();
    // The visible text is "a b", with the second link at code point 2. Tapping it first shows that
    // the position picks the link, not the order in the text.
    Tap(Glyph(2));
    Tap(Glyph(0));
    EXPECT_THAT(opened, ElementsAre("https://a.example/b", "https://a.example/a"));
}

TEST_F(HyperlinkTest, ALinkThatIsNotAWebAddressIsNotOpened) {
    engine::Canvas& canvas = MakeCanvas();
    MakeLinkedText(canvas, "<link=\"file:///etc/passwd\">files</link>");
    Step();
    // The tap does hit the link, on the second letter of "files", so it is the kind of address
    // that keeps it from opening.
    Tap(Glyph(1));
    EXPECT_THAT(opened, IsEmpty());
}

// --- title --------------------------------------------------------------------------------------

class ChangeTitleTest : public SmallUiFixture {
protected:
    engine::Text& MakeTitled(const std::string& text) {
        engine::Canvas& canvas = MakeCanvas();
        engine::Text& label = MakeRect(canvas, "label", Vec2(0.0f), Vec2(600.0f, 100.0f))
                                  .gameObject()
                                  .AddComponent<engine::Text>();
        // The text must be in place before the component is added, because the placeholder is
        // replaced at that moment.
        label.SetText(text);
        label.gameObject().AddComponent<Tollvane::TLW_ChangeTitle>();
        return label;
    }
};

TEST_F(ChangeTitleTest, EveryPlaceholderGetsTheTitleBeforeTheFirstFrame) {
    engine::Text& label = MakeTitled("[[Title]]: welcome to [[Title]]!");
    EXPECT_EQ(label.text(), "Sky Test: welcome to Sky Test!");
    Step();
    EXPECT_EQ(label.text(), "Sky Test: welcome to Sky Test!");
}

TEST_F(ChangeTitleTest, ATitleActivatedDuringAFrameHasItsTitleBeforeThatFrameIsDrawn) {
    engine::Text& label = MakeTitled("[[Title]]");
    label.gameObject().SetActive(false);
    // A frame passes while the label is inactive. The new placeholder set afterwards can then be
    // replaced only by the activation, which the check below follows without another frame.
    Step();
    label.SetText("[[Title]] again");
    // As a delayed call or a button does it, after the frame's Update and before its render.
    label.gameObject().SetActive(true);
    EXPECT_EQ(label.text(), "Sky Test again");
}

TEST_F(ChangeTitleTest, ATextWithoutThePlaceholderStaysAsItIs) {
    // The placeholder is matched by exact case, so the lower-case form is ordinary text.
    engine::Text& label = MakeTitled("Settings [[title]]");
    Step();
    EXPECT_EQ(label.text(), "Settings [[title]]");
}

TEST(ReplaceTitleTest, ATitleHoldingThePlaceholderIsInsertedOnce) {
    // Inserted text is not searched again. If it were, a title that contains the placeholder would
    // be replaced without end.
    EXPECT_EQ(Tollvane::TLW_ChangeTitle::ReplaceTitle("<[[Title]]>", "[[Title]]"), "<[[Title]]>");
    EXPECT_EQ(Tollvane::TLW_ChangeTitle::ReplaceTitle("[[Title]][[Title]]", "ab"), "abab");
    EXPECT_EQ(Tollvane::TLW_ChangeTitle::ReplaceTitle("[[Title", "ab"), "[[Title");
}

// --- frame rate ---------------------------------------------------------------------------------

struct FpsCase {
    // The length given to each frame; the label expected is its inverse with two decimals.
    float frameSeconds;
    const char* label;

    // GoogleTest finds this function through the type and uses it to print the parameter, which
    // would otherwise appear as raw bytes.
    friend void PrintTo(const FpsCase& c, std::ostream* out) {
        *out << c.frameSeconds << " s -> " << c.label;
    }
};

class DebugFpsTest : public SmallUiFixture, public testing::WithParamInterface<FpsCase> {};

TEST_P(DebugFpsTest, ShowsTheFrameRateOfTheLastUnscaledFrame) {
    engine::Canvas& canvas = MakeCanvas();
    engine::Text& label =
        MakeRect(canvas, "fps", Vec2(0.0f), Vec2(300.0f, 80.0f)).gameObject().AddComponent<engine::Text>();
    label.gameObject().AddComponent<Tollvane::Com_DebugFps>();
    engine().time().timeScale = 0.0f;  // the settings menu is open
    // The frame length is passed in, so the result does not depend on the speed of the machine.
    // With the time scale at 0, scaled time gives no rate at all, so the label must use unscaled
    // time.
    engine().RunFrames(2, GetParam().frameSeconds);
    EXPECT_EQ(label.text(), GetParam().label);
}

// The whole part is padded to two digits but not cut: 1 / 0.2 gives "05.00", 1 / 0.4 gives
// "02.50", and 120 keeps its three digits.
INSTANTIATE_TEST_SUITE_P(Rates, DebugFpsTest,
                         testing::Values(FpsCase{1.0f / 60.0f, "60.00"}, FpsCase{0.2f, "05.00"},
                                         FpsCase{1.0f / 120.0f, "120.00"}, FpsCase{0.4f, "02.50"},
                                         FpsCase{1.0f / 7.0f, "07.00"}));

TEST(DebugFpsFormatTest, AFrameOfNoLengthGivesNoLabel) {
    // A length of zero has no rate, and dividing by it would give infinity, so the result is an
    // empty string.
    EXPECT_EQ(Tollvane::Com_DebugFps::FormatFrameRate(0.0f), "");
    EXPECT_EQ(Tollvane::Com_DebugFps::FormatFrameRate(0.03f), "33.33");
}

}  // namespace
