#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "content/StageLayout.h"
#include "engine/resources/AssetError.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace Zephra {
class MainGameStageDefine;
}

namespace content {

// Where stage layouts live; the catalogue names them by resource path under this folder.
inline constexpr std::string_view kStageLayoutFolder = "MainGame/Stages/";

// The stage side of start-up, called once by RegisterAll: the part templates and materials
// (StagePartTemplates), the launch check of the catalogue, the tuning and every layout the
// catalogue names, and one stage template per catalogue entry, registered under the layout's path.
// The engine's assets folder must be set before (Resources::SetRoot). A catalogue that cannot be read
// registers no stage template; the launch check then reports why.
void RegisterStageContent(engine::Engine& engine);

// Registers the template named layoutPath: a stage built from that layout (BuildStage), read when
// the template is built. A layout that cannot be read (logged) builds a bare stage root.
void RegisterStageTemplate(engine::Engine& engine, const std::string& layoutPath);

// Builds a stage under root from a layout: the floor boxes as ground (tag "Ground", static solid
// boxes) and as the navigation data, every placed thing from its template, and MainGameStageInfo on
// the root. Inside a template build.
void BuildStage(engine::GameObject& root, const StageLayout& layout);

// The catalogue's launch check: its own rules, every entry a layout under kStageLayoutFolder with
// a registered stage template, and every layout required in turn (checked by ValidateStageLayout
// against the active engine's templates).
std::vector<engine::AssetError> ValidateStageCatalogue(const Zephra::MainGameStageDefine& catalogue);

}  // namespace content
