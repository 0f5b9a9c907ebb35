#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/resources/AssetError.h"

namespace engine {
class Engine;
}

namespace content {

// Template names of generated stages: "Generated/<seed>".
inline constexpr char kGeneratedStagePrefix[] = "Generated/";

// Queues count generated stages (seeds firstSeed, firstSeed + 1, ...) to play before the
// catalogue's, without touching the stored stage number (MainGameStageDefine::PlayExtraStages):
// each is checked like a layout file at launch and registered as a stage template. Returns the
// check's errors (then nothing is queued); the field names the seed ("Generated/7: people[3]...").
// After content::RegisterAll.
std::vector<engine::AssetError> QueueGeneratedStages(engine::Engine& engine, uint64_t firstSeed, int count);

}  // namespace content
