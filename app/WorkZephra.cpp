#include "app/WorkZephra.h"

#include "engine/prefs/PreferenceStore.h"

namespace Zephra {

void WorkZephra::LoadSaveData() {
    s_stageNo = engine::PreferenceStore::Active().GetInt(kStageNoKey, 0);
}

}  // namespace Zephra
