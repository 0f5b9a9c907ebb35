#include "content/GameUiContent.h"

#include <string_view>

#include "content/LabelText.h"
#include "content/MenuContent.h"
#include "content/ReadingSide.h"
#include "content/ResultBackdrop.h"
#include "content/UiStyle.h"
#include "content/WizardContent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/TLW_ChangeTitle.h"
#include "game/ui/BillBoard.h"
#include "game/ui/MainGame3DPlayerUIManager.h"
#include "game/ui/MainGameInGameUIManager.h"
#include "game/ui/MainGameTitleUIManager.h"
#include "game/ui/MainGameUIHeader.h"
#include "game/ui/MainGameUIManager.h"
#include "game/ui/MainGameUIResultManager.h"

namespace content {

namespace {

using engine::GameObject;
using Style = UiStyle;

constexpr engine::Color kClearLogoColor{1.0f, 0.78f, 0.18f, 1.0f};
constexpr engine::Color kFailedLogoColor{0.86f, 0.22f, 0.22f, 1.0f};
constexpr engine::Color kClearLogoText{0.36f, 0.20f, 0.02f, 1.0f};  // dark on the gold plate
constexpr engine::Color kFailedLogoText{1.0f, 1.0f, 1.0f, 1.0f};
// A translucent shade of the pages' title-bar blue: the same family on either sky.
constexpr engine::Color kHeaderBar{0.06f, 0.14f, 0.28f, 0.35f};
constexpr engine::Color kCounterText{1.0f, 1.0f, 1.0f, 1.0f};
// World units per reference unit of the counter's labels: the count is about half a unit tall,
// readable above the craft without covering the stage ahead.
constexpr float kCounterScale = 0.006f;
constexpr float kCountSize = 80.0f;
constexpr float kPopUpSize = 64.0f;
constexpr engine::Color kCounterOutline{0.05f, 0.10f, 0.20f, 0.55f};
// The pop-up's own plate: darker than the count's, since the pop-up often floats over pale sky.
constexpr engine::Color kPopUpPlate{0.04f, 0.08f, 0.16f, 0.72f};
constexpr engine::Vec2 kPopUpPlateSize{120.0f, 88.0f};
constexpr float kPopUpLift = 6.0f;  // reference units between its first place and its bottom edge
// The result's counts, white and pale gold on the dimmed view, centred under the logo.
constexpr engine::Color kScoreText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kScoreDetail{0.86f, 0.89f, 0.94f, 1.0f};
constexpr engine::Color kBestText{1.0f, 0.84f, 0.36f, 1.0f};
constexpr engine::Color kScoreCard{0.02f, 0.04f, 0.09f, 0.55f};
constexpr float kScoreY = 150.0f;
constexpr float kBestY = 40.0f;
constexpr float kScoreSize = 88.0f;
constexpr float kScoreDetailSize = 52.0f;
// The score ends and the caught count begins a little right of the centre line, so that the pair
// reads as one centred line for the common two-digit counts.
constexpr float kScoreSplitX = 110.0f;
constexpr float kScoreGap = 24.0f;
constexpr float kScoreCardHalfWidth = 500.0f;
constexpr float kLogoCornerRadius = 48.0f;
constexpr float kAdLabelSize = 42.0f;

engine::Template TemplateNamed(const GameObject& root, std::string_view name) {
    const engine::Template* found = root.engine().templates().Find(name);
    return found ? *found : engine::Template();
}

engine::Text& MakeBigText(GameObject& parent, std::string name, std::string text, float size,
                          engine::Color color) {
    engine::Text& label = Style::MakeText(parent, std::move(name), std::move(text), Style::TextRole::Title);
    label.SetFontSize(size);
    label.SetColor(color);
    label.SetWrap(false);
    return label;
}

engine::Text& MakeResultText(GameObject& parent, std::string name, float size, engine::Color color,
                             engine::TextAnchor alignment, engine::Vec2 centre, float width) {
    engine::Text& text = MakeBigText(parent, std::move(name), "", size, color);
    text.SetAlignment(alignment);
    text.rectTransform()->SetSizeDelta({width, size * 1.4f});
    text.rectTransform()->SetAnchoredPosition(centre);
    return text;
}

// A logo: a rounded plate with a large word on it, resting at local x 0.
engine::Image& MakeLogo(GameObject& parent, std::string name, std::string word, engine::Color plate,
                        engine::Color lettering) {
    engine::Image& logo = Style::MakeBox(parent, std::move(name), plate, kLogoCornerRadius);
    logo.SetRaycastTarget(false);
    logo.rectTransform()->SetSizeDelta({860.0f, 260.0f});
    logo.rectTransform()->SetAnchoredPosition({0.0f, 380.0f});
    engine::Text& text = MakeBigText(logo.gameObject(), "Label", std::move(word), 96.0f, lettering);
    // Clear of the rounded ends: a long word shrinks instead of touching them.
    text.rectTransform()->Stretch(kLogoCornerRadius, 0.0f, kLogoCornerRadius, 0.0f);
    return logo;
}

}  // namespace

void BuildMainGameUIManager(GameObject& root) {
    engine::EnsureRectTransform(root);
    root.AddComponent<Zephra::MainGameUIManager>(Zephra::MainGameUIManager::Settings{
        .titleManagerPrefab = TemplateNamed(root, kMainGameTitleUI),
        .inGameManagerPrefab = TemplateNamed(root, kMainGameInGameUI),
        .UIHeaderPrefab = TemplateNamed(root, kMainGameUIHeader),
        .debugManagerPrefab = {},
        .userInitialSettingPrefab = TemplateNamed(root, kUserInitialSettings),
        .regulationUIManagerPrefab = TemplateNamed(root, kRegulationUIManager),
    });
}

void BuildMainGameTitleUI(GameObject& root) {
    Style::MakeScreenCanvas(root, kTitleSortingOrder, false);
    engine::Text& title = MakeBigText(root, "Title", std::string(Tollvane::TLW_ChangeTitle::kPlaceholder),
                                      110.0f, Style::kTitleBarText);
    // Just below the header, clear of the craft and its counter in the title camera's view.
    Style::PlaceTop(*title.rectTransform(), Style::kTitleBarHeight + 2.0f * Style::kSpacing,
                    {1000.0f, 200.0f});
    title.gameObject().AddComponent<Tollvane::TLW_ChangeTitle>();
    engine::Button& start =
        ShowLabel(Style::MakeButton(root, "TitleButton", "Tap to start", Style::ButtonRole::Primary),
                  Tollvane::Label::TapToStart);
    Style::PlaceBottom(*start.GetComponent<engine::RectTransform>(), 360.0f,
                       {Style::kButtonWidth, Style::kButtonHeight});
    Style::BindMainKeys(start);
    root.AddComponent<Zephra::MainGameTitleUIManager>(Zephra::MainGameTitleUIManager::Settings{start});
    root.SetActive(false);
}

void BuildMainGameInGameUI(GameObject& root) {
    Style::MakeScreenCanvas(root, kInGameSortingOrder, false);
    engine::RectTransform& result = engine::CreateUIObject(root.scene(), "Result", &root.transform());
    result.Stretch();
    GameObject& display = result.gameObject();
    display.AddComponent<engine::Image>().SetColor({0.0f, 0.0f, 0.0f, 0.0f});
    display.AddComponent<ResultBackdrop>();

    engine::Image& clearLogo =
        MakeLogo(display, "ClearLogo", "STAGE CLEAR!", kClearLogoColor, kClearLogoText);
    ShowLabel(*clearLogo.gameObject().GetComponentInChildren<engine::Text>(), Tollvane::Label::StageClear);
    engine::Image& failedLogo = MakeLogo(display, "FailedLogo", "FAILED", kFailedLogoColor, kFailedLogoText);
    ShowLabel(*failedLogo.gameObject().GetComponentInChildren<engine::Text>(), Tollvane::Label::Failed);
    engine::Button& next = Style::MakeButton(display, "NextButton", "Next", Style::ButtonRole::Primary);
    Style::PlaceBottom(*next.GetComponent<engine::RectTransform>(), 360.0f,
                       {Style::kButtonWidth, Style::kButtonHeight});
    Style::BindMainKeys(next);
    // What it is, and that it is a choice: the game grants nothing for watching.
    engine::Button& ad = Style::MakeButton(display, "AdButton", "Watch an ad to support Zephra (optional)",
                                           Style::ButtonRole::Secondary);
    Style::PlaceBottom(*ad.GetComponent<engine::RectTransform>(),
                       360.0f + Style::kButtonHeight + Style::kSpacing,
                       {Style::kButtonWidth, Style::kButtonHeight});
    ShowLabel(ad, Tollvane::Label::AdOffer);
    ad.gameObject().GetComponentInChildren<engine::Text>()->SetFontSize(kAdLabelSize);

    // A dark card under the counts keeps them clear of whatever of the stage shows behind.
    engine::Image& card = Style::MakeBox(display, "ScoreCard", kScoreCard, 40.0f);
    card.SetRaycastTarget(false);
    card.rectTransform()->SetSizeDelta({2.0f * kScoreCardHalfWidth, kScoreY - kBestY + 1.6f * kScoreSize});
    card.rectTransform()->SetAnchoredPosition({0.0f, 0.5f * (kScoreY + kBestY)});
    // Both counts end inside the card: a long one shrinks rather than running past it.
    const float scoreWidth = kScoreSplitX + kScoreCardHalfWidth - kScoreGap;
    engine::Text& score =
        MakeResultText(display, "ScoreText", kScoreSize, kScoreText, engine::TextAnchor::MiddleRight,
                       {kScoreSplitX - 0.5f * scoreWidth, kScoreY}, scoreWidth);
    const float caughtWidth = kScoreCardHalfWidth - kScoreGap - (kScoreSplitX + kScoreGap);
    engine::Text& caught =
        MakeResultText(display, "CaughtText", kScoreDetailSize, kScoreDetail, engine::TextAnchor::MiddleLeft,
                       {kScoreSplitX + kScoreGap + 0.5f * caughtWidth, kScoreY - 8.0f}, caughtWidth);
    // Read from the right, the caught count goes left of the score.
    score.gameObject().AddComponent<ReadingSide>().Apply();
    caught.gameObject().AddComponent<ReadingSide>().Apply();
    engine::Text& best = MakeResultText(display, "BestText", kScoreDetailSize, kBestText,
                                        engine::TextAnchor::MiddleCenter, {0.0f, kBestY}, 900.0f);

    auto& manager =
        display.AddComponent<Zephra::MainGameUIResultManager>(Zephra::MainGameUIResultManager::Settings{
            .clearLogo = clearLogo,
            .failed = failedLogo.gameObject(),
            .nextButton = next,
            .adButton = ad,
            .nextLabel = next.gameObject().GetComponentInChildren<engine::Text>(),
            .scoreText = score,
            .caughtText = caught,
            .bestText = best,
            .scoreCard = card.gameObject(),
        });
    root.AddComponent<Zephra::MainGameInGameUIManager>(Zephra::MainGameInGameUIManager::Settings{manager});
}

void BuildMainGameUIHeader(GameObject& root) {
    Style::MakeScreenCanvas(root, kHeaderSortingOrder, false);
    engine::RectTransform& bar = engine::CreateUIObject(root.scene(), "Bar", &root.transform());
    Style::PlaceTopStretched(bar, 0.0f, Style::kTitleBarHeight + Style::kSpacing, 0.0f);
    engine::Image& barImage = bar.gameObject().AddComponent<engine::Image>();
    barImage.SetColor(kHeaderBar);
    barImage.SetRaycastTarget(false);

    engine::Text& stage = MakeBigText(root, "StageNo", "Stage 1", Style::kHeadingSize, Style::kTitleBarText);
    Style::PlaceTop(*stage.rectTransform(), Style::kSpacing, {480.0f, Style::kButtonHeight});
    const engine::Vec2 buttonSize{Style::kCloseButtonSize * 2.0f, Style::kButtonHeight};
    const float side = 540.0f - Style::kMargin - buttonSize.x * 0.5f;
    engine::Button& system = Style::MakeButton(root, "SystemButton", "Menu", Style::ButtonRole::Secondary);
    ShowLabel(system, Tollvane::Label::Menu);
    Style::PlaceTop(*system.GetComponent<engine::RectTransform>(), Style::kSpacing, buttonSize, -side);
    Style::BindKey(system, Style::kBackKey);
    engine::Button& retry = Style::MakeButton(root, "RetryButton", "Retry", Style::ButtonRole::Secondary);
    ShowLabel(retry, Tollvane::Label::Retry);
    Style::PlaceTop(*retry.GetComponent<engine::RectTransform>(), Style::kSpacing, buttonSize, side);

    root.AddComponent<Zephra::MainGameUIHeader>(Zephra::MainGameUIHeader::Settings{system, retry, stage});
}

void BuildMainGame3DPlayerUI(GameObject& root) {
    // Each label is its own small world-space canvas at world scale, so the pop-up's local
    // positions are world units above the counter. The billboard turns the counter's front (+z)
    // towards the camera; a canvas reads from behind its front, so each label is turned a half
    // turn back to read left to right.
    auto makeLabel = [&root](std::string name, float size) -> engine::Text& {
        engine::RectTransform& rect =
            engine::CreateUIObject(root.scene(), std::move(name), &root.transform());
        rect.SetSizeDelta({300.0f, 140.0f});
        rect.transform().SetLocalScale(engine::Vec3(kCounterScale));
        rect.transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
        rect.gameObject().AddComponent<engine::Canvas>().SetRenderMode(engine::RenderMode::WorldSpace);
        engine::Text& text = rect.gameObject().AddComponent<engine::Text>();
        text.SetFontSize(size);
        text.SetColor(kCounterText);
        text.SetAlignment(engine::TextAnchor::MiddleCenter);
        text.SetRaycastTarget(false);
        return text;
    };
    // A dark plate behind the count keeps it readable over the sky and the clouds.
    engine::RectTransform& plateRect = engine::CreateUIObject(root.scene(), "CountPlate", &root.transform());
    plateRect.SetSizeDelta({130.0f, 96.0f});
    plateRect.transform().SetLocalScale(engine::Vec3(kCounterScale));
    plateRect.transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    plateRect.transform().SetLocalPosition(
        {0.0f, 0.0f, -0.02f});  // just behind the digits (+z faces the camera)
    plateRect.gameObject().AddComponent<engine::Canvas>().SetRenderMode(engine::RenderMode::WorldSpace);
    engine::Image& plate = plateRect.gameObject().AddComponent<engine::Image>();
    plate.SetRoundedRectangle(48.0f);
    plate.SetColor(kCounterOutline);
    plate.SetRaycastTarget(false);

    engine::Text& count = makeLabel("CharactersNum", kCountSize);
    count.SetText("0");
    count.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    // The pop-up and its plate stand on their bottom edges, so from its first place (0.3 above
    // the count) the pop-up sits clear above the count's plate and rises from there.
    engine::RectTransform& popUpPlateRect =
        engine::CreateUIObject(root.scene(), "IncreasePlate", &root.transform());
    popUpPlateRect.SetSizeDelta(kPopUpPlateSize);
    popUpPlateRect.SetPivot({0.5f, -kPopUpLift / kPopUpPlateSize.y});
    popUpPlateRect.transform().SetLocalScale(engine::Vec3(kCounterScale));
    popUpPlateRect.transform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    popUpPlateRect.gameObject().AddComponent<engine::Canvas>().SetRenderMode(engine::RenderMode::WorldSpace);
    engine::Image& popUpPlate = popUpPlateRect.gameObject().AddComponent<engine::Image>();
    popUpPlate.SetRoundedRectangle(40.0f);
    popUpPlate.SetColor(kPopUpPlate);
    popUpPlate.SetRaycastTarget(false);
    engine::Text& popUp = makeLabel("IncreaseAvatarNum", kPopUpSize);
    engine::RectTransform& popUpRect = *popUp.rectTransform();
    popUpRect.SetSizeDelta({300.0f, kPopUpPlateSize.y});
    popUpRect.SetPivot({0.5f, -kPopUpLift / kPopUpPlateSize.y});
    popUp.transform().SetLocalPosition({0.0f, Zephra::MainGame3DPlayerUIManager::kPopUpStartY, 0.0f});
    root.AddComponent<Zephra::MainGame3DPlayerUIManager>(
        Zephra::MainGame3DPlayerUIManager::Settings{popUp, count, popUpPlate});
    root.AddComponent<Zephra::BillBoard>();
}

void RegisterGameUi(engine::Engine& engine) {
    // The labels of the game's screens and of the settings menu, checked at launch.
    engine.Get<engine::Resources>().Require<Tollvane::GameLabelDefine>(
        std::string(Tollvane::GameLabelDefine::kResourcePath), &Tollvane::GameLabelDefine::Validate);
    engine::TemplateRegistry& templates = engine.templates();
    templates.Register(kMainGameUIManager, BuildMainGameUIManager);
    templates.Register(kMainGameTitleUI, BuildMainGameTitleUI);
    templates.Register(kMainGameInGameUI, BuildMainGameInGameUI);
    templates.Register(kMainGameUIHeader, BuildMainGameUIHeader);
    templates.Register(kMainGame3DPlayerUI, BuildMainGame3DPlayerUI);
}

}  // namespace content
