/*
 * Builds the settings menu and the embedded legal pages in code and registers them as named
 * templates. The menu's builder first makes hidden page shells, then the manager component that
 * refers to them, and fills the pages last, because their buttons call that manager. Filling a
 * page follows one pattern: create the rows, hand them to the page component through its Settings,
 * then connect clicks and switches to that component or to the manager. The legal pages share one
 * builder and differ in title, document, heading rule and paging; the menu finds their templates
 * by name, so those names must be registered before it is built.
 */
#include "content/MenuContent.h"

#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "content/LabelText.h"
#include "content/LegalText.h"
#include "content/ReadableColumn.h"
#include "content/UiStyle.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "framework/TLW_KeyFocus.h"
#include "framework/TollvaneDefine.h"
#include "framework/initial_settings/ShownLanguage.h"
#include "framework/initial_settings/ShownLanguageText.h"
#include "framework/initial_settings/SystemLanguage.h"
#include "framework/initial_settings/UserInitialSettingsDefine.h"
#include "framework/regulation/CommonEmbeddedPage.h"
#include "framework/regulation/CommonEmbeddedText.h"
#include "framework/regulation/CommonNoticeText.h"
#include "framework/regulation/CommonSettingsWebViewPage.h"
#include "framework/regulation/MyScroll.h"
#include "framework/regulation/RegulationUIDecreePage.h"
#include "framework/regulation/RegulationUIManager.h"
#include "framework/regulation/RegulationUIPrivacySettingPage.h"
#include "framework/regulation/RegulationUITopPage.h"

