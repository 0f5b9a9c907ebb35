/*
 * Declares the framework's configuration asset as required, handing Resources its path together
 * with the Validate function that checks it.
 */
#include "content/FrameworkContent.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "framework/TollvaneDefine.h"

namespace content {

void RegisterFramework(engine::Engine& engine) {
    engine.Get<engine::Resources>().Require<Tollvane::TollvaneDefine>(
        std::string(Tollvane::TollvaneDefine::kResourcePath), &Tollvane::TollvaneDefine::Validate);
}

}  // namespace content
