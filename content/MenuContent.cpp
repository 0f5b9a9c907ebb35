#include "content/MenuContent.h"

#include <string_view>
#include <utility>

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
using Tollvane::WebViewPageInfo;

// Room a page keeps free at its bottom for its Back or Close button.
constexpr float kBottomReserve = Style::kMargin + Style::kButtonHeight + Style::kSpacing;
// Room a paged text keeps free below its scroll view for the page label.
constexpr float kPageBarHeight = 110.0f;
constexpr float kLabelHeight = 60.0f;
constexpr float kValueHeight = 80.0f;
constexpr float kWideRow = 960.0f;

GameObject& CreateChild(GameObject& parent, std::string name) {
    return engine::CreateUIObject(parent.scene(), std::move(name), &parent.transform()).gameObject();
}

RectTransform& RectOf(const engine::Component& component) {
    return *component.gameObject().GetComponent<RectTransform>();
}

// Binds a click to an action on a component of the same template, for as long as that lives.
template <typename T, typename Action>
void OnClick(Button& button, T& target, Action action) {
    button.onClick().Connect(target, [live = &target, action] { action(*live); });
}

// The toggle owns the event, so it lives whenever the event runs.
template <typename T, typename Action>
void OnSwitch(Toggle& toggle, T& target, Action action) {
    toggle.onValueChanged().Connect(
        target, [live = &target, source = &toggle, action](bool) { action(*live, *source); });
}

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
void MakeTitleOnlyBar(GameObject& page, std::string title) {
    GameObject& bar = CreateChild(page, "TitleBar");
    RectTransform& rect = *bar.GetComponent<RectTransform>();
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta({0.0f, Style::kTitleBarHeight});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    bar.AddComponent<engine::Image>().SetColor(Style::kTitleBar);
    Text& text = Style::MakeText(bar, "Title", std::move(title), Style::TextRole::Heading);
    text.SetColor(Style::kTitleBarText);
    text.SetWrap(false);
    text.rectTransform()->Stretch(Style::kMargin, 0.0f, Style::kMargin, 0.0f);
}

// A full-screen menu page, hidden until the menu shows it.
GameObject& MakeMenuPage(GameObject& root, std::string name, std::string title) {
    GameObject& page = CreateChild(root, std::move(name));
    page.GetComponent<RectTransform>()->Stretch();
    MakePageBackground(page);
    MakeTitleOnlyBar(page, std::move(title));
    page.SetActive(false);
    return page;
}

// The rows of a page between its title bar and its bottom button, stacked from the top.
GameObject& MakeColumn(GameObject& page) {
    GameObject& column = CreateChild(page, "Column");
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
    const Vec2 size(rect.rect().width, rect.rect().height);
    const Vec2 shift = (Vec2(0.5f) - rect.pivot()) * size;
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(rect.anchoredPosition() + shift);
}

