/*
 * Turns consecutive seeds into stage templates: each seed yields a layout, which is checked
 * against the registered templates and then captured by a builder registered under the seed's
 * name. The list of stages is handed over once, after the loop, and only if no layout reported an
 * error.
 */
#include "content/GeneratedStages.h"

#include <fmt/format.h>

#include "content/StageContent.h"
#include "content/StageGenerator.h"
#include "engine/core/Engine.h"
#include "game/stage/MainGameStageDefine.h"

namespace content {

std::vector<engine::AssetError> QueueGeneratedStages(engine::Engine& engine, uint64_t firstSeed, int count) {
    std::vector<engine::AssetError> errors;
    std::vector<Zephra::MainGameStageDefine::StageInfo> stages;
    for (int i = 0; i < count; ++i) {
        const uint64_t seed = firstSeed + static_cast<uint64_t>(i);
        const std::string name = fmt::format("{}{}", kGeneratedStagePrefix, seed);
        StageLayout layout = StageGenerator(seed).Generate();
        for (engine::AssetError error : ValidateStageLayout(layout, engine.templates())) {
            error.file = name;
            errors.push_back(std::move(error));
        }
        // The check must come before this, because the move empties layout into the builder, which
        // outlives the loop.
        engine.templates().Register(
            name, [layout = std::move(layout)](engine::GameObject& root) { BuildStage(root, layout); });
        stages.push_back({fmt::format("generated from seed {}", seed), name});
    }
    if (errors.empty()) Zephra::MainGameStageDefine::PlayExtraStages(std::move(stages));
    return errors;
}

}  // namespace content
