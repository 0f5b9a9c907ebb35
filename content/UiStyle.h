#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/TextLayout.h"

namespace engine {
class Button;
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;
class Toggle;
}  // namespace engine

namespace content {

// The one look of every framework and game screen: colours, type sizes, metrics, and builders for
// the widgets the screens are made of. Screens are laid out in the canvas's 1080 x 1920 portrait
// reference space; everything a finger presses is at least kButtonHeight tall.
//
// The builders are called from template builders (or tests) on the main thread; they create
// objects under the given parent and never look anything up by name.
struct UiStyle {
    // Colours.
    static constexpr engine::Color kBackdrop{0.0f, 0.0f, 0.0f, 0.6f};  // dims the game behind an overlay
    static constexpr engine::Color kPage{0.96f, 0.97f, 0.98f, 1.0f};   // a page's background
    static constexpr engine::Color kCard{1.0f, 1.0f, 1.0f, 1.0f};      // a block of content on a page
    static constexpr engine::Color kTitleBar{0.12f, 0.30f, 0.55f, 1.0f};
    static constexpr engine::Color kTitleBarText{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kPrimary{0.13f, 0.47f, 0.86f, 1.0f};  // the forward button
    static constexpr engine::Color kPrimaryText{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color kSecondary{0.86f, 0.88f, 0.92f, 1.0f};  // Back, Close, choices
    static constexpr engine::Color kSecondaryText{0.12f, 0.14f, 0.18f, 1.0f};
    static constexpr engine::Color kText{0.12f, 0.13f, 0.16f, 1.0f};
    static constexpr engine::Color kMutedText{0.38f, 0.41f, 0.46f, 1.0f};
    static constexpr engine::Color kLink{0.08f, 0.38f, 0.82f, 1.0f};
    static constexpr engine::Color kNoticeText{0.10f, 0.45f, 0.22f, 1.0f};   // "Copied" and the like
    static constexpr engine::Color kProblemText{0.72f, 0.16f, 0.16f, 1.0f};  // something could not be done
    static constexpr engine::Color kDivider{0.82f, 0.84f, 0.88f, 1.0f};
    static constexpr engine::Color kHighlightBand{0.80f, 0.89f, 1.0f, 1.0f};  // the chosen drum-roll row
    static constexpr engine::Color kMark{0.16f, 0.66f, 0.33f, 1.0f};          // a chosen option's mark
    static constexpr engine::Color kSwitchOff{0.70f, 0.72f, 0.76f, 1.0f};
    static constexpr engine::Color kSwitchOn{0.16f, 0.66f, 0.33f, 1.0f};

    // Type sizes (reference units).
    static constexpr float kTitleSize = 64.0f;
    static constexpr float kHeadingSize = 52.0f;
    static constexpr float kBodySize = 40.0f;
    static constexpr float kSmallSize = 34.0f;
    static constexpr float kButtonLabelSize = 50.0f;
    static constexpr float kRowTextSize = 40.0f;  // a drum-roll row (rows are 50 apart)
    // The smallest a text may shrink to fit its box (engine::Text::SetFitToBox); below these a text
    // wraps, then ends with an ellipsis. Still readable on a 540 x 960 phone-sized window.
    static constexpr float kMinTitleSize = 40.0f;
    static constexpr float kMinHeadingSize = 34.0f;
    static constexpr float kMinBodySize = 28.0f;
    static constexpr float kMinSmallSize = 26.0f;
    static constexpr float kMinButtonLabelSize = 30.0f;
    static constexpr float kMinRowTextSize = 26.0f;

    // Metrics (reference units).
    static constexpr float kMargin = 60.0f;
    static constexpr float kSpacing = 30.0f;
    static constexpr float kButtonHeight = 140.0f;
    static constexpr float kButtonWidth = 760.0f;
    static constexpr float kHalfButtonWidth = 440.0f;  // two buttons side by side
    static constexpr float kCornerRadius = 28.0f;
    static constexpr float kTitleBarHeight = 170.0f;
    static constexpr float kCloseButtonSize = 140.0f;
    static constexpr float kSwitchWidth = 180.0f;
    static constexpr float kSwitchHeight = 120.0f;
    // The widest a column of running text grows on a landscape screen: about 70 characters of body
    // text to a line (content::ReadableColumn keeps it there).
    static constexpr float kReadableWidth = 1600.0f;

    // Key binds of every page: the forward button takes Enter, Back or Close takes Escape.
    static constexpr engine::KeyCode kForwardKey = engine::KeyCode::Enter;
    static constexpr engine::KeyCode kBackKey = engine::KeyCode::Escape;

    enum class TextRole { Title, Heading, Body, Small, Link };
    enum class ButtonRole { Primary, Secondary };

    // State tints of a button: a disabled button is clearly dimmed (half grey, half transparent).
    static engine::Selectable::Colors ButtonColors();

    // Makes root a full-screen canvas (adding what it lacks): an overlay drawn above the game, or a
    // camera canvas when overlay is false (the UI manager gives it its camera later).
    static engine::Canvas& MakeScreenCanvas(engine::GameObject& root, int sortingOrder, bool overlay);
    // A plain child image stretched over the parent (a backdrop or a page background).
    static engine::Image& MakeFill(engine::GameObject& parent, std::string name, engine::Color color);
    // A child image of a given size with rounded corners (cards, marks, bands).
    static engine::Image& MakeBox(engine::GameObject& parent, std::string name, engine::Color color,
                                  float cornerRadius = kCornerRadius);
    // Every text fits its box (down to its role's minimum size), so a long title or a long
    // translation never runs past its box or under a button.
    static engine::Text& MakeText(engine::GameObject& parent, std::string name, std::string text,
                                  TextRole role,
                                  engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter);
    // A button of kButtonWidth x kButtonHeight with its label on a child object named "Label".
    static engine::Button& MakeButton(engine::GameObject& parent, std::string name, std::string label,
                                      ButtonRole role);
    // A title bar at the top of parent with the title text ("Title") and a close button ("CloseButton")
    // at its right; the close button is returned, bound to kBackKey.
    static engine::Button& MakeTitleBar(engine::GameObject& parent, std::string title);
    // An on/off switch: a track with a knob ("Knob") that is the toggle's graphic (shown while on).
    static engine::Toggle& MakeSwitch(engine::GameObject& parent, std::string name);
    // Binds a key to a button (the key presses it while it is the top-most element at its place).
    static void BindKey(engine::Button& button, engine::KeyCode key);
    // Binds a screen's main button: kForwardKey and Space press it (a gamepad's A arrives as Enter).
    static void BindMainKeys(engine::Button& button);

    // Placement helpers. Top: the element's top edge sits y below the parent's top, horizontally
    // centred at x; Bottom likewise from the parent's bottom.
    static void PlaceTop(engine::RectTransform& rect, float y, engine::Vec2 size, float x = 0.0f);
    static void PlaceBottom(engine::RectTransform& rect, float y, engine::Vec2 size, float x = 0.0f);
    // Stretches across the parent's width between the margins, top edge y below the parent's top.
    static void PlaceTopStretched(engine::RectTransform& rect, float y, float height, float margin = kMargin);
};

}  // namespace content