// The page's way out (Back or Close), at its bottom, pressed by Escape too.
Button& MakeBottomButton(GameObject& page, std::string name, std::string label) {
    Button& button = Style::MakeButton(page, std::move(name), std::move(label), Style::ButtonRole::Secondary);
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

Button& MakeColumnButton(GameObject& column, std::string name, std::string label) {
    return Style::MakeButton(column, std::move(name), std::move(label), Style::ButtonRole::Secondary);
}

Text& MakeColumnText(GameObject& column, std::string name, std::string text, Style::TextRole role,
                     float height, float width = Style::kButtonWidth) {
    Text& label = Style::MakeText(column, std::move(name), std::move(text), role);
    label.rectTransform()->SetSizeDelta({width, height});
    return label;
}

// A short message in the column, hidden until its page shows it (it keeps its row meanwhile).
Tollvane::CommonNoticeText& MakeNotice(GameObject& column, std::string name, std::string message,
                                       engine::Color color = Style::kNoticeText) {
    Text& text =
        MakeColumnText(column, std::move(name), std::move(message), Style::TextRole::Small, kValueHeight);
    text.SetColor(color);
    return text.gameObject().AddComponent<Tollvane::CommonNoticeText>();
}

// A card row with a label at the left and an on/off switch (named switchName) at the right.
Toggle& MakeSwitchRow(GameObject& column, std::string name, std::string switchName, std::string label) {
    GameObject& row = CreateChild(column, std::move(name));
    row.GetComponent<RectTransform>()->SetSizeDelta({Style::kButtonWidth, Style::kButtonHeight});
    auto& card = row.AddComponent<engine::Image>();
    card.SetRoundedRectangle(Style::kCornerRadius);
    card.SetColor(Style::kCard);
    card.SetRaycastTarget(false);
    Text& text = Style::MakeText(row, "Label", std::move(label), Style::TextRole::Body,
                                 engine::TextAnchor::MiddleLeft);
    text.rectTransform()->Stretch(Style::kSpacing * 1.5f, 0.0f, Style::kSwitchWidth + Style::kSpacing * 2.0f,
                                  0.0f);
    Toggle& toggle = Style::MakeSwitch(row, std::move(switchName));
    RectTransform& rect = RectOf(toggle);
    rect.SetAnchors({1.0f, 0.5f}, {1.0f, 0.5f});
    rect.SetPivot({1.0f, 0.5f});
    rect.SetAnchoredPosition({-Style::kSpacing * 0.5f, 0.0f});
    return toggle;
}

// The title text of a bar made by UiStyle::MakeTitleBar, found through its close button.
Text* TitleOfBar(const Button& close) {
    const engine::Transform* bar = close.transform().parent();
    if (!bar) return nullptr;
    for (const engine::Transform* child : bar->children()) {
        if (child->gameObject().name() == "Title") return child->gameObject().GetComponent<Text>();
    }
    return nullptr;
}

// --- embedded pages -----------------------------------------------------------------------------

struct EmbeddedPageLook {
    std::string title;
    LegalDocument document;
    HeadingRule headings;
    bool paged;  // reads page by page (MyScroll) with a page label
};

RectTransform& MakeTextColumn(GameObject& scroll, LegalDocument document, HeadingRule headings) {
    GameObject& column = CreateChild(scroll, "Content");
    RectTransform& rect = *column.GetComponent<RectTransform>();
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    auto& layout = column.AddComponent<engine::VerticalLayoutGroup>();
    const float inset = Style::kMargin * 0.5f;
    layout.SetPadding({inset, inset, inset, Style::kMargin});
    layout.SetSpacing(Style::kSpacing * 0.5f);
    layout.SetControlChildWidth(true);
    layout.SetFitHeight(true);

    int index = 0;
    for (LegalParagraph& paragraph :
         SplitLegalText(ReadLegalText(column.engine().Get<engine::Resources>(), document), headings)) {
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
    engine::EnsureRectTransform(root).Stretch();
    // Its own sorting canvas, so the page draws above all of the screen that opened it (the
    // wizard's progress dots included); the page raises it when shown.
    root.AddComponent<engine::Canvas>().SetOverrideSorting(true);
    MakePageBackground(root);

    GameObject& scroll = CreateChild(root, "Scroll");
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
    if (look.paged) {
        text._pager = &scroll.AddComponent<Tollvane::MyScroll>();
        Text& label = Style::MakeText(root, "PageLabel", "", Style::TextRole::Small);
        Style::PlaceBottom(*label.rectTransform(), Style::kSpacing, {Style::kButtonWidth, kLabelHeight});
        text._pageLabel = &label;
    }
    column.gameObject().AddComponent<Tollvane::CommonEmbeddedText>(text);

    Button& close = MakeClosableTitleBar(root, look.title);
    auto& page = root.AddComponent<Tollvane::CommonEmbeddedPage>();
    OnClick(close, page, [](Tollvane::CommonEmbeddedPage& shown) { shown.ClosePage(); });
}

// --- the settings menu's pages ------------------------------------------------------------------

void FillTopPage(GameObject& top, Tollvane::RegulationUIManager& manager) {
    GameObject& column = MakeColumn(top);
    Toggle& sound = MakeSwitchRow(column, "SoundRow", "SoundToggle", "Sound");
    Toggle& vibration = MakeSwitchRow(column, "VibrationRow", "VibrationToggle", "Vibration");
    Button& privacy = MakeColumnButton(column, "PrivacySettingButton", "Privacy Settings");
    Button& legal = MakeColumnButton(column, "LegalButton", "Legal & Privacy");
    Button& android = MakeColumnButton(column, "AndroidLinkButton", "Advertising on Android");
    Button& inquiry = MakeColumnButton(column, "InquiryButton", "Contact Us");
    auto& openFailed = MakeNotice(column, "OpenFailedNotice",
                                  "Your web browser could not open the contact form. Please try again later.",
                                  Style::kProblemText);
    Button& close = MakeBottomButton(top, "CloseButton", "Close");

    Tollvane::RegulationUITopPage::Settings settings;
    settings._soundToggle = &sound;
    settings._vivrationToggle = &vibration;
    settings._privacySetting = &privacy.gameObject();
    settings._androidLink = &android.gameObject();
    settings._openFailedNotice = &openFailed;
    auto& page = top.AddComponent<Tollvane::RegulationUITopPage>(settings);

    using Top = Tollvane::RegulationUITopPage;
    using Manager = Tollvane::RegulationUIManager;
    OnSwitch(sound, page, [](Top& p, const Toggle& t) { p.SetSoundToggle(t); });
    OnSwitch(vibration, page, [](Top& p, const Toggle& t) { p.SetVibrationToggle(t); });
    OnClick(privacy, manager, [](Manager& m) { m.OpenAnotherPage(DrawPage::PrivacySetting); });
    OnClick(legal, manager, [](Manager& m) { m.OpenAnotherPage(DrawPage::Decree); });
    OnClick(android, manager, [](Manager& m) { m.OpenWebPage(WebViewPageInfo::AndroidAdv); });
    OnClick(inquiry, page, [](Top& p) { p.OpenInquiryFrom(); });
    OnClick(close, manager, [](Manager& m) { m.CloseRegulationUI(); });
}

void FillDecreePage(GameObject& decree, Tollvane::RegulationUIManager& manager) {
    GameObject& column = MakeColumn(decree);
    MakeColumnText(column, "AgreedOnLabel", "You agreed to the Terms of Use on", Style::TextRole::Small,
                   kLabelHeight);
    Text& date = MakeColumnText(column, "AgreementDateTime", "-", Style::TextRole::Body, kValueHeight);
    Button& terms = MakeColumnButton(column, "TermsOfUseButton", "Terms of Use");
    Button& addendum = MakeColumnButton(column, "AddendumButton", "California Addendum");
    Button& licenses = MakeColumnButton(column, "LicensesButton", "Licenses");
    Button& policy = MakeColumnButton(column, "PrivacyPolicyButton", "Privacy Policy");
    Button& doNotSell = MakeColumnButton(column, "DoNotSellButton", "Do Not Sell My Info");
    Button& back = MakeBottomButton(decree, "BackButton", "Back");

    Tollvane::RegulationUIDecreePage::Settings settings;
    settings._agreementDateTime = &date;
    settings._termsofusePagePrefab = TemplateNamed(decree, kTermsOfUsePage);
    settings._addendumPagePrefab = TemplateNamed(decree, kCaliforniaAddendumPage);
    settings._licensePagePrefab = TemplateNamed(decree, kLicensesPage);
    auto& page = decree.AddComponent<Tollvane::RegulationUIDecreePage>(std::move(settings));

    using Decree = Tollvane::RegulationUIDecreePage;
    using Manager = Tollvane::RegulationUIManager;
    OnClick(terms, page, [](Decree& p) { p.OpenTermsofuse(); });
    OnClick(addendum, page, [](Decree& p) { p.OpenAddendum(); });
    OnClick(licenses, page, [](Decree& p) { p.OpenLicense(); });
    OnClick(policy, manager, [](Manager& m) { m.OpenWebPage(WebViewPageInfo::PrivacyPolicy); });
    OnClick(doNotSell, manager, [](Manager& m) { m.OpenWebPage(WebViewPageInfo::DoNotSell); });
    OnClick(back, manager, [](Manager& m) { m.OpenAnotherPage(DrawPage::Top); });
}

void FillPrivacySettingPage(GameObject& privacy, Tollvane::RegulationUIManager& manager) {
    GameObject& column = MakeColumn(privacy);
    MakeColumnText(column, "DeviceIdLabel", "Device ID", Style::TextRole::Small, kLabelHeight);
    Text& id = MakeColumnText(column, "AdjustIdText", "", Style::TextRole::Body, kValueHeight, kWideRow);
    Button& copy = MakeColumnButton(column, "CopyButton", "Copy ID");
    auto& copied = MakeNotice(column, "CopiedNotice", "Copied");
    Toggle& optin = MakeSwitchRow(column, "OptInRow", "OptInToggle", "Use my data for advertising");
    MakeColumnText(column, "OptInNote",
                   "When this is off, the game still shows ads but no longer sends your data to its "
                   "attribution service. A change applies in full from the next start of the game.",
                   Style::TextRole::Small, 3.0f * kValueHeight);
    Button& back = MakeBottomButton(privacy, "BackButton", "Back");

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

void BuildCommonSettingsWebViewPage(GameObject& root) {
    engine::EnsureRectTransform(root).Stretch();
    MakePageBackground(root);
    Text& hint =
        Style::MakeText(root, "BrowserHint", "This page opens in your web browser.", Style::TextRole::Body);
    hint.SetColor(Style::kMutedText);
    hint.rectTransform()->Stretch(Style::kMargin, Style::kMargin, Style::kMargin,
                                  Style::kTitleBarHeight + Style::kMargin);
    Button& close = MakeClosableTitleBar(root, "");
    auto& page =
        root.AddComponent<Tollvane::CommonSettingsWebViewPage>(Tollvane::CommonSettingsWebViewPage::Settings{
            TitleOfBar(close), &hint, "Your web browser could not open this page. Please try again later."});
    OnClick(close, page, [](Tollvane::CommonSettingsWebViewPage& shown) { shown.Close(); });
    root.SetActive(false);  // the owner's Open shows it
}

void BuildTermsOfUsePage(GameObject& root) {
    BuildEmbeddedPage(root, {"Terms of Use", LegalDocument::TermsOfUse, HeadingRule::ShortLines, false});
}

void BuildCaliforniaAddendumPage(GameObject& root) {
    BuildEmbeddedPage(
        root, {"California Addendum", LegalDocument::CaliforniaAddendum, HeadingRule::ShortLines, false});
}

void BuildLicensesPage(GameObject& root) {
    BuildEmbeddedPage(root, {"Licenses", LegalDocument::Licenses, HeadingRule::SectionMarks, true});
}

void BuildRegulationUIManager(GameObject& root) {
    engine::Canvas& canvas = Style::MakeScreenCanvas(root, kMenuSortingOrder, true);
    // Inside the UI manager's canvas the menu still draws and takes the pointer above the header.
    canvas.SetOverrideSorting(true);
    engine::EnsureRectTransform(root).Stretch();
    Style::MakeFill(root, "Backdrop", Style::kBackdrop);

    GameObject& top = MakeMenuPage(root, "TopPage", "Settings");
    GameObject& decree = MakeMenuPage(root, "DecreePage", "Legal & Privacy");
    GameObject& privacy = MakeMenuPage(root, "PrivacySettingPage", "Privacy Settings");
    GameObject& webPage = CreateChild(root, kCommonSettingsWebViewPage);
    BuildCommonSettingsWebViewPage(webPage);

    Tollvane::RegulationUIManager::Settings settings;
    settings._drawPages = {Ref<GameObject>(top), Ref<GameObject>(decree), Ref<GameObject>(privacy)};
    settings._webView = webPage.GetComponent<Tollvane::CommonSettingsWebViewPage>();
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
    RequireLegalTexts(engine.Get<engine::Resources>());
    templates.Register(kRegulationUIManager, BuildRegulationUIManager);
}

}  // namespace content
