#pragma once

#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

// Template names of the settings menu and of the legal pages the menu and the wizard share.
// A page with a title bar over the in-app web view (root: CommonSettingsWebViewPage, inactive).
inline const std::string kCommonSettingsWebViewPage = "CommonSettingsWebViewPage";
// Embedded legal pages (root: CommonEmbeddedPage), each showing its text from assets/Legal/.
inline const std::string kTermsOfUsePage = "TermsOfUsePage";
inline const std::string kCaliforniaAddendumPage = "CaliforniaAddendumPage";
inline const std::string kLicensesPage = "LicensesPage";
// The settings menu (root: RegulationUIManager and its own overlay canvas).
inline const std::string kRegulationUIManager = "RegulationUIManager";

// Draw order of the menu's canvas: above the game's screens and header.
inline constexpr int kMenuSortingOrder = 100;

// Registers the five templates above. Called once from RegisterAll.
void RegisterMenu(engine::Engine& engine);

// The builders, for the registry and for tests that build a page on their own object.
void BuildCommonSettingsWebViewPage(engine::GameObject& root);
void BuildTermsOfUsePage(engine::GameObject& root);
void BuildCaliforniaAddendumPage(engine::GameObject& root);
void BuildLicensesPage(engine::GameObject& root);
void BuildRegulationUIManager(engine::GameObject& root);

}  // namespace content
