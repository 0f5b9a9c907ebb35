/*
 * Builds the object tree of the initial settings wizard and registers it as a template, along with
 * the two row templates its pickers use. The main builder creates a canvas, nine pages, the
 * progress dots and a web view page, then hands pointers to them to a manager component it adds
 * near the end. Buttons are wired before that manager exists, so their listeners keep a reference
 * to the root and look the manager up on each press. Texts come from the glossary in the shown
 * language. Templates for rows and legal pages are looked up by name during the build, so they
 * must be registered before the wizard is built; a missing one is logged and the build goes on.
 */
#include "content/WizardContent.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/CommonSettingsSaveData.h"
#include "content/CentredRow.h"
#include "content/ReadableColumn.h"
#include "content/UiStyle.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "framework/TLW_KeyFocus.h"
#include "framework/TollvaneDefine.h"
#include "framework/initial_settings/ShownLanguage.h"
#include "framework/initial_settings/ShownLanguageText.h"
#include "framework/initial_settings/UserInitialSettingsDate.h"
#include "framework/initial_settings/UserInitialSettingsDefine.h"
#include "framework/initial_settings/UserInitialSettingsManager.h"
#include "framework/initial_settings/UserInitialSettingsPage.h"
#include "framework/initial_settings/UserInitialSettingsPrivacyPolicyPage.h"
#include "framework/initial_settings/UserInitialSettingsProgressCircle.h"
#include "framework/initial_settings/UserInitialSettingsSelectBirthDay.h"
#include "framework/initial_settings/UserInitialSettingsSelectCountry.h"
#include "framework/initial_settings/UserInitialSettingsSelectGlossaryText.h"
#include "framework/initial_settings/UserInitialSettingsSelectUSState.h"
#include "framework/initial_settings/UserInitialSettingsStateDrumRoll.h"
#include "framework/initial_settings/UserInitialSettingsStateDrumRollDay.h"
#include "framework/initial_settings/UserInitialSettingsStateDrumRollMonth.h"
#include "framework/initial_settings/UserInitialSettingsStateDrumRollYear.h"
#include "framework/initial_settings/UserInitialSettingsTermsofusePage.h"
#include "framework/regulation/CommonSettingsWebViewPage.h"

