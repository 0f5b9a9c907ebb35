#pragma once

#include <string>

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

// The game scene "MainGame" (kMainGameScene), objects in build order:
//   "MainGameUpdateManager"  the play state machine, placed in the scene (the root does not make it);
//   "SteeringCanvas"         a screen canvas under every game screen (sorting order
//                            kSteeringSortingOrder) holding the full-screen steering area
//                            kCharacterControllerTemplate;
//   "FocusPauseCanvas"       an overlay over everything with MainGameFocusPause and its inactive
//                            "PausedView" (a dim fill under two pause bars);
//   "MainGameSequence"       the root: on creation it instantiates "MainGameCameraManager", the
//                            object manager, "MainGameUIManager" and kMainGameLightManager under
//                            itself.
// The light manager's root carries CreatePrefab, which creates kMainGameLightRig: a warm sun from
// above and behind the craft, with shadows, and a cool sky fill.
inline const std::string kMainGameLightManager = "MainGameLightManager";
inline const std::string kMainGameLightRig = "MainGameLightRig";

// Below the title (kTitleSortingOrder) and everything else: only a press nothing else takes steers.
inline constexpr int kSteeringSortingOrder = 0;
// The paused view while the window has not the focus: over every other canvas, the ad's too.
inline constexpr int kFocusPauseSortingOrder = 2000;
inline constexpr float kPauseBarWidth = 70.0f;  // reference units
inline constexpr float kPauseBarHeight = 240.0f;
inline constexpr float kPauseBarGap = 65.0f;  // from the centre to each bar's centre

// Registers the two light templates and the game scene. Called once from RegisterAll, after the
// camera, UI and craft content whose templates the scene names.
void RegisterMainGameScene(engine::Engine& engine);

void BuildMainGameScene(engine::Scene& scene);

}  // namespace content