namespace content {
namespace {

using engine::Button;
using engine::GameObject;
using engine::RectTransform;
using engine::Ref;
using engine::Text;
using engine::Toggle;
using engine::Vec2;
using Style = UiStyle;
using DrawPage = Tollvane::RegulationUIManager::DrawPage;
using Tollvane::Label;
using Tollvane::WebViewPageInfo;
using Glossary = Tollvane::UserInitialSettingsDefine::Glossary;

// Room a page keeps free at its bottom for its Back or Close button.
constexpr float kBottomReserve = Style::kMargin + Style::kButtonHeight + Style::kSpacing;
// Room a paged text keeps free below its scroll view for the page label.
constexpr float kPageBarHeight = 110.0f;
constexpr float kLabelHeight = 60.0f;
constexpr float kValueHeight = 80.0f;
constexpr float kWideRow = 960.0f;

// Goes through CreateUIObject, so the child has a RectTransform from the start; callers
// dereference that component without a check.
GameObject& CreateChild(GameObject& parent, std::string name) {
    return engine::CreateUIObject(parent.scene(), std::move(name), &parent.transform()).gameObject();
}

// The component must sit on an object with a RectTransform, since the lookup is dereferenced
// unchecked.
RectTransform& RectOf(const engine::Component& component) {
    return *component.gameObject().GetComponent<RectTransform>();
}

// Binds a click to an action on a component of the same template, for as long as that lives.
template <typename T, typename Action>
void OnClick(Button& button, T& target, Action action) {
    // The target goes in twice for a reason: as Connect's first argument it bounds the life of the
    // connection, and the raw pointer held by the lambda relies on that bound.
    button.onClick().Connect(target, [live = &target, action] { action(*live); });
}

// The toggle owns the event, so it lives whenever the event runs.
template <typename T, typename Action>
void OnSwitch(Toggle& toggle, T& target, Action action) {
    // The event's bool is dropped. The action gets the toggle itself and reads the state from
    // there, which suits page methods that take a Toggle.
    toggle.onValueChanged().Connect(
        target, [live = &target, source = &toggle, action](bool) { action(*live, *source); });
}

// An unregistered name gives an empty template here instead of stopping the build, so a misspelt
// name or a late registration shows up only when the template is used.
engine::Template TemplateNamed(const GameObject& root, std::string_view name) {
    const engine::Template* found = root.engine().templates().Find(name);
    return found ? *found : engine::Template();
}

// --- pieces every page is made of ---------------------------------------------------------------

// An opaque page background that takes the pointer, so nothing under the page is hit.
void MakePageBackground(GameObject& page) {
    Style::MakeFill(page, "Background", Style::kPage);
}

// A title bar without a close button: the menu's pages leave through their bottom button.
Text& MakeTitleOnlyBar(GameObject& page, std::string title) {
    GameObject& bar = CreateChild(page, "TitleBar");
    RectTransform& rect = *bar.GetComponent<RectTransform>();
    // Anchored along the whole top edge, so a width delta of 0 means the full page width. With the
    // pivot on the top edge the bar's height extends downwards into the page.
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta({0.0f, Style::kTitleBarHeight});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    bar.AddComponent<engine::Image>().SetColor(Style::kTitleBar);
    Text& text = Style::MakeText(bar, "Title", std::move(title), Style::TextRole::Heading);
    text.SetColor(Style::kTitleBarText);
    text.SetWrap(false);
    text.rectTransform()->Stretch(Style::kMargin, 0.0f, Style::kMargin, 0.0f);
    return text;
}

// A full-screen menu page titled by a label or a glossary entry, hidden until the menu shows it.
template <typename Title>
GameObject& MakeMenuPage(GameObject& root, std::string name, Title title) {
    GameObject& page = CreateChild(root, std::move(name));
    page.GetComponent<RectTransform>()->Stretch();
    MakePageBackground(page);
    // Decided at compile time, so a page can be titled by either kind of key through one function.
    // The bar is made with an empty title because the call around it supplies the text.
    if constexpr (std::is_same_v<Title, Label>) {
        ShowLabel(MakeTitleOnlyBar(page, ""), title);
    } else {
        ShowGlossary(MakeTitleOnlyBar(page, ""), title);
    }
    page.SetActive(false);
    return page;
}

// The rows of a page between its title bar and its bottom button, stacked from the top.
GameObject& MakeColumn(GameObject& page) {
    GameObject& column = CreateChild(page, "Column");
    // The insets run left, bottom, right, top: the column ends above the strip kept for the bottom
    // button and begins under the title bar. A taller button or bar moves the column with it,
    // since both insets come from the same style constants.
    column.GetComponent<RectTransform>()->Stretch(0.0f, kBottomReserve, 0.0f, Style::kTitleBarHeight);
    auto& layout = column.AddComponent<engine::VerticalLayoutGroup>();
    layout.SetSpacing(Style::kSpacing);
    layout.SetPadding({0.0f, 0.0f, Style::kMargin, 0.0f});
    layout.SetChildAlignment(engine::TextAnchor::UpperCenter);
    return column;
}

// A key bind presses its button at the button's pivot, so a key-bound button keeps its pivot in
// its middle: a pivot on an edge lies outside the button for the hit test.
void PivotInTheMiddle(RectTransform& rect) {
    // Moving the pivot alone would move the button, so the position is shifted by the same
    // distance. For a 400 by 100 button with its pivot at (0.5, 0), the shift is (0, 0.5) times
    // the size, or (0, 50): a position of y = 40 becomes 90 and the button stays where it was. The
    // size is read at the call, so the rectangle must have its final size before this runs.
    const Vec2 size(rect.rect().width, rect.rect().height);
    const Vec2 shift = (Vec2(0.5f) - rect.pivot()) * size;
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(rect.anchoredPosition() + shift);
}

// The page's way out (Back or Close), at its bottom, pressed by Escape too.
Button& MakeBottomButton(GameObject& page, std::string name, std::string label) {
    Button& button = Style::MakeButton(page, std::move(name), std::move(label), Style::ButtonRole::Secondary);
    // Placement comes before the pivot change, because PivotInTheMiddle works from the size and
    // pivot that are set at that moment. The height and margin used here are the ones
    // kBottomReserve adds up.
    Style::PlaceBottom(RectOf(button), Style::kMargin, {Style::kButtonWidth, Style::kButtonHeight});
    PivotInTheMiddle(RectOf(button));
    Style::BindKey(button, Style::kBackKey);
    return button;
}

// A title bar with its close button (Escape), as every page over the menu or the wizard has.
Button& MakeClosableTitleBar(GameObject& page, std::string title) {
    Button& close = Style::MakeTitleBar(page, std::move(title));
    PivotInTheMiddle(RectOf(close));
    return close;
}

// The label is a starting caption: each caller passes the button on to ShowLabel or ShowGlossary,
// which ties the caption to a label or a glossary entry.
Button& MakeColumnButton(GameObject& column, std::string name, std::string label) {
    return Style::MakeButton(column, std::move(name), std::move(label), Style::ButtonRole::Secondary);
}

Text& MakeColumnText(GameObject& column, std::string name, std::string text, Style::TextRole role,
                     float height, float width = Style::kButtonWidth) {
    Text& label = Style::MakeText(column, std::move(name), std::move(text), role);
    // MakeColumn does not ask its layout to control the widths of its rows, so each text brings
    // its own size. The default width lines it up with the buttons; a longer value can ask for
    // more.
    label.rectTransform()->SetSizeDelta({width, height});
    return label;
}

// A short message in the column, hidden until its page shows it (it keeps its row meanwhile).
Tollvane::CommonNoticeText& MakeNotice(GameObject& column, std::string name, Label message,
                                       engine::Color color = Style::kNoticeText) {
    Text& text = MakeColumnText(column, std::move(name), "", Style::TextRole::Small, kValueHeight);
    ShowLabel(text, message);
    text.SetColor(color);
    // Callers get the notice component and not the text, since the page's Settings keep a pointer
    // to it and the page shows the message through it.
    return text.gameObject().AddComponent<Tollvane::CommonNoticeText>();
}

// A card row with a label at the left and an on/off switch (named switchName) at the right.
Toggle& MakeSwitchRow(GameObject& column, std::string name, std::string switchName, Label label) {
    GameObject& row = CreateChild(column, std::move(name));
    row.GetComponent<RectTransform>()->SetSizeDelta({Style::kButtonWidth, Style::kButtonHeight});
    auto& card = row.AddComponent<engine::Image>();
    card.SetRoundedRectangle(Style::kCornerRadius);
    card.SetColor(Style::kCard);
    // The card is only a backing and stays out of hit tests; the switch is the control that takes
    // the press.
    card.SetRaycastTarget(false);
    Text& text = ShowLabel(
        Style::MakeText(row, "Label", "", Style::TextRole::Body, engine::TextAnchor::MiddleLeft), label);
    // The right inset is the switch's width plus 2 spacings, and the switch stands half a spacing
    // from the right edge. That leaves 1.5 spacings between label and switch, the same as the
    // inset at the label's left. Changing one of these numbers means changing the others.
    text.rectTransform()->Stretch(Style::kSpacing * 1.5f, 0.0f, Style::kSwitchWidth + Style::kSpacing * 2.0f,
                                  0.0f);
    Toggle& toggle = Style::MakeSwitch(row, std::move(switchName));
    RectTransform& rect = RectOf(toggle);
    rect.SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    // The pivot is on the switch's right edge, so the offset below is the distance between the
    // edges of switch and row, whatever the switch's width.
    rect.SetPivot({1.0f, 0.5f});
    rect.SetAnchoredPosition({-Style::kSpacing * 0.5f, 0.0f});
    return toggle;
}

// The title text of a bar made by UiStyle::MakeTitleBar, found through its close button.
Text* TitleOfBar(const Button& close) {
    // Climbs from the button to its bar and takes the first direct child named "Title", so it
    // depends on the names and nesting that MakeTitleBar gives. The result is null when the button
    // has no parent, no child has that name, or that child has no Text.
    const engine::Transform* bar = close.transform().parent();
    if (!bar) return nullptr;
    for (const engine::Transform* child : bar->children()) {
        if (child->gameObject().name() == "Title") return child->gameObject().GetComponent<Text>();
    }
    return nullptr;
}

// --- the language row and its list ---------------------------------------------------------------

constexpr float kListRowHeight = 110.0f;

const std::string& LanguageName(int32_t language) {
    return Tollvane::UserInitialSettingsDefine::instance().LanguageName(language);
}

// A card row with "Language" at the left and the shown language's own name at the right; pressing
// it opens the list.
Button& MakeLanguageRow(GameObject& column) {
    Button& row = Style::MakeButton(column, "LanguageRow", "", Style::ButtonRole::Secondary);
    // Fetched before the second text is added below, so the text found is the button's own
    // caption, which becomes the left half of the row.
    Text& caption = *row.gameObject().GetComponentInChildren<Text>(true);
    caption.SetAlignment(engine::TextAnchor::MiddleLeft);
    caption.rectTransform()->Stretch(Style::kSpacing * 1.5f, 0.0f, Style::kButtonWidth * 0.5f, 0.0f);
    ShowLabel(caption, Label::Language);
    Text& name = Style::MakeText(row.gameObject(), "LanguageName", "", Style::TextRole::Body,
                                 engine::TextAnchor::MiddleRight);
    name.rectTransform()->Stretch(Style::kButtonWidth * 0.45f, 0.0f, Style::kSpacing * 1.5f, 0.0f);
    // The function reads the current language at each call instead of keeping the one from build
    // time, so the same component can show a later choice. Calling Set at once fills the name,
    // which was created empty.
    name.gameObject()
        .AddComponent<Tollvane::ShownLanguageText>(Tollvane::ShownLanguageText::Settings{
            [] { return LanguageName(Tollvane::ShownLanguage::Current()); }})
        .Set();
    return row;
}

// One entry of the list: the language's own name, the shown one ticked, the system's one marked.
std::string ListEntryText(int32_t language, std::optional<int32_t> suggested) {
    // The two marks are independent, so a language that is both shown and suggested gets the tick
    // in front and the suggestion behind its name. An empty optional never equals a number, so
    // without a suggestion no entry gets that mark.
    std::string text = LanguageName(language);
    if (language == Tollvane::ShownLanguage::Current()) text = "\u2713 " + text;
    if (suggested == language) text += "  \xC2\xB7  " + Tollvane::GameLabelDefine::Shown(Label::Suggested);
    return text;
}

// The 20 languages by their own names in a scroll view over the top page, hidden until the row asks.
GameObject& MakeLanguageList(GameObject& top) {
    GameObject& list = CreateChild(top, "LanguageList");
    list.GetComponent<RectTransform>()->Stretch();
    MakePageBackground(list);
    ShowLabel(MakeTitleOnlyBar(list, ""), Label::Language);

    GameObject& scroll = CreateChild(list, "Scroll");
    // The viewport stops above the Close button and below the title bar; the mask added below cuts
    // off rows scrolled past those edges.
    scroll.GetComponent<RectTransform>()->Stretch(Style::kMargin, kBottomReserve, Style::kMargin,
                                                  Style::kTitleBarHeight + Style::kSpacing);
    scroll.AddComponent<engine::Image>().SetColor(Style::kPage);  // what a drag or the wheel hits
    scroll.AddComponent<engine::RectMask2D>();
    auto& scrollRect = scroll.AddComponent<engine::ScrollRect>();
    scrollRect.SetHorizontal(false);
    scrollRect.SetVertical(true);
    GameObject& content = CreateChild(scroll, "Content");
    RectTransform& rect = *content.GetComponent<RectTransform>();
    // Hung from the viewport's top edge at full width and with no height yet. The layout's height
    // fit makes it as tall as its rows, and the top pivot makes it grow downwards, so the first
    // language is at the top.
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    auto& layout = content.AddComponent<engine::VerticalLayoutGroup>();
    layout.SetSpacing(Style::kSpacing * 0.5f);
    layout.SetChildAlignment(engine::TextAnchor::UpperCenter);
    layout.SetFitHeight(true);
    scrollRect.SetContent(&rect);

    // Worked out once, when the list is built, and copied into each entry's function. The tick
    // differs: ListEntryText asks for the current language each time it runs.
    const std::optional<int32_t> suggested = Tollvane::SuggestedLanguage(
        Tollvane::ReadLocaleVariables(), Tollvane::UserInitialSettingsDefine::instance().languageChange());
    // Entries must be created in the order of their language numbers, and nothing else may become
    // a child of "Content": BindLanguageList takes a button's number from its position among those
    // children.
    for (int32_t language = 0; language < static_cast<int32_t>(Tollvane::ShownLanguage::kLanguageCount);
         ++language) {
        Button& entry = Style::MakeButton(content, "Language" + std::to_string(language), "",
                                          Style::ButtonRole::Secondary);
        RectOf(entry).SetSizeDelta({Style::kButtonWidth, kListRowHeight});
        Text& label = *entry.gameObject().GetComponentInChildren<Text>(true);
        // Its own name in its own face: 简体中文 and 繁體中文 differ in more than their characters.
        label.SetLanguage(std::string(Tollvane::ShownLanguage::Tag(language)));
        label.gameObject()
            .AddComponent<Tollvane::ShownLanguageText>(Tollvane::ShownLanguageText::Settings{
                [language, suggested] { return ListEntryText(language, suggested); }})
            .Set();
    }
    ShowLabel(MakeBottomButton(list, "CloseButton", "Close"), Label::Close);
    list.SetActive(false);
    return list;
}

// Each entry chooses its language; the list's Close (or Escape) keeps the language.
void BindLanguageList(GameObject& list, Tollvane::RegulationUITopPage& page) {
    using Top = Tollvane::RegulationUITopPage;
    // The page component needs the list in its Settings, so it does not exist while the list is
    // being built. The buttons are therefore found again here by object name, and renaming
    // "CloseButton", "Scroll" or "Content" in MakeLanguageList means renaming it here too.
    for (engine::Transform* child : list.transform().children()) {
        if (child->gameObject().name() == "CloseButton") {
            if (auto* close = child->gameObject().GetComponent<Button>())
                OnClick(*close, page, [](Top& p) { p.CloseLanguageList(); });
        }
    }
    engine::GameObject* content = nullptr;
    for (engine::Transform* child : list.transform().children()) {
        if (child->gameObject().name() != "Scroll") continue;
        for (engine::Transform* inner : child->children()) {
            if (inner->gameObject().name() == "Content") content = &inner->gameObject();
        }
    }
    // Without the content object no entry is bound, but Close already works by this point.
    if (!content) return;
    int32_t language = 0;
    for (engine::Transform* child : content->transform().children()) {
        // The number is captured by value, so each button keeps its own: the first child chooses 0
        // and the third chooses 2, matching the object named "Language2".
        if (auto* entry = child->gameObject().GetComponent<Button>())
            OnClick(*entry, page, [language](Top& p) { p.ChooseLanguage(language); });
        // Counts each child, with or without a Button, so that the number stays equal to the
        // child's position.
        ++language;
    }
}

// --- embedded pages -----------------------------------------------------------------------------

struct EmbeddedPageLook {
    // Holds either kind of title key, so one page builder serves pages named by a label and pages
    // named by a glossary entry.
    std::variant<Label, Glossary> title;
    LegalDocument document;
    HeadingRule headings;
    bool paged;  // reads page by page (MyScroll) with a page label
};

// Reads the document and makes one text object per paragraph, all at build time. The returned
// rectangle is what the caller gives to its ScrollRect as content.
RectTransform& MakeTextColumn(GameObject& scroll, LegalDocument document, HeadingRule headings) {
    GameObject& column = CreateChild(scroll, "Content");
    RectTransform& rect = *column.GetComponent<RectTransform>();
    // Starts with no height and hangs from the top of the viewport; the height fit below extends
    // it to the end of the text, which gives the scroll view its range.
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    auto& layout = column.AddComponent<engine::VerticalLayoutGroup>();
    const float inset = Style::kMargin * 0.5f;
    layout.SetPadding({inset, inset, inset, Style::kMargin});
    layout.SetSpacing(Style::kSpacing * 0.5f);
    // Rows take the column's width less its padding, so long paragraphs wrap to the page and need
    // no width of their own.
    layout.SetControlChildWidth(true);
    layout.SetFitHeight(true);

    int index = 0;
    // Each paragraph owns its string, so the file's text, a temporary, may be gone once the split
    // returns. The reference is not const because the text is moved into its row.
    for (LegalParagraph& paragraph :
         SplitLegalText(ReadLegalText(column.engine().Get<engine::Resources>(), document), headings)) {
        // One counter runs through both kinds, so a title, two paragraphs and a heading are named
        // Heading0, Paragraph1, Paragraph2 and Heading3.
        const std::string name = (paragraph.heading ? "Heading" : "Paragraph") + std::to_string(index++);
        Text& row = Style::MakeText(column, name, std::move(paragraph.text),
                                    paragraph.heading ? Style::TextRole::Heading : Style::TextRole::Body,
                                    engine::TextAnchor::UpperLeft);
        // Legal texts are shown as written: an address in angle brackets is not markup. Each row
        // is as tall as its lines (CommonEmbeddedText), so it never needs fitting.
        row.SetRichText(false);
        row.SetFitToBox(false);
    }
    return rect;
}

void BuildEmbeddedPage(GameObject& root, const EmbeddedPageLook& look) {
    // The root does not come from CreateChild, so it is given a RectTransform here if it lacks
    // one, before it is stretched.
    engine::EnsureRectTransform(root).Stretch();
    // Its own sorting canvas, so the page draws above all of the screen that opened it (the
    // wizard's progress dots included); the page raises it when shown.
    root.AddComponent<engine::Canvas>().SetOverrideSorting(true);
    MakePageBackground(root);

    GameObject& scroll = CreateChild(root, "Scroll");
    // The page label is 60 high and stands one spacing above the bottom edge, inside the 110 kept
    // free here. An unpaged text has no label and runs down to a single spacing.
    const float bottom = look.paged ? kPageBarHeight : Style::kSpacing;
    const float side = Style::kMargin * 0.5f;
    scroll.GetComponent<RectTransform>()->Stretch(side, bottom, side,
                                                  Style::kTitleBarHeight + Style::kSpacing);
    scroll.AddComponent<ReadableColumn>(side, Style::kReadableWidth);
    auto& card = scroll.AddComponent<engine::Image>();
    card.SetColor(Style::kCard);  // also what a drag on the text hits
    scroll.AddComponent<engine::RectMask2D>();
    auto& scrollRect = scroll.AddComponent<engine::ScrollRect>();
    scrollRect.SetHorizontal(false);
    scrollRect.SetVertical(true);
    RectTransform& column = MakeTextColumn(scroll, look.document, look.headings);
    scrollRect.SetContent(&column);

    Tollvane::CommonEmbeddedText::Settings text;
    text._scrollRect = &scrollRect;
    // The pager goes on the same object as the ScrollRect. For an unpaged document neither pager
    // nor label is created, and both settings keep their defaults.
    if (look.paged) {
        text._pager = &scroll.AddComponent<Tollvane::MyScroll>();
        Text& label = Style::MakeText(root, "PageLabel", "", Style::TextRole::Small);
        Style::PlaceBottom(*label.rectTransform(), Style::kSpacing, {Style::kButtonWidth, kLabelHeight});
        text._pageLabel = &label;
    }
    // Added after the rows, so all of the paragraphs are in place when this component is created
    // on their column.
    column.gameObject().AddComponent<Tollvane::CommonEmbeddedText>(text);

    Button& close = MakeClosableTitleBar(root, "");
    // MakeClosableTitleBar returns only the button, so the title is looked up from it. The variant
    // holds one kind of key, and get_if gives null for the other, so exactly one of the two calls
    // below runs.
    if (Text* title = TitleOfBar(close)) {
        if (const Label* label = std::get_if<Label>(&look.title)) ShowLabel(*title, *label);
        if (const Glossary* entry = std::get_if<Glossary>(&look.title)) ShowGlossary(*title, *entry);
    }
    auto& page = root.AddComponent<Tollvane::CommonEmbeddedPage>();
    OnClick(close, page, [](Tollvane::CommonEmbeddedPage& shown) { shown.ClosePage(); });
}

// --- the settings menu's pages ------------------------------------------------------------------

void FillTopPage(GameObject& top, Tollvane::RegulationUIManager& manager) {
    // The layout stacks rows in the order they are created, so moving one of these lines moves its
    // row on the page.
    GameObject& column = MakeColumn(top);
    Toggle& sound = MakeSwitchRow(column, "SoundRow", "SoundToggle", Label::Sound);
    Toggle& vibration = MakeSwitchRow(column, "VibrationRow", "VibrationToggle", Label::Vibration);
    Button& language = MakeLanguageRow(column);
    Button& privacy = ShowGlossary(MakeColumnButton(column, "PrivacySettingButton", "Privacy Settings"),
                                   Glossary::Privacy_Settings);
    Button& legal =
        ShowGlossary(MakeColumnButton(column, "LegalButton", "Legal & Privacy"), Glossary::Legal_Privacy);
    Button& android = ShowLabel(MakeColumnButton(column, "AndroidLinkButton", "Advertising on Android"),
                                Label::AdvertisingOnAndroid);
    Button& inquiry = ShowLabel(MakeColumnButton(column, "InquiryButton", "Contact Us"), Label::ContactUs);
    auto& openFailed = MakeNotice(column, "OpenFailedNotice", Label::ContactFailed, Style::kProblemText);
    Button& close = ShowLabel(MakeBottomButton(top, "CloseButton", "Close"), Label::Close);
    // Built after the rows and the Close button, because the opened list has to cover them with
    // its own background.
    GameObject& list = MakeLanguageList(top);

    Tollvane::RegulationUITopPage::Settings settings;
    settings._soundToggle = &sound;
    settings._vivrationToggle = &vibration;
    settings._privacySetting = &privacy.gameObject();
    settings._androidLink = &android.gameObject();
    settings._openFailedNotice = &openFailed;
    settings._languageList = &list;
    // The component is created once its Settings are complete, and the connections follow because
    // they need it as their target.
    auto& page = top.AddComponent<Tollvane::RegulationUITopPage>(settings);
    BindLanguageList(list, page);

    using Top = Tollvane::RegulationUITopPage;
    using Manager = Tollvane::RegulationUIManager;
    // Switches, the inquiry and the language list are the page's own work. Changing pages, opening
    // a web page and closing the menu go to the manager, which holds all the pages.
    OnSwitch(sound, page, [](Top& p, const Toggle& t) { p.SetSoundToggle(t); });
    OnSwitch(vibration, page, [](Top& p, const Toggle& t) { p.SetVibrationToggle(t); });
    OnClick(privacy, manager, [](Manager& m) { m.OpenAnotherPage(DrawPage::PrivacySetting); });
    OnClick(legal, manager, [](Manager& m) { m.OpenAnotherPage(DrawPage::Decree); });
    OnClick(android, manager, [](Manager& m) { m.OpenWebPage(WebViewPageInfo::AndroidAdv); });
    OnClick(inquiry, page, [](Top& p) { p.OpenInquiryFrom(); });
    OnClick(language, page, [](Top& p) { p.OpenLanguageList(); });
    OnClick(close, manager, [](Manager& m) { m.CloseRegulationUI(); });
}

void FillDecreePage(GameObject& decree, Tollvane::RegulationUIManager& manager) {
    GameObject& column = MakeColumn(decree);
    ShowLabel(MakeColumnText(column, "AgreedOnLabel", "", Style::TextRole::Small, kLabelHeight),
              Label::AgreedOn);
    // Shows "-" until the page component, which gets this text through its Settings, puts
    // something else there.
    Text& date = MakeColumnText(column, "AgreementDateTime", "-", Style::TextRole::Body, kValueHeight);
    Button& terms =
        ShowGlossary(MakeColumnButton(column, "TermsOfUseButton", "Terms of Use"), Glossary::Terms_of_Use);
    Button& addendum = ShowGlossary(MakeColumnButton(column, "AddendumButton", "California Addendum"),
                                    Glossary::CA_Addendum);
    Button& licenses = ShowLabel(MakeColumnButton(column, "LicensesButton", "Licenses"), Label::Licenses);
    Button& policy = ShowGlossary(MakeColumnButton(column, "PrivacyPolicyButton", "Privacy Policy"),
                                  Glossary::Privacy_Policy);
    Button& doNotSell = ShowGlossary(MakeColumnButton(column, "DoNotSellButton", "Do Not Sell My Info"),
                                     Glossary::Do_Not_Sell_My_Info);
    Button& back = ShowGlossary(MakeBottomButton(decree, "BackButton", "Back"), Glossary::Back);

    Tollvane::RegulationUIDecreePage::Settings settings;
    settings._agreementDateTime = &date;
    // The three embedded pages are passed as templates found by name, so building the menu does
    // not read the legal files. Their names must already be registered, since TemplateNamed gives
    // an empty template for an unknown one.
    settings._termsofusePagePrefab = TemplateNamed(decree, kTermsOfUsePage);
    settings._addendumPagePrefab = TemplateNamed(decree, kCaliforniaAddendumPage);
    settings._licensePagePrefab = TemplateNamed(decree, kLicensesPage);
    auto& page = decree.AddComponent<Tollvane::RegulationUIDecreePage>(std::move(settings));

    using Decree = Tollvane::RegulationUIDecreePage;
    using Manager = Tollvane::RegulationUIManager;
    OnClick(terms, page, [](Decree& p) { p.OpenTermsofuse(); });
    OnClick(addendum, page, [](Decree& p) { p.OpenAddendum(); });
    OnClick(licenses, page, [](Decree& p) { p.OpenLicense(); });
    // These two documents are opened as web pages by the manager, unlike the three above, which
    // the page component opens from its templates.
    OnClick(policy, manager, [](Manager& m) { m.OpenWebPage(WebViewPageInfo::PrivacyPolicy); });
    OnClick(doNotSell, manager, [](Manager& m) { m.OpenWebPage(WebViewPageInfo::DoNotSell); });
    // Back names its destination: it leads to the top page, with no record kept here of where the
    // player came from.
    OnClick(back, manager, [](Manager& m) { m.OpenAnotherPage(DrawPage::Top); });
}

void FillPrivacySettingPage(GameObject& privacy, Tollvane::RegulationUIManager& manager) {
    GameObject& column = MakeColumn(privacy);
    ShowLabel(MakeColumnText(column, "DeviceIdLabel", "", Style::TextRole::Small, kLabelHeight),
              Label::DeviceId);
    // Given the wide row in place of the button width, as the id is one long word with no good
    // place to break.
    Text& id = MakeColumnText(column, "AdjustIdText", "", Style::TextRole::Body, kValueHeight, kWideRow);
    Button& copy = ShowLabel(MakeColumnButton(column, "CopyButton", "Copy ID"), Label::CopyId);
    auto& copied = MakeNotice(column, "CopiedNotice", Label::Copied);
    Toggle& optin = MakeSwitchRow(column, "OptInRow", "OptInToggle", Label::UseDataForAdvertising);
    // Three value rows high (3 x 80 = 240 units), which leaves the explanation room for several
    // lines.
    ShowLabel(MakeColumnText(column, "OptInNote", "", Style::TextRole::Small, 3.0f * kValueHeight),
              Label::OptInNote);
    Button& back = ShowGlossary(MakeBottomButton(privacy, "BackButton", "Back"), Glossary::Back);

    Tollvane::RegulationUIPrivacySettingPage::Settings settings;
    settings._adjustId = &id;
    settings._copyButton = &copy;
    settings._optinToggle = &optin;
    settings._copiedNotice = &copied;
    auto& page = privacy.AddComponent<Tollvane::RegulationUIPrivacySettingPage>(settings);

    using Privacy = Tollvane::RegulationUIPrivacySettingPage;
    using Manager = Tollvane::RegulationUIManager;
    OnClick(copy, page, [](Privacy& p) { p.CopyAdjustId(); });
    OnSwitch(optin, page, [](Privacy& p, const Toggle& t) { p.ChangeOptinToggle(t); });
    OnClick(back, manager, [](Manager& m) { m.OpenAnotherPage(DrawPage::Top); });
}

}  // namespace

// Used in two ways: as a registered template, and called directly by BuildRegulationUIManager on a
// child of the menu. It must therefore set up everything on the root it is given, including the
// RectTransform.
void BuildCommonSettingsWebViewPage(GameObject& root) {
    engine::EnsureRectTransform(root).Stretch();
    MakePageBackground(root);
    Text& hint =
        ShowLabel(Style::MakeText(root, "BrowserHint", "", Style::TextRole::Body), Label::BrowserHint);
    hint.SetColor(Style::kMutedText);
    hint.rectTransform()->Stretch(Style::kMargin, Style::kMargin, Style::kMargin,
                                  Style::kTitleBarHeight + Style::kMargin);
    Button& close = MakeClosableTitleBar(root, "");
    // The bar was made with an empty title; the component receives that text, the hint and the
    // failure message, so it can change what the page says.
    auto& page =
        root.AddComponent<Tollvane::CommonSettingsWebViewPage>(Tollvane::CommonSettingsWebViewPage::Settings{
            TitleOfBar(close), &hint, Tollvane::GameLabelDefine::Shown(Label::BrowserFailed)});
    OnClick(close, page, [](Tollvane::CommonSettingsWebViewPage& shown) { shown.Close(); });
    root.SetActive(false);  // the owner's Open shows it
}

void BuildTermsOfUsePage(GameObject& root) {
    // The values fill EmbeddedPageLook in the order of its fields: title, document, heading rule,
    // paged. This text has no section marks, so short lines count as headings.
    BuildEmbeddedPage(root,
                      {Glossary::Terms_of_Use, LegalDocument::TermsOfUse, HeadingRule::ShortLines, false});
}

void BuildCaliforniaAddendumPage(GameObject& root) {
    BuildEmbeddedPage(
        root, {Glossary::CA_Addendum, LegalDocument::CaliforniaAddendum, HeadingRule::ShortLines, false});
}

// The one page read page by page, and the one whose headings are the marked "== Name ==" lines.
// Short lines in a licence stay body text under this rule.
void BuildLicensesPage(GameObject& root) {
    BuildEmbeddedPage(root, {Label::Licenses, LegalDocument::Licenses, HeadingRule::SectionMarks, true});
}

void BuildRegulationUIManager(GameObject& root) {
    engine::Canvas& canvas = Style::MakeScreenCanvas(root, kMenuSortingOrder, true);
    // Inside the UI manager's canvas the menu still draws and takes the pointer above the header.
    canvas.SetOverrideSorting(true);
    engine::EnsureRectTransform(root).Stretch();
    // The backdrop is created before the pages, so it lies behind them.
    Style::MakeFill(root, "Backdrop", Style::kBackdrop);

    GameObject& top = MakeMenuPage(root, "TopPage", Label::Settings);
    GameObject& decree = MakeMenuPage(root, "DecreePage", Glossary::Legal_Privacy);
    GameObject& privacy = MakeMenuPage(root, "PrivacySettingPage", Glossary::Privacy_Settings);
    GameObject& webPage = CreateChild(root, kCommonSettingsWebViewPage);
    // Called on the child directly, which puts the page component on it; the lookup for _webView a
    // few lines below depends on that.
    BuildCommonSettingsWebViewPage(webPage);

    Tollvane::RegulationUIManager::Settings settings;
    settings._drawPages = {Ref<GameObject>(top), Ref<GameObject>(decree), Ref<GameObject>(privacy)};
    settings._webView = webPage.GetComponent<Tollvane::CommonSettingsWebViewPage>();
    // The pages it refers to have only a background and a title so far. It has to exist before the
    // Fill functions run, because they connect buttons straight to it.
    auto& manager = root.AddComponent<Tollvane::RegulationUIManager>(settings);

    FillTopPage(top, manager);
    FillDecreePage(decree, manager);
    FillPrivacySettingPage(privacy, manager);
    // Tab or the arrows move a visible focus through the pages' buttons and switches.
    root.AddComponent<Tollvane::TLW_KeyFocus>(Tollvane::TLW_KeyFocus::Settings{});
}

void RegisterMenu(engine::Engine& engine) {
    engine::TemplateRegistry& templates = engine.templates();
    templates.Register(kCommonSettingsWebViewPage, BuildCommonSettingsWebViewPage);
    templates.Register(kTermsOfUsePage, BuildTermsOfUsePage);
    templates.Register(kCaliforniaAddendumPage, BuildCaliforniaAddendumPage);
    templates.Register(kLicensesPage, BuildLicensesPage);
    // Makes the legal files required at launch, so a missing one is noticed at the start and not
    // when a player first opens its page.
    RequireLegalTexts(engine.Get<engine::Resources>());
    // The page templates are registered above it, because the menu's builder looks up the three
    // legal ones by name.
    templates.Register(kRegulationUIManager, BuildRegulationUIManager);
}

}  // namespace content
