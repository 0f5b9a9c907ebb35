#include "app/WorkZephra.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"

namespace Zephra {

void WorkZephra::LoadSaveData() {
    const int32_t stored = engine::PreferenceStore::Active().GetInt(kStageNoKey, 0);
    // No stage has a negative number: such a value would place nothing and stay so at every
    // retry. The store keeps it until the next clear saves the number in play.
    if (stored < 0)
        engine::Log::Warn("saved settings: stage number {} is negative; stage 1 is played", stored);
    s_stageNo = std::max(stored, 0);
}

std::string WorkZephra::BestRescuedKey(int64_t shownNumber) {
    return std::string(kBestRescuedKeyPrefix) + std::to_string(shownNumber);
}

int32_t WorkZephra::LoadBestRescued(int64_t shownNumber) {
    return std::max(0, engine::PreferenceStore::Active().GetInt(BestRescuedKey(shownNumber), 0));
}

int32_t WorkZephra::StoreBestRescued(int64_t shownNumber, int32_t count) {
    const int32_t best = std::max(LoadBestRescued(shownNumber), count);
    engine::PreferenceStore::Active().SetInt(BestRescuedKey(shownNumber), best);
    return best;
}

}  // namespace Zephra
