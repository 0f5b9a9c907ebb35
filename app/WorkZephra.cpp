#include "app/WorkZephra.h"

#include <algorithm>

#include "engine/prefs/PreferenceStore.h"

namespace Zephra {

void WorkZephra::LoadSaveData() {
    s_stageNo = engine::PreferenceStore::Active().GetInt(kStageNoKey, 0);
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
