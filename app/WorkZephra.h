#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Zephra {

// The game's progress: the zero-based number of the stage to play next. Loaded once per launch by
// the splash (before CommonSettingsSaveData); the stage clear raises it by one, stores it under
// kStageNoKey and saves the store. It only grows and is not bounded by the catalogue, which maps
// it onto its list. Beside it, each stage's best count of people stored, under
// kBestRescuedKeyPrefix and the stage's shown number, written in the clear's flush of the stage
// number. Main thread only. Never instantiated.
class WorkZephra {
public:
    static constexpr std::string_view kStageNoKey = "StageNo";
    static constexpr std::string_view kBestRescuedKeyPrefix = "BestRescued";

    WorkZephra() = delete;

    static int32_t stageNo() { return s_stageNo; }
    static void stageNo(int32_t value) { s_stageNo = value; }

    // Fills stageNo from "StageNo" (0 when missing or negative) of the active engine's preference
    // store; writes nothing back.
    static void LoadSaveData();

    // The number the header shows for a stage number: one more, widened so the largest stays
    // positive.
    static int64_t ShownNumber(int32_t stageNo) { return static_cast<int64_t>(stageNo) + 1; }
    // "BestRescued" followed by the shown number in decimal: "BestRescued1" for the first stage.
    static std::string BestRescuedKey(int64_t shownNumber);
    // The stage's best from the active store: 0 when missing, and 0 for a negative stored value.
    static int32_t LoadBestRescued(int64_t shownNumber);
    // Sets the stage's best to the larger of the stored best and count (always writing the key);
    // the caller flushes. Returns the best now pending.
    static int32_t StoreBestRescued(int64_t shownNumber, int32_t count);

    // Tests: stageNo back to its static initial value 0.
    static void Reset() { s_stageNo = 0; }

private:
    static inline int32_t s_stageNo = 0;
};

}  // namespace Zephra
