#include "content/FrameworkContent.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "framework/TollvaneDefine.h"
#include "framework/initial_settings/GameLabelDefine.h"

namespace content {

void RegisterFramework(engine::Engine& engine) {
    engine.Get<engine::Resources>().Require<Tollvane::TollvaneDefine>(
        std::string(Tollvane::TollvaneDefine::kResourcePath), &Tollvane::TollvaneDefine::Validate);
    engine.Get<engine::Resources>().Require<Tollvane::GameLabelDefine>(
        std::string(Tollvane::GameLabelDefine::kResourcePath), &Tollvane::GameLabelDefine::Validate);
}

}  // namespace content
