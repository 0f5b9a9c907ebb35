/*
 * Builds the shared screen widgets out of engine UI components and places their rectangles. Each
 * builder makes a centred child with one local helper, adds the components that draw or react, and
 * returns a reference so the caller can place it or change its look. Larger widgets reuse smaller
 * ones: the title bar calls the button builder, which calls the text builder, and each then
 * overwrites the sizes and colours it got from the role. Such overrides must therefore come after
 * the builder call. The placement functions only set anchors, pivot, size and position, so they
 * can be applied again to the same rectangle.
 */
#include "content/UiStyle.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/TLW_KeyBind.h"

namespace content {

namespace {

// A new element centred in its parent (a new object otherwise sits at the parent's pivot).
engine::GameObject& CreateChild(engine::GameObject& parent, std::string name) {
    engine::RectTransform& rect =
        engine::CreateUIObject(parent.scene(), std::move(name), &parent.transform());
    rect.SetAnchoredPosition({0.0f, 0.0f});
    return rect.gameObject();
}

// Link text shares the body size. The return after the switch covers a value outside the enum, and
// leaving out a default label lets a compiler warn when a new role is not handled.
float SizeOf(UiStyle::TextRole role) {
    switch (role) {
        case UiStyle::TextRole::Title:
            return UiStyle::kTitleSize;
        case UiStyle::TextRole::Heading:
            return UiStyle::kHeadingSize;
        case UiStyle::TextRole::Body:
            return UiStyle::kBodySize;
        case UiStyle::TextRole::Small:
            return UiStyle::kSmallSize;
        case UiStyle::TextRole::Link:
            return UiStyle::kBodySize;
    }
    return UiStyle::kBodySize;
}

// The floor for shrinking must stay below the size from SizeOf for the same role: a title goes
// from 64 down to 40, body and link text from 40 down to 28.
float MinSizeOf(UiStyle::TextRole role) {
    switch (role) {
        case UiStyle::TextRole::Title:
            return UiStyle::kMinTitleSize;
        case UiStyle::TextRole::Heading:
            return UiStyle::kMinHeadingSize;
        case UiStyle::TextRole::Small:
            return UiStyle::kMinSmallSize;
        case UiStyle::TextRole::Body:
        case UiStyle::TextRole::Link:
            return UiStyle::kMinBodySize;
    }
    return UiStyle::kMinBodySize;
}

// The default takes in Title, Heading and Body, so a newly added role gets the normal text colour
// without a compiler warning.
engine::Color ColorOf(UiStyle::TextRole role) {
    switch (role) {
        case UiStyle::TextRole::Small:
            return UiStyle::kMutedText;
        case UiStyle::TextRole::Link:
            return UiStyle::kLink;
        default:
            return UiStyle::kText;
    }
}

}  // namespace

// These are state tints, not button colours, which is why primary and secondary buttons and the
// switch can share one set. States not assigned here keep the engine's defaults.
engine::Selectable::Colors UiStyle::ButtonColors() {
    engine::Selectable::Colors colors;
    colors.normal = {1.0f, 1.0f, 1.0f, 1.0f};
    colors.pressed = {0.75f, 0.75f, 0.78f, 1.0f};
    colors.disabled = {0.55f, 0.55f, 0.58f, 0.45f};
    return colors;
}

// A canvas already on root is reused with its mode and order overwritten, so calling this again
// does not add a second one.
engine::Canvas& UiStyle::MakeScreenCanvas(engine::GameObject& root, int sortingOrder, bool overlay) {
    engine::EnsureRectTransform(root);
    auto* canvas = root.GetComponent<engine::Canvas>();
    if (!canvas) canvas = &root.AddComponent<engine::Canvas>();
    canvas->SetRenderMode(overlay ? engine::RenderMode::ScreenSpaceOverlay
                                  : engine::RenderMode::ScreenSpaceCamera);
    canvas->SetSortingOrder(sortingOrder);
    return *canvas;
}

engine::Image& UiStyle::MakeFill(engine::GameObject& parent, std::string name, engine::Color color) {
    engine::GameObject& object = CreateChild(parent, std::move(name));
    // The pointer needs no check because CreateChild goes through CreateUIObject, which gives the
    // object its RectTransform.
    object.GetComponent<engine::RectTransform>()->Stretch();
    auto& image = object.AddComponent<engine::Image>();
    image.SetColor(color);
    return image;
}

// The size is left to the caller. A radius of zero or less keeps the image a plain rectangle.
engine::Image& UiStyle::MakeBox(engine::GameObject& parent, std::string name, engine::Color color,
                                float cornerRadius) {
    auto& image = CreateChild(parent, std::move(name)).AddComponent<engine::Image>();
    image.SetColor(color);
    if (cornerRadius > 0.0f) image.SetRoundedRectangle(cornerRadius);
    return image;
}

engine::Text& UiStyle::MakeText(engine::GameObject& parent, std::string name, std::string text, TextRole role,
                                engine::TextAnchor alignment) {
    auto& label = CreateChild(parent, std::move(name)).AddComponent<engine::Text>();
    label.SetText(std::move(text));
    label.SetFontSize(SizeOf(role));
    label.SetColor(ColorOf(role));
    label.SetAlignment(alignment);
    // Wrapping and fitting work together: a body text starts at 40 and may shrink to 28 in its
    // box.
    label.SetWrap(true);
    label.SetFitToBox(true, MinSizeOf(role));
    // Plain texts let the pointer through to what lies below (a scroll view, a button).
    label.SetRaycastTarget(role == TextRole::Link);
    return label;
}

engine::Button& UiStyle::MakeButton(engine::GameObject& parent, std::string name, std::string label,
                                    ButtonRole role) {
    engine::GameObject& object = CreateChild(parent, std::move(name));
    object.GetComponent<engine::RectTransform>()->SetSizeDelta({kButtonWidth, kButtonHeight});
    auto& image = object.AddComponent<engine::Image>();
    image.SetRoundedRectangle(kCornerRadius);
    image.SetColor(role == ButtonRole::Primary ? kPrimary : kSecondary);
    auto& button = object.AddComponent<engine::Button>();
    button.SetColors(ButtonColors());
    button.SetTargetGraphic(&image);

    // The Body role is only a starting point: its 40 size, 28 minimum, wrapping and colour are all
    // replaced below. The text stays a non-target for the pointer, so a press on the label reaches
    // the button.
    engine::Text& text = MakeText(object, "Label", std::move(label), TextRole::Body);
    text.SetFontSize(kButtonLabelSize);
    text.SetWrap(false);  // one line while it fits; a longer label shrinks, then wraps
    text.SetFitToBox(true, kMinButtonLabelSize);
    text.SetColor(role == ButtonRole::Primary ? kPrimaryText : kSecondaryText);
    // Insets keep the label off the rounded edge: a 760 x 140 button leaves it 728 x 124.
    text.rectTransform()->Stretch(16.0f, 8.0f, 16.0f, 8.0f);
    return button;
}

engine::Button& UiStyle::MakeTitleBar(engine::GameObject& parent, std::string title) {
    engine::GameObject& bar = CreateChild(parent, "TitleBar");
    auto& barRect = *bar.GetComponent<engine::RectTransform>();
    // The anchors span the parent's whole top edge, so a width delta of 0 means exactly the
    // parent's width.
    barRect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    barRect.SetPivot({0.5f, 1.0f});
    barRect.SetSizeDelta({0.0f, kTitleBarHeight});
    barRect.SetAnchoredPosition({0.0f, 0.0f});
    bar.AddComponent<engine::Image>().SetColor(kTitleBar);

    engine::Text& text = MakeText(bar, "Title", std::move(title), TextRole::Heading);
    text.SetColor(kTitleBarText);
    text.SetWrap(false);
    // Both sides are inset by 140 + 30 = 170 although only the right one holds a button, which
    // keeps the title centred on the bar.
    text.rectTransform()->Stretch(kCloseButtonSize + kSpacing, 0.0f, kCloseButtonSize + kSpacing, 0.0f);

    engine::Button& close = MakeButton(bar, "CloseButton", "\xC3\x97", ButtonRole::Secondary);  // U+00D7
    auto& closeRect = *close.GetComponent<engine::RectTransform>();
    closeRect.SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    closeRect.SetPivot({1.0f, 0.5f});
    // Replaces the full button size from MakeButton. In the 170-tall bar a 140 square leaves 15
    // above and below, matching the 15 gap at the right.
    closeRect.SetSizeDelta({kCloseButtonSize, kCloseButtonSize});
    closeRect.SetAnchoredPosition({-kSpacing * 0.5f, 0.0f});
    BindKey(close, kBackKey);
    return close;
}

engine::Toggle& UiStyle::MakeSwitch(engine::GameObject& parent, std::string name) {
    engine::GameObject& object = CreateChild(parent, std::move(name));
    object.GetComponent<engine::RectTransform>()->SetSizeDelta({kSwitchWidth, kSwitchHeight});
    auto& track = object.AddComponent<engine::Image>();
    // A radius of half the height, 60, rounds the ends of the track into half circles.
    track.SetRoundedRectangle(kSwitchHeight * 0.5f);
    track.SetColor(kSwitchOff);
    auto& toggle = object.AddComponent<engine::Toggle>();
    toggle.SetColors(ButtonColors());
    toggle.SetTargetGraphic(&track);

    engine::Image& knob = MakeBox(object, "Knob", kSwitchOn, kSwitchHeight * 0.5f);
    // With no insets the knob covers the whole track, so the switch turns from grey to green when
    // the toggle shows it.
    knob.rectTransform()->Stretch(0.0f, 0.0f, 0.0f, 0.0f);
    // Presses must pass through the knob to the track, where the Toggle sits.
    knob.SetRaycastTarget(false);
    toggle.SetGraphic(&knob);
    return toggle;
}

// Adds a new key bind component each time, so binding a second key this way keeps the first.
void UiStyle::BindKey(engine::Button& button, engine::KeyCode key) {
    Tollvane::TLW_KeyBind::Settings settings;
    settings._targetButton = &button;
    settings._bindKey = key;
    button.gameObject().AddComponent<Tollvane::TLW_KeyBind>(settings);
}

void UiStyle::BindMainKeys(engine::Button& button) {
    Tollvane::TLW_KeyBind::Settings settings;
    settings._targetButton = &button;
    settings._bindKey = kForwardKey;
    settings._moreKeys = {engine::KeyCode::Space};
    button.gameObject().AddComponent<Tollvane::TLW_KeyBind>(settings);
}

void UiStyle::PlaceTop(engine::RectTransform& rect, float y, engine::Vec2 size, float x) {
    rect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta(size);
    // Positions grow upwards, so a distance below the parent's top is negated: y = 170 becomes
    // -170.
    rect.SetAnchoredPosition({x, -y});
}

void UiStyle::PlaceBottom(engine::RectTransform& rect, float y, engine::Vec2 size, float x) {
    rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect.SetPivot({0.5f, 0.0f});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition({x, y});
}

// The size delta is relative to the anchored width, so the margins are subtracted from it: margin
// 60 gives -120, which is 960 wide in a 1080 parent.
void UiStyle::PlaceTopStretched(engine::RectTransform& rect, float y, float height, float margin) {
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta({-2.0f * margin, height});
    rect.SetAnchoredPosition({0.0f, -y});
}

}  // namespace content
