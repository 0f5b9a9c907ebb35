/*
 * Builds the launch screen from code: a canvas, a full-size backdrop, then the logo, and last the
 * sequence object that drives them. The logo helper returns its canvas group, the one handle the
 * sequence receives. Drawing comes from images and a text that take no raycasts.
 */
#include "content/LaunchScene.h"

#include "app/ApplicationSequence.h"
#include "content/UiStyle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content {
namespace {

constexpr engine::Color kBackdrop{1.0f, 1.0f, 1.0f, 1.0f};
// The badge in the title-bar blue and white lettering of every other screen.
constexpr engine::Color kBadge = UiStyle::kTitleBar;
constexpr engine::Color kLettering = UiStyle::kTitleBarText;
constexpr engine::Vec2 kBadgeSize{640.0f, 640.0f};
constexpr float kBadgeCornerRadius = 96.0f;
constexpr float kLetteringSize = 120.0f;
// The maker, named as the legal texts name it.
constexpr char kMakerName[] = "Zephra Games";

// Returns the group rather than the logo object, since the caller passes on only that. The
// reference points at a component owned by the scene's logo object, so it is valid only while that
// object exists.
engine::CanvasGroup& BuildLogo(engine::Scene& scene, engine::Transform& canvas) {
    engine::RectTransform& logo = engine::CreateUIObject(scene, "BrevilLogo", &canvas);
    logo.SetSizeDelta(kBadgeSize);
    logo.gameObject().SetActive(false);  // the splash shows it
    // The group sits on the badge's own object, and the lettering is a child of it, so a fade of
    // the group covers both together.
    auto& group = logo.gameObject().AddComponent<engine::CanvasGroup>();
    auto& badge = logo.gameObject().AddComponent<engine::Image>();
    badge.SetRoundedRectangle(kBadgeCornerRadius);
    badge.SetColor(kBadge);
    badge.SetRaycastTarget(false);

    engine::RectTransform& name = engine::CreateUIObject(scene, "Name", &logo.transform());
    // An inset of 40 on each side leaves 640 - 2 * 40 = 560 units for the lettering in both
    // directions.
    name.Stretch(40.0f, 40.0f, 40.0f, 40.0f);
    auto& lettering = name.gameObject().AddComponent<engine::Text>();
    lettering.SetText(kMakerName);
    lettering.SetFontSize(kLetteringSize);
    lettering.SetAlignment(engine::TextAnchor::MiddleCenter);
    lettering.SetWrap(true);  // two lines on the square badge
    lettering.SetColor(kLettering);
    lettering.SetRaycastTarget(false);
    return group;
}

}  // namespace

void BuildLaunchScene(engine::Scene& scene) {
    engine::RectTransform& canvas = engine::CreateUIObject(scene, "LaunchCanvas");
    canvas.gameObject().AddComponent<engine::Canvas>();

    engine::RectTransform& backdrop = engine::CreateUIObject(scene, "Backdrop", &canvas.transform());
    backdrop.Stretch();
    auto& white = backdrop.gameObject().AddComponent<engine::Image>();
    white.SetColor(kBackdrop);
    white.SetRaycastTarget(false);

    engine::CanvasGroup& logo = BuildLogo(scene, canvas.transform());
    // Comes last because the settings take the address of the logo's group, which must already
    // exist.
    scene.CreateGameObject("ApplicationSequence")
        .AddComponent<Tollvane::ApplicationSequence>(Tollvane::ApplicationSequence::Settings{&logo});
}

}  // namespace content