namespace content {
namespace {

using engine::Button;
using engine::GameObject;
using engine::Vec2;
using Tollvane::UserInitialSettingsManager;
using Glossary = Tollvane::UserInitialSettingsDefine::Glossary;
using DrawPage = UserInitialSettingsManager::DrawPage;
using Role = UiStyle::ButtonRole;

// Names of the legal page templates the settings menu registers; the wizard shows them too.
const std::string kWebViewPageTemplate = "CommonSettingsWebViewPage";
// These strings have to match the registered names exactly. A mismatch compiles and shows up only
// as a logged error when the wizard is built.
const std::string kTermsOfUseTemplate = "TermsOfUsePage";
const std::string kAddendumTemplate = "CaliforniaAddendumPage";
const std::string kLicensesTemplate = "LicensesPage";

// Page layout, from the top of the screen (reference units).
constexpr float kDotsTop = 80.0f;
// The tops and heights form one column: the title ends at 170 + 200 = 370, 20 above the message,
// and the message ends at 390 + 240 = 630, 30 above the body. When one height grows, the tops
// below it have to move.
constexpr float kTitleTop = 170.0f;
constexpr float kTitleHeight = 200.0f;
constexpr float kMessageTop = 390.0f;
constexpr float kMessageHeight = 240.0f;
constexpr float kBodyTop = 660.0f;
// With buttons 140 tall, the bottom row covers 110 to 250 from the bottom. On a 1920-tall page the
// body must therefore end above 1670.
constexpr float kBottomRow = 110.0f;  // bottom buttons, from the bottom
// Height before scaling. The picker is drawn kDrumRollScale times as large, so anything placed
// next to it has to multiply by that scale.
constexpr float kPickerHeight = 250.0f;
constexpr float kDotSize = 36.0f;
// Measured from centre to centre: 72 apart with 36-wide dots leaves gaps of 36.
constexpr float kDotSpacing = 72.0f;
constexpr size_t kDotCount = 5;
constexpr float kChoiceHeight = 170.0f;
constexpr float kChoiceWidth = 900.0f;
constexpr float kMarkSize = 64.0f;

// --- small builders -------------------------------------------------------------------------------

// A new element centred in its parent.
GameObject& Child(GameObject& parent, std::string name) {
    engine::RectTransform& rect =
        engine::CreateUIObject(parent.scene(), std::move(name), &parent.transform());
    rect.SetAnchoredPosition({0.0f, 0.0f});
    return rect.gameObject();
}

// Both overloads dereference without a check, so they may only be used on objects that have a
// RectTransform. Those made by Child or the UiStyle builders do.
engine::RectTransform& RectOf(const engine::Component& component) {
    return *component.GetComponent<engine::RectTransform>();
}

engine::RectTransform& RectOf(const GameObject& object) {
    return *object.GetComponent<engine::RectTransform>();
}

// A call on the wizard of this template, looked up when the button is pressed.
template <typename F>
void OnClickManager(Button& button, GameObject& root, F call) {
    // The manager is added to root after the pages are built, so it can't be captured here. The
    // press does nothing if the root is gone or carries no manager.
    button.onClick().AddListener([root = engine::Ref<GameObject>(&root), call] {
        if (!root) return;
        if (auto* manager = root->GetComponent<UserInitialSettingsManager>()) call(*manager);
    });
}

// A call on a component of this template, for as long as that lives.
template <typename T, typename F>
void OnClick(Button& button, T& target, F call) {
    // The listener holds a plain pointer and makes no check of its own, so it depends on the
    // connection ending together with target. Use this for components on a page, and
    // OnClickManager for the manager, which does not exist yet while the pages are wired.
    button.onClick().Connect(target, [found = &target, call] { call(*found); });
}

// A missing entry turns into an empty string, so the page is still built, with a blank text in
// that place.
std::string GlossaryText(Glossary glossary) {
    const std::string* text = Tollvane::UserInitialSettingsDefine::instance().GlossaryText(
        glossary, Tollvane::ShownLanguage::Current());
    return text ? *text : std::string();
}

// A text that shows a glossary entry: filled now as its designed content, and again by its page's
// start-up (so a text that is inactive at that moment still reads right).
void Localize(engine::Text& text, Glossary glossary) {
    // The component is given the glossary entry rather than the string, so it can look the text up
    // again in whatever language is shown by then.
    text.SetText(GlossaryText(glossary));
    text.gameObject().AddComponent<Tollvane::UserInitialSettingsSelectGlossaryText>(
        Tollvane::UserInitialSettingsSelectGlossaryText::Settings{glossary});
}

engine::Text& GlossaryLabel(GameObject& parent, std::string name, Glossary glossary, UiStyle::TextRole role) {
    engine::Text& text = UiStyle::MakeText(parent, std::move(name), "", role);
    Localize(text, glossary);
    return text;
}

// Starts with an empty label and fills it through Localize. The dereference relies on MakeButton
// having put a Text on its label child.
Button& GlossaryButton(GameObject& parent, std::string name, Glossary glossary, Role role) {
    Button& button = UiStyle::MakeButton(parent, std::move(name), "", role);
    Localize(*button.gameObject().GetComponentInChildren<engine::Text>(true), glossary);
    return button;
}

// A full-screen page with its title and message; inactive once the template is built.
GameObject& MakePage(GameObject& root, DrawPage slot, Glossary title, Glossary message) {
    // Indexed by the slot's enum value, so the names must stay in the order of DrawPage:
    // SelectLanguagePage is slot 0 and takes the first one. A page added to the enum needs its
    // name here as well, since an entry left out would be a null pointer passed as a string.
    static constexpr std::array<const char*, UserInitialSettingsManager::kPageCount> kNames = {
        "SelectLanguagePage", "SelectCountryPage", "SelectUsStatePage",
        "SelectBirthDayPage", "AgreeTermsPage",    "PrivacyPage_CCPA",
        "PrivacyPage_GDPR",   "PrivacyPage_Japan", "PrivacyPage_Other",
    };
    GameObject& page = Child(root, kNames[static_cast<size_t>(slot)]);
    RectOf(page).Stretch();
    // The page colour is fully opaque, so the backdrop and the game behind it do not show through
    // an open page.
    page.AddComponent<engine::Image>().SetColor(UiStyle::kPage);
    engine::Text& heading = GlossaryLabel(page, "Title", title, UiStyle::TextRole::Title);
    UiStyle::PlaceTopStretched(*heading.rectTransform(), kTitleTop, kTitleHeight);
    engine::Text& body = GlossaryLabel(page, "Message", message, UiStyle::TextRole::Body);
    UiStyle::PlaceTopStretched(*body.rectTransform(), kMessageTop, kMessageHeight);
    // On a landscape screen the lines keep a length that reads.
    for (engine::Text* text : {&heading, &body})
        text->gameObject().AddComponent<ReadableColumn>(UiStyle::kMargin, UiStyle::kReadableWidth);
    return page;
}

// The bottom row: Back at the left (Escape) and the forward button at the right (Enter); without
// a Back button the forward button is centred.
Button& ForwardButton(GameObject& page, std::string name, Glossary label, bool withBack) {
    Button& forward = GlossaryButton(page, std::move(name), label, Role::Primary);
    // Beside a Back button the width is 440 and the centre 440 / 2 + 30 = 250, so the button spans
    // 30 to 470 right of the middle. Alone it is 760 wide and centred.
    const float width = withBack ? UiStyle::kHalfButtonWidth : UiStyle::kButtonWidth;
    const float x = withBack ? UiStyle::kHalfButtonWidth * 0.5f + UiStyle::kSpacing : 0.0f;
    // Replaces the size MakeButton set, so it has to come after the button is made.
    UiStyle::PlaceBottom(RectOf(forward), kBottomRow, {width, UiStyle::kButtonHeight}, x);
    UiStyle::BindMainKeys(forward);
    return forward;
}

Button& BackButton(GameObject& page) {
    Button& back = GlossaryButton(page, "BackButton", Glossary::Back, Role::Secondary);
    // The mirror image of the forward button: centred at -250 and spanning -470 to -30, which
    // leaves 60 between the two. Both formulas must change together.
    const float x = -(UiStyle::kHalfButtonWidth * 0.5f + UiStyle::kSpacing);
    UiStyle::PlaceBottom(RectOf(back), kBottomRow, {UiStyle::kHalfButtonWidth, UiStyle::kButtonHeight}, x);
    UiStyle::BindKey(back, UiStyle::kBackKey);
    return back;
}

// A link-like button in the page's body, row `row` below kBodyTop.
Button& BodyButton(GameObject& page, std::string name, Glossary label, int row) {
    Button& button = GlossaryButton(page, std::move(name), label, Role::Secondary);
    // Only the colour is that of a link. The label keeps the Body role, so it lets the pointer
    // through and the button gets the press.
    button.gameObject().GetComponentInChildren<engine::Text>(true)->SetColor(UiStyle::kLink);
    // Rows are 140 + 30 = 170 apart: row 0 starts at 660, row 1 at 830 and row 2 at 1000, ending
    // at 1140.
    const float top = kBodyTop + static_cast<float>(row) * (UiStyle::kButtonHeight + UiStyle::kSpacing);
    UiStyle::PlaceTop(RectOf(button), top, {kChoiceWidth, UiStyle::kButtonHeight});
    return button;
}

// An embedded legal page created inactive under its owner (the settings menu registers the
// templates); none when the template is not registered.
GameObject* EmbeddedPage(GameObject& owner, const std::string& templateName) {
    // The lookup comes before the child is created, so a missing template leaves no empty object
    // behind. Callers must handle the null result.
    const engine::Template* page = owner.engine().templates().Find(templateName);
    if (!page) {
        engine::Log::Error("wizard: no template \"{}\"", templateName);
        return nullptr;
    }
    GameObject& object = Child(owner, templateName);
    page->Build(object);
    object.SetActive(false);
    return &object;
}

// Returns the template by value because the settings structs store one. When the name is unknown
// they get a default-constructed template, and the log line is the only sign of it at build time.
engine::Template TemplateNamed(const GameObject& root, const std::string& name) {
    const engine::Template* found = root.engine().templates().Find(name);
    if (!found) engine::Log::Error("wizard: no template \"{}\"", name);
    return found ? *found : engine::Template();
}

// --- drum rolls -----------------------------------------------------------------------------------

struct PickerFrame {
    // The picker's outer object, which holds the mask and the scroll. The caller adds the matching
    // drum roll component to it.
    GameObject* object = nullptr;
    // The element the rows are laid out in, passed on to the drum roll through RowSettings.
    engine::Ref<engine::RectTransform> content;
};

// A drum roll: a 250-tall list with its middle 150 as the scroll viewport, the chosen row on a
// highlight band in the middle, the neighbouring rows visible above and below, clipped to the list.
PickerFrame MakePickerFrame(GameObject& parent, std::string name, float width, float top, float x) {
    GameObject& object = Child(parent, std::move(name));
    UiStyle::PlaceTop(RectOf(object), top, {width, kPickerHeight}, x);
    // PlaceTop put the pivot at the top centre, so scaling keeps the top edge and the centre line
    // in place and grows the picker downwards and to both sides.
    object.transform().SetLocalScale(engine::Vec3(kDrumRollScale, kDrumRollScale, 1.0f));
    auto& background = object.AddComponent<engine::Image>();
    background.SetColor(UiStyle::kCard);
    background.SetRoundedRectangle(16.0f);
    object.AddComponent<engine::RectMask2D>();

    // Created before the content, since later siblings are drawn on top and the rows have to stay
    // readable over the band. MakeBox leaves it centred, which is where the chosen row sits.
    engine::Image& band = UiStyle::MakeBox(object, "HighlightBand", UiStyle::kHighlightBand, 10.0f);
    // Leaves 6 free at each side: a 560-wide picker gets a 548-wide band, exactly one row tall.
    band.rectTransform()->SetSizeDelta(
        {width - 12.0f, Tollvane::UserInitialSettingsDrumRollBase::kRowHeight});
    band.SetRaycastTarget(false);

    engine::RectTransform& viewport = engine::CreateUIObject(parent.scene(), "Viewport", &object.transform());
    // With rows of 50 this is (250 - 3 * 50) / 2 = 50 at the top and the bottom, so the viewport
    // covers three rows while the whole list has room for five.
    const float inset = (kPickerHeight - 3.0f * Tollvane::UserInitialSettingsDrumRollBase::kRowHeight) * 0.5f;
    viewport.Stretch(0.0f, inset, 0.0f, inset);

    // A child of the picker, not of the viewport. The mask on the picker does the clipping, which
    // is how the rows just outside the viewport stay visible.
    engine::RectTransform& content = engine::CreateUIObject(parent.scene(), "Content", &object.transform());
    // Anchored and pivoted at the top, so the content grows downwards as rows are added. Its
    // height starts at 0 and is set by the layout group below.
    content.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    content.SetPivot({0.5f, 1.0f});
    content.SetSizeDelta({width, 0.0f});
    content.SetAnchoredPosition({0.0f, Tollvane::UserInitialSettingsDrumRollBase::kContentOffset});
    auto& layout = content.gameObject().AddComponent<engine::VerticalLayoutGroup>();
    layout.SetFitHeight(true);
    // Rows are built 400 wide. The layout gives them the content's width instead, which is what
    // lets one row template serve pickers of 150 and of 560.
    layout.SetControlChildWidth(true);

    auto& scroll = object.AddComponent<engine::ScrollRect>();
    scroll.SetHorizontal(false);
    scroll.SetVertical(true);
    scroll.SetInertia(true);
    scroll.SetMovementType(engine::ScrollRect::MovementType::Elastic);
    scroll.SetViewport(&viewport);
    scroll.SetContent(&content);
    return {&object, engine::Ref<engine::RectTransform>(&content)};
}

// Both row templates are registered by RegisterWizard and are looked up here while the wizard is
// being built. The content reference ties the rows to this one picker.
Tollvane::UserInitialSettingsDrumRollBase::Settings RowSettings(const GameObject& root,
                                                                const PickerFrame& frame) {
    return {TemplateNamed(root, kDrumRollRow), TemplateNamed(root, kDrumRollBlankRow), frame.content};
}

// A small caption above a picker ("MM", "DD", "YYYY").
void PickerCaption(GameObject& page, std::string text, float width, float x) {
    engine::Text& caption = UiStyle::MakeText(page, "Caption", std::move(text), UiStyle::TextRole::Small);
    // The caption is a child of the page and not of the scaled picker, so its width is multiplied
    // by the scale here to match the picker below it.
    UiStyle::PlaceTop(*caption.rectTransform(), kBodyTop, {width * kDrumRollScale, 60.0f}, x);
}

// --- pages ----------------------------------------------------------------------------------------

// Slot 0: the language the texts are in (no step of the wizard changes it); Next leads to the
// country page.
GameObject& BuildLanguagePage(GameObject& root) {
    GameObject& page =
        MakePage(root, DrawPage::SelectLanguagePage, Glossary::Language, Glossary::Select_your_language);
    const std::string& name =
        Tollvane::UserInitialSettingsDefine::instance().LanguageName(Tollvane::ShownLanguage::Current());
    engine::Text& language = UiStyle::MakeText(page, "LanguageName", name, UiStyle::TextRole::Heading);
    // The function asks for the current language each time it runs. Capturing the name from above
    // would freeze the text in the language of the build.
    language.gameObject().AddComponent<Tollvane::ShownLanguageText>(Tollvane::ShownLanguageText::Settings{[] {
        return Tollvane::UserInitialSettingsDefine::instance().LanguageName(
            Tollvane::ShownLanguage::Current());
    }});
    UiStyle::PlaceTop(*language.rectTransform(), kBodyTop, {kChoiceWidth, kChoiceHeight});
    Button& next = ForwardButton(page, "NextButton", Glossary::Next, false);
    OnClickManager(next, root, [](UserInitialSettingsManager& m) {
        m.OpenAnotherPage(static_cast<int32_t>(DrawPage::SelectCountryPage));
    });
    // The plain page component, for pages without controls that need their own logic. Pages that
    // have such controls add a more specific component in its place.
    page.AddComponent<Tollvane::UserInitialSettingsPage>();
    return page;
}

// The country's name in the stored language, from the country table.
std::string CountryName(Tollvane::UserInitialSettingsDefine::Country country, const char* fallback) {
    const auto& rows = Tollvane::UserInitialSettingsDefine::instance().countryInfo().CountryInfos();
    // The enum value is used directly as the row number, so the country table must keep the order
    // of the enum.
    const auto row = static_cast<size_t>(country);
    // Covers a table that is empty or too short. A negative value would become a huge number in
    // the cast and end up here too, so the label gets its English fallback instead of a read past
    // the end.
    if (row >= rows.size()) return fallback;
    return rows[row].NameIn(Tollvane::ShownLanguage::Current());
}

// A button label that is made again whenever the shown language changes.
void FollowLanguage(Button& button, std::function<std::string()> text) {
    // Takes a function instead of a string so the label can be worked out anew for each language.
    // A button without a text is left as it is.
    engine::Text* label = button.gameObject().GetComponentInChildren<engine::Text>(true);
    if (label)
        label->gameObject().AddComponent<Tollvane::ShownLanguageText>(
            Tollvane::ShownLanguageText::Settings{std::move(text)});
}

// A choice button of the country page with its mark (a green dot at its left).
Button& CountryChoice(GameObject& page, std::string name, std::string label, int row, engine::Image*& mark) {
    Button& choice = UiStyle::MakeButton(page, std::move(name), std::move(label), Role::Secondary);
    // Rows are 170 + 30 = 200 apart, so the two choices start at 660 and 860.
    const float top = kBodyTop + static_cast<float>(row) * (kChoiceHeight + UiStyle::kSpacing);
    UiStyle::PlaceTop(RectOf(choice), top, {kChoiceWidth, kChoiceHeight});
    // The left inset is 30 + 64 + 30 = 124: the gap before the mark, the mark itself and a gap
    // after it. A long country name therefore shrinks or wraps and does not run under the mark.
    choice.gameObject().GetComponentInChildren<engine::Text>(true)->rectTransform()->Stretch(
        kMarkSize + 2.0f * UiStyle::kSpacing, 8.0f, UiStyle::kSpacing, 8.0f);
    // Handed back through the mark parameter, because the page component needs the pointer in
    // order to show the choice. A radius of 32 on a 64 square makes it a circle.
    mark = &UiStyle::MakeBox(choice.gameObject(), "Mark", UiStyle::kMark, kMarkSize * 0.5f);
    auto& markRect = *mark->rectTransform();
    markRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    markRect.SetPivot({0.0f, 0.5f});
    markRect.SetSizeDelta({kMarkSize, kMarkSize});
    markRect.SetAnchoredPosition({UiStyle::kSpacing, 0.0f});
    mark->SetRaycastTarget(false);
    return choice;
}

GameObject& BuildCountryPage(GameObject& root) {
    using Country = Tollvane::UserInitialSettingsDefine::Country;
    GameObject& page =
        MakePage(root, DrawPage::SelectCountryPage, Glossary::Country_Region, Glossary::Select_your_country);
    engine::Image* usMark = nullptr;
    engine::Image* otherMark = nullptr;
    Button& us = CountryChoice(page, "UnitedStatesButton",
                               CountryName(Country::UnitedStates, "United States"), 0, usMark);
    Button& other = CountryChoice(
        page, "OtherCountriesButton",
        CountryName(Country::Othercountriesandregions, "Other countries and regions"), 1, otherMark);
    FollowLanguage(us, [] { return CountryName(Country::UnitedStates, "United States"); });
    FollowLanguage(
        other, [] { return CountryName(Country::Othercountriesandregions, "Other countries and regions"); });
    Button& next = ForwardButton(page, "NextButton", Glossary::Next, false);
    // The component is given pointers to Next and to both marks, so all three must be made before
    // it. The choice buttons are wired afterwards because their listeners need the component.
    auto& country = page.AddComponent<Tollvane::UserInitialSettingsSelectCountry>(
        Tollvane::UserInitialSettingsSelectCountry::Settings{&next, usMark, otherMark});
    // Each choice tells the page (marks, Next) and the wizard (the stored country, the dots).
    OnClick(us, country, [](Tollvane::UserInitialSettingsSelectCountry& c) { c.PressUS(); });
    OnClickManager(us, root, [](UserInitialSettingsManager& m) { m.PressUS(); });
    OnClick(other, country, [](Tollvane::UserInitialSettingsSelectCountry& c) { c.PressOther(); });
    OnClickManager(other, root, [](UserInitialSettingsManager& m) { m.PressOther(); });
    // No target page is passed: the manager decides where Next leads, whereas BindOpenPage always
    // opens the same page.
    OnClickManager(next, root, [](UserInitialSettingsManager& m) { m.CheckNextPageSelectCountry(); });
    return page;
}

// For buttons with a fixed destination. The target is captured by value, so the listener does not
// depend on the builder's local variables.
void BindOpenPage(Button& button, GameObject& root, DrawPage target) {
    OnClickManager(button, root, [target](UserInitialSettingsManager& m) {
        m.OpenAnotherPage(static_cast<int32_t>(target));
    });
}

GameObject& BuildStatePage(GameObject& root) {
    GameObject& page =
        MakePage(root, DrawPage::SelectUsStatePage, Glossary::States_and_Territories_of_the_United_States,
                 Glossary::US_residents_Select_your_State_or_Territory_of_residence);
    BindOpenPage(BackButton(page), root, DrawPage::SelectCountryPage);
    Button& next = ForwardButton(page, "NextButton", Glossary::Next, true);
    BindOpenPage(next, root, DrawPage::SelectBirthDayPage);
    const PickerFrame frame = MakePickerFrame(page, "StatePicker", 560.0f, kBodyTop, 0.0f);
    // The picker gets the Next button, which is why the bottom row is built before it although it
    // lies lower on the page.
    auto& picker = frame.object->AddComponent<Tollvane::UserInitialSettingsStateDrumRoll>(
        Tollvane::UserInitialSettingsStateDrumRoll::Settings{RowSettings(root, frame), &next});
    // Added once the picker exists, since it keeps a pointer to it.
    page.AddComponent<Tollvane::UserInitialSettingsSelectUSState>(
        Tollvane::UserInitialSettingsSelectUSState::Settings{&picker});
    return page;
}

// The birthday as drop-down lists, over the birthday page: an alternative to the drum rolls for
// whoever finds flicking hard. Its Confirm hides it and rebuilds the drum rolls on the new date.
void BuildDateForm(GameObject& page, Tollvane::UserInitialSettingsSelectBirthDay& birthDay, Button& opener) {
    GameObject& form = Child(page, "DateForm");
    RectOf(form).Stretch();
    // An opaque image over the full page hides the drum rolls and the buttons beneath while the
    // form is open.
    form.AddComponent<engine::Image>().SetColor(UiStyle::kPage);
    engine::Text& heading = GlossaryLabel(form, "Title", Glossary::Date_of_Birth, UiStyle::TextRole::Title);
    UiStyle::PlaceTopStretched(*heading.rectTransform(), kTitleTop, kTitleHeight);

    // Names, captions and lists share one index: 0 is the month, 1 the day and 2 the year. The
    // settings and the handlers further down rely on that order, so a reordering has to change
    // them all.
    static constexpr std::array<const char*, 3> kNames = {"MonthDropdown", "DayDropdown", "YearDropdown"};
    static constexpr std::array<const char*, 3> kCaptions = {"MM", "DD", "YYYY"};
    std::array<engine::Dropdown*, 3> lists{};
    for (size_t i = 0; i < lists.size(); ++i) {
        // The pitch is 170 + 30 = 200, giving tops of 660, 860 and 1060. Each list is 140 tall, so
        // 60 stays free between them.
        const float top = kBodyTop + static_cast<float>(i) * (kChoiceHeight + UiStyle::kSpacing);
        engine::Text& caption = UiStyle::MakeText(form, "Caption", kCaptions[i], UiStyle::TextRole::Small,
                                                  engine::TextAnchor::MiddleLeft);
        // The caption spans -470 to -210 from the middle and the list beside it -170 to 390,
        // leaving 40 between them.
        UiStyle::PlaceTop(*caption.rectTransform(), top, {260.0f, UiStyle::kButtonHeight}, -340.0f);
        GameObject& object = Child(form, kNames[i]);
        UiStyle::PlaceTop(RectOf(object), top, {560.0f, UiStyle::kButtonHeight}, 110.0f);
        auto& image = object.AddComponent<engine::Image>();
        image.SetRoundedRectangle(UiStyle::kCornerRadius);
        image.SetColor(UiStyle::kSecondary);
        auto& list = object.AddComponent<engine::Dropdown>();
        list.SetColors(UiStyle::ButtonColors());
        engine::Dropdown::ListStyle style;
        style.itemHeight = UiStyle::kButtonHeight;
        // Room for six entries of 140, so an open list is at most 840 tall.
        style.maxHeight = 6.0f * UiStyle::kButtonHeight;
        style.fontSize = UiStyle::kBodySize;
        list.SetListStyle(style);
        engine::Text& label = UiStyle::MakeText(object, "Label", "", UiStyle::TextRole::Body);
        label.SetColor(UiStyle::kSecondaryText);
        label.rectTransform()->Stretch(UiStyle::kSpacing, 0.0f, UiStyle::kSpacing, 0.0f);
        list.SetCaptionText(&label);
        lists[i] = &list;
    }
    auto& date = form.AddComponent<Tollvane::UserInitialSettingsDate>(
        Tollvane::UserInitialSettingsDate::Settings{lists[0], lists[1], lists[2]});
    using Date = Tollvane::UserInitialSettingsDate;
    // Connects one list to one setter of the date component. The new index from the event is
    // ignored; the handler is given the list itself.
    auto bind = [&date](engine::Dropdown& list, void (Date::*handler)(engine::Dropdown&)) {
        // The list owns the event, so it lives whenever the event runs.
        list.onValueChanged().Connect(
            date, [form = &date, source = &list, handler](int) { (form->*handler)(*source); });
    };
    bind(*lists[0], &Date::SetMonth);
    bind(*lists[1], &Date::SetDay);
    bind(*lists[2], &Date::SetYear);

    // This button and the page's Next both answer Enter and Space. The form lies over Next, and a
    // bound key presses a button only while that is the top-most element at its place, so just one
    // of them reacts.
    Button& confirm = ForwardButton(form, "ConfirmButton", Glossary::Confirm, false);
    OnClick(confirm, birthDay,
            [form = engine::Ref<GameObject>(&form)](Tollvane::UserInitialSettingsSelectBirthDay& page) {
                if (form) form->SetActive(false);
                page.InitPickers();
            });
    // Refresh runs on every opening and not just once, because the drum rolls can be moved between
    // two openings.
    OnClick(opener, date, [](Tollvane::UserInitialSettingsDate& d) {
        d.gameObject().SetActive(true);
        d.Refresh();
    });
    form.SetActive(false);
}

GameObject& BuildBirthDayPage(GameObject& root) {
    GameObject& page = MakePage(root, DrawPage::SelectBirthDayPage, Glossary::Date_of_Birth,
                                Glossary::Confirm_your_date_of_birth);
    engine::Text& careful = GlossaryLabel(
        page, "Notice", Glossary::Please_input_your_personal_information_carefully, UiStyle::TextRole::Small);
    // The notice fills the last 90 units of the message area, from 540 to 630, so its lower edge
    // stays 30 above the body.
    UiStyle::PlaceTopStretched(*careful.rectTransform(), kMessageTop + kMessageHeight - 90.0f, 90.0f);
    BindOpenPage(BackButton(page), root, DrawPage::SelectUsStatePage);
    BindOpenPage(ForwardButton(page, "NextButton", Glossary::Next, true), root, DrawPage::AgreeTermsPage);

    // Month, day, year, as US dates read.
    constexpr float kMonthWidth = 150.0f;
    constexpr float kDayWidth = 150.0f;
    constexpr float kYearWidth = 200.0f;
    constexpr float kGap = 24.0f;
    // Only the widths are scaled; the gaps are page units. At a scale of 1 the total would be 150
    // + 150 + 200 + 48 = 548.
    const float total = (kMonthWidth + kDayWidth + kYearWidth) * kDrumRollScale + 2.0f * kGap;
    // Positions are centres measured from the middle of the page. At a scale of 1 the month would
    // sit at -274 + 75 = -199, the day at -25 and the year at 174, whose right edge is 274, so the
    // group is centred.
    const float monthX = -total * 0.5f + kMonthWidth * kDrumRollScale * 0.5f;
    // From one centre to the next is half of each scaled width plus one gap.
    const float dayX = monthX + (kMonthWidth + kDayWidth) * kDrumRollScale * 0.5f + kGap;
    const float yearX = dayX + (kDayWidth + kYearWidth) * kDrumRollScale * 0.5f + kGap;
    // The captions start at kBodyTop and are 60 tall, so 70 leaves 10 between them and the
    // pickers.
    const float pickerTop = kBodyTop + 70.0f;
    PickerCaption(page, "MM", kMonthWidth, monthX);
    PickerCaption(page, "DD", kDayWidth, dayX);
    PickerCaption(page, "YYYY", kYearWidth, yearX);
    const PickerFrame monthFrame = MakePickerFrame(page, "MonthPicker", kMonthWidth, pickerTop, monthX);
    const PickerFrame dayFrame = MakePickerFrame(page, "DayPicker", kDayWidth, pickerTop, dayX);
    const PickerFrame yearFrame = MakePickerFrame(page, "YearPicker", kYearWidth, pickerTop, yearX);
    auto& month = monthFrame.object->AddComponent<Tollvane::UserInitialSettingsStateDrumRollMonth>(
        RowSettings(root, monthFrame));
    auto& day = dayFrame.object->AddComponent<Tollvane::UserInitialSettingsStateDrumRollDay>(
        RowSettings(root, dayFrame));
    auto& year = yearFrame.object->AddComponent<Tollvane::UserInitialSettingsStateDrumRollYear>(
        RowSettings(root, yearFrame));
    // The settings take year, month, day, which is not the order on the screen. The three rolls
    // have to exist first, as the component keeps pointers to them.
    auto& birthDay = page.AddComponent<Tollvane::UserInitialSettingsSelectBirthDay>(
        Tollvane::UserInitialSettingsSelectBirthDay::Settings{&year, &month, &day});

    // Not a glossary button, because this label reads the same in every language. The escaped
    // bytes are the UTF-8 form of the small arrow.
    Button& opener = UiStyle::MakeButton(page, "DateFormButton", "MM / DD / YYYY \xE2\x96\xBE",
                                         Role::Secondary);  // U+25BE
    // The button is outside the scaled picker, so the picker's height is multiplied by the scale
    // before the gap of 60 is added.
    const float openerTop = pickerTop + kPickerHeight * kDrumRollScale + UiStyle::kSpacing * 2.0f;
    UiStyle::PlaceTop(RectOf(opener), openerTop, {UiStyle::kButtonWidth, UiStyle::kButtonHeight});
    // Built last, so the form is drawn over everything else on the page, its own opener included.
    BuildDateForm(page, birthDay, opener);
    return page;
}

GameObject& BuildTermsPage(GameObject& root) {
    GameObject& page = MakePage(root, DrawPage::AgreeTermsPage, Glossary::Terms_of_Use,
                                Glossary::If_you_wish_to_use_this_game);
    Button& terms = BodyButton(page, "TermsOfUseButton", Glossary::Terms_of_Use, 0);
    Button& licenses = BodyButton(page, "LicensesButton", Glossary::Other_Legal_Terms_and_Notices, 1);
    Button& android = BodyButton(page, "AndroidLink", Glossary::Use_your_data_for_advertising, 2);
    OnClickManager(android, root, [](UserInitialSettingsManager& m) {
        m.OpenWebPage(static_cast<int32_t>(Tollvane::WebViewPageInfo::AndroidAdv));
    });
    // Shown by the page's start-up on this platform.
    android.gameObject().SetActive(false);
    // The manager chooses the page to go back to, so no target is passed here, unlike on the state
    // and birthday pages.
    OnClickManager(BackButton(page), root,
                   [](UserInitialSettingsManager& m) { m.CheckBackPageAgreeTerms(); });
    Button& agree = ForwardButton(page, "AgreeButton", Glossary::Agree, true);
    OnClickManager(agree, root, [](UserInitialSettingsManager& m) { m.CheckNextPageAgreeTerms(); });

    // The terms page is passed as a template for the component to use, while the licenses page
    // below is built right away and only shown on a press. The link object is passed so that the
    // page's start-up can show it.
    auto& termsPage = page.AddComponent<Tollvane::UserInitialSettingsTermsofusePage>(
        Tollvane::UserInitialSettingsTermsofusePage::Settings{TemplateNamed(root, kTermsOfUseTemplate),
                                                              &android.gameObject()});
    OnClick(terms, termsPage, [](Tollvane::UserInitialSettingsTermsofusePage& p) { p.OpenTermsofuse(); });
    // Without the licenses template the button gets no listener, so pressing it does nothing. The
    // log line from EmbeddedPage tells why.
    if (GameObject* licensesPage = EmbeddedPage(page, kLicensesTemplate)) {
        licenses.onClick().AddListener([shown = engine::Ref<GameObject>(licensesPage)] {
            if (shown) shown->SetActive(true);
        });
    }
    return page;
}

// A privacy page: its notice, a link to the privacy policy, Back to the terms and the confirm
// button that finishes the wizard. Returns the page; links below the first go in rows 1, 2.
GameObject& BuildPrivacyPage(GameObject& root, DrawPage slot, Glossary title, Glossary message) {
    // Adds no page component, so each caller must add the one that suits its page. The links and
    // the bottom row are the same on all four privacy pages.
    GameObject& page = MakePage(root, slot, title, message);
    Button& policy = BodyButton(page, "PrivacyPolicyButton", Glossary::Privacy_Policy, 0);
    OnClickManager(policy, root, [](UserInitialSettingsManager& m) {
        m.OpenWebPage(static_cast<int32_t>(Tollvane::WebViewPageInfo::PrivacyPolicy));
    });
    BindOpenPage(BackButton(page), root, DrawPage::AgreeTermsPage);
    Button& confirm = ForwardButton(page, "ConfirmButton", Glossary::Ive_confirmed, true);
    OnClickManager(confirm, root, [](UserInitialSettingsManager& m) { m.FinishUserInitialSettings(); });
    return page;
}

GameObject& BuildUsPrivacyPage(GameObject& root) {
    GameObject& page = BuildPrivacyPage(
        root, DrawPage::PrivacyPage_CCPA, Glossary::Privacy_Notice,
        Glossary::Our_Privacy_Policy_and_California_Resident_Supplementary_Information_explain);
    // Row 0 already holds the privacy policy link, so the two extra links take rows 1 and 2.
    Button& addendum = BodyButton(page, "AddendumButton", Glossary::Addendum_for_California_Residents, 1);
    Button& doNotSell = BodyButton(page, "DoNotSellButton", Glossary::Do_Not_Sell_My_Personal_Information, 2);
    OnClickManager(doNotSell, root, [](UserInitialSettingsManager& m) {
        m.OpenWebPage(static_cast<int32_t>(Tollvane::WebViewPageInfo::DoNotSell));
    });
    // The addendum's listener is tied to this component, so it can be connected only after this
    // line. The other links go through the manager and need no such order.
    auto& privacy = page.AddComponent<Tollvane::UserInitialSettingsPrivacyPolicyPage>(
        Tollvane::UserInitialSettingsPrivacyPolicyPage::Settings{TemplateNamed(root, kAddendumTemplate)});
    OnClick(addendum, privacy,
            [](Tollvane::UserInitialSettingsPrivacyPolicyPage& p) { p.OpenAddendumPage(); });
    return page;
}

GameObject& BuildPlainPrivacyPage(GameObject& root, DrawPage slot, Glossary title, Glossary message) {
    GameObject& page = BuildPrivacyPage(root, slot, title, message);
    page.AddComponent<Tollvane::UserInitialSettingsPage>();
    return page;
}

Tollvane::UserInitialSettingsProgressCircle& BuildProgressCircle(GameObject& root) {
    GameObject& dots = Child(root, "ProgressCircle");
    // Four steps from centre to centre plus one dot: 72 * 4 + 36 = 324.
    const float width = kDotSpacing * static_cast<float>(kDotCount - 1) + kDotSize;
    UiStyle::PlaceTop(RectOf(dots), kDotsTop, {width, kDotSize});
    Tollvane::UserInitialSettingsProgressCircle::Settings settings;
    for (size_t i = 0; i < kDotCount; ++i) {
        engine::Image& dot =
            UiStyle::MakeBox(dots, "Dot" + std::to_string(i),
                             Tollvane::UserInitialSettingsProgressCircle::kUnlit, kDotSize * 0.5f);
        dot.rectTransform()->SetSizeDelta({kDotSize, kDotSize});
        dot.SetRaycastTarget(false);
        // The pointers are stored from left to right, so the index in the list is also the dot's
        // place in the row.
        settings.m_circle.emplace_back(&dot);
    }
    // Only some dots show (three outside the United States): the row keeps the shown ones centred.
    dots.AddComponent<CentredRow>(kDotSpacing).Arrange();
    return dots.AddComponent<Tollvane::UserInitialSettingsProgressCircle>(std::move(settings));
}

// The web view page from the settings menu's template, inactive until a link opens it.
Tollvane::CommonSettingsWebViewPage* BuildWebViewPage(GameObject& root) {
    // Works like EmbeddedPage but gives the object a fixed name and returns its component. The
    // result is null if the template is not registered or builds no such component.
    const engine::Template* page = root.engine().templates().Find(kWebViewPageTemplate);
    if (!page) {
        engine::Log::Error("wizard: no template \"{}\"", kWebViewPageTemplate);
        return nullptr;
    }
    GameObject& object = Child(root, "WebViewPage");
    page->Build(object);
    object.SetActive(false);
    return object.GetComponent<Tollvane::CommonSettingsWebViewPage>();
}

}  // namespace

// The template builds into the object it is given, so root is the row itself. The height must
// equal kRowHeight, by which the picker's viewport and band are measured; the width of 400 is
// replaced by the picker's layout.
void BuildDrumRollRow(GameObject& root) {
    auto& rect = engine::EnsureRectTransform(root);
    rect.SetSizeDelta({400.0f, Tollvane::UserInitialSettingsDrumRollBase::kRowHeight});
    auto& text = root.AddComponent<engine::Text>();
    text.SetFontSize(UiStyle::kRowTextSize);
    text.SetColor(UiStyle::kText);
    text.SetAlignment(engine::TextAnchor::MiddleCenter);
    // A long name stays on one line and shrinks from 40 towards 26 before it would need a second
    // line, which the fixed row height has no room for.
    text.SetWrap(false);
    text.SetFitToBox(true, UiStyle::kMinRowTextSize);  // "Northern Mariana Islands" in a narrow picker
    // Lets a drag that starts on a row reach the picker behind it.
    text.SetRaycastTarget(false);
}

// The same height as a text row, so that every row takes up one equal step in the list.
void BuildDrumRollBlankRow(GameObject& root) {
    auto& rect = engine::EnsureRectTransform(root);
    rect.SetSizeDelta({400.0f, Tollvane::UserInitialSettingsDrumRollBase::kRowHeight});
    auto& image = root.AddComponent<engine::Image>();
    // An alpha of 0 makes the image invisible, so the highlight band and the card show through.
    image.SetColor({1.0f, 1.0f, 1.0f, 0.0f});
    image.SetRaycastTarget(false);
}

void BuildUserInitialSettings(GameObject& root) {
    UiStyle::MakeScreenCanvas(root, kWizardSortingOrder, true);
    // Dims the game and keeps the pointer off it while the wizard is open.
    UiStyle::MakeFill(root, "Backdrop", UiStyle::kBackdrop);

    UserInitialSettingsManager::Settings settings;
    // Pages are stored by their enum value and not by the order of the calls. The order of the
    // calls still sets the order of the children under root.
    auto slot = [&settings](DrawPage page, GameObject& object) {
        settings.m_drawPages[static_cast<size_t>(page)] = &object;
    };
    slot(DrawPage::SelectLanguagePage, BuildLanguagePage(root));
    slot(DrawPage::SelectCountryPage, BuildCountryPage(root));
    slot(DrawPage::SelectUsStatePage, BuildStatePage(root));
    slot(DrawPage::SelectBirthDayPage, BuildBirthDayPage(root));
    slot(DrawPage::AgreeTermsPage, BuildTermsPage(root));
    slot(DrawPage::PrivacyPage_CCPA, BuildUsPrivacyPage(root));
    slot(DrawPage::PrivacyPage_GDPR,
         BuildPlainPrivacyPage(root, DrawPage::PrivacyPage_GDPR, Glossary::Privacy_Notice,
                               Glossary::Our_Privacy_Notice_explains));
    slot(
        DrawPage::PrivacyPage_Japan,
        BuildPlainPrivacyPage(root, DrawPage::PrivacyPage_Japan, Glossary::Privacy_Policy_for_Japan_Residents,
                              Glossary::Our_Privacy_Policy_for_Japan_Residents_explains));
    slot(DrawPage::PrivacyPage_Other,
         BuildPlainPrivacyPage(root, DrawPage::PrivacyPage_Other, Glossary::Privacy_Policy,
                               Glossary::Our_Privacy_Policy_explains));
    // The loop dereferences each slot, so every page of the enum needs a slot call above. Pages
    // are hidden here, after their builders have finished, so a builder need not do it.
    for (auto& page : settings.m_drawPages) page->SetActive(false);
    // Over the pages: the dots, then the web view page over everything.
    settings.m_progressCircle = &BuildProgressCircle(root);
    // May be null when its template is missing; the wizard is then built without a web view.
    settings.m_webView = BuildWebViewPage(root);
    // The manager takes over the collected pointers, so it comes after everything it refers to,
    // and settings must not be read after the move. Presses find the manager only from here on.
    root.AddComponent<UserInitialSettingsManager>(std::move(settings));
    // Tab or the arrows move a visible focus through the pages' buttons and pickers.
    root.AddComponent<Tollvane::TLW_KeyFocus>(Tollvane::TLW_KeyFocus::Settings{});
}

void RegisterWizard(engine::Engine& engine) {
    using Define = Tollvane::UserInitialSettingsDefine;
    engine::Resources& resources = engine.Get<engine::Resources>();
    // Each data set is required together with its own check. The page builders read their texts,
    // country names and language names from this data.
    resources.Require<Tollvane::GlossaryDefine>(std::string(Tollvane::GlossaryDefine::kResourcePath),
                                                &Tollvane::GlossaryDefine::Validate);
    resources.Require<Tollvane::CountryDefine>(std::string(Tollvane::CountryDefine::kResourcePath),
                                               &Tollvane::CountryDefine::Validate);
    resources.Require<Define>(std::string(Define::kResourcePath), &Define::Validate);
    // The row templates are needed when the wizard is built, not when it is registered, so these
    // three calls could come in a different order. The legal page templates are registered
    // elsewhere.
    engine.templates().Register(kDrumRollRow, BuildDrumRollRow);
    engine.templates().Register(kDrumRollBlankRow, BuildDrumRollBlankRow);
    engine.templates().Register(kUserInitialSettings, BuildUserInitialSettings);
}

}  // namespace content
