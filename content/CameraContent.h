#pragma once

#include <string>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace content {

// The camera director's template (root: MainGameCameraManager). Objects: "Main Camera" (tag
// "MainCamera", Camera and CameraBrain), "UI Camera" (draws over it, UI layer only) and
// "CharacterCameras" (MainGameCharacterCameraManager) with "TitleCamera", "SyntheticCamera",
// "GoalCamera" and the inactive references "MinCamera" and "MaxCamera".
inline const std::string kMainGameCameraManager = "MainGameCameraManager";

// The layer the UI camera draws.
inline constexpr int kUiLayer = 5;
// People hanging at which the follow camera is widest, and its two references: close behind and
// above the craft with nobody hanging; far back and higher, looking further down, with ten.
inline constexpr int kMaxRescueNum = 10;

// Registers the template above. Called once from RegisterAll.
void RegisterCameraContent(engine::Engine& engine);

void BuildMainGameCameraManager(engine::GameObject& root);

}  // namespace content
