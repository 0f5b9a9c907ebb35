#pragma once

#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

// The first-run wizard's template (root: UserInitialSettingsManager on an overlay canvas drawn
// above the game). Object names the pages and buttons carry, for tests and the autoplay bot:
//   pages (children of the root, all inactive until Play): "SelectLanguagePage",
//   "SelectCountryPage", "SelectUsStatePage", "SelectBirthDayPage", "AgreeTermsPage",
//   "PrivacyPage_CCPA", "PrivacyPage_GDPR", "PrivacyPage_Japan", "PrivacyPage_Other";
//   forward buttons "NextButton" (language, country, state, birthday), "AgreeButton" (terms),
//   "ConfirmButton" (privacy pages, and the birthday page's drop-down form); "BackButton" on every
//   page after the country page; the country choices "UnitedStatesButton" and
//   "OtherCountriesButton"; links "TermsOfUseButton", "LicensesButton", "AndroidLink",
//   "PrivacyPolicyButton", "AddendumButton", "DoNotSellButton", "DateFormButton";
//   pickers "StatePicker", "MonthPicker", "DayPicker", "YearPicker"; the drop-down form
//   "DateForm" with "MonthDropdown", "DayDropdown", "YearDropdown"; "ProgressCircle" with
//   "Dot0".."Dot4"; "WebViewPage" (from the "CommonSettingsWebViewPage" template).
inline const std::string kUserInitialSettings = "UserInitialSettings";
// A drum-roll row (a 50-tall text) and the blank row at each end of a drum roll.
inline const std::string kDrumRollRow = "UserInitialSettingsDrumRollRow";
inline const std::string kDrumRollBlankRow = "UserInitialSettingsDrumRollBlankRow";

// Draw order of the wizard's canvas: above the game's screens and header.
inline constexpr int kWizardSortingOrder = 100;
// Drum rolls keep their 50-unit rows and are drawn this much larger, for a finger.
inline constexpr float kDrumRollScale = 1.6f;

// Registers the wizard's templates and its three data assets as required assets with their
// launch-time checks. Called once from RegisterAll.
void RegisterWizard(engine::Engine& engine);

// The builders, for the registry and for tests that build the wizard on their own object.
void BuildUserInitialSettings(engine::GameObject& root);
void BuildDrumRollRow(engine::GameObject& root);
void BuildDrumRollBlankRow(engine::GameObject& root);

}  // namespace content
