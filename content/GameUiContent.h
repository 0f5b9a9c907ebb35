#pragma once

#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

// The game's screen UI and the counter above the craft. Object names, for tests and the autoplay bot:
//   "MainGameUIManager": root MainGameUIManager; on creation it builds the three screens below as
//     children (and later the wizard "UserInitialSettings" and the menu "RegulationUIManager").
//   "MainGameTitleUI": root MainGameTitleUIManager (inactive until the title shows) with "Title"
//     (the game's title through "[[Title]]") and "TitleButton" ("Tap to start", key Space).
//   "MainGameInGameUI": root MainGameInGameUIManager with "Result" (MainGameUIResultManager and the
//     dimming image) holding "ClearLogo", "FailedLogo", "NextButton" ("Next", key Enter) and
//     "AdButton" ("Watch an ad (optional)", clear result only).
//   "MainGameUIHeader": root MainGameUIHeader with "StageNo" ("Stage N"), "SystemButton" (key
//     Escape) and "RetryButton".
//   "MainGame3DPlayerUI": root MainGame3DPlayerUIManager and BillBoard with the world-space labels
//     "CharactersNum" (running count) and "IncreaseAvatarNum" (pop-up).
inline const std::string kMainGameUIManager = "MainGameUIManager";
inline const std::string kMainGameTitleUI = "MainGameTitleUI";
inline const std::string kMainGameInGameUI = "MainGameInGameUI";
inline const std::string kMainGameUIHeader = "MainGameUIHeader";
inline const std::string kMainGame3DPlayerUI = "MainGame3DPlayerUI";

// Draw order of the game's screens: the header over the in-game screen over the title; the
// wizard and the menu (100) over all of them.
inline constexpr int kTitleSortingOrder = 10;
inline constexpr int kInGameSortingOrder = 20;
inline constexpr int kHeaderSortingOrder = 30;

// Registers the five templates above. Called once from RegisterAll.
void RegisterGameUi(engine::Engine& engine);

void BuildMainGameUIManager(engine::GameObject& root);
void BuildMainGameTitleUI(engine::GameObject& root);
void BuildMainGameInGameUI(engine::GameObject& root);
void BuildMainGameUIHeader(engine::GameObject& root);
void BuildMainGame3DPlayerUI(engine::GameObject& root);

}  // namespace content
