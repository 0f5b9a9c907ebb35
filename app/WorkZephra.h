#pragma once

#include <cstdint>
#include <string_view>

namespace Zephra {

// The game's progress: the zero-based number of the stage to play next. Loaded once per launch by
// the splash (before CommonSettingsSaveData); the stage clear raises it by one, stores it under
// kStageNoKey and saves the store. It only grows and is not bounded by the catalogue, which maps
// it onto its list. Main thread only. Never instantiated.
class WorkZephra {
public:
    static constexpr std::string_view kStageNoKey = "StageNo";

    WorkZephra() = delete;

    static int32_t stageNo() { return s_stageNo; }
    static void stageNo(int32_t value) { s_stageNo = value; }

    // Fills stageNo from "StageNo" (0 when missing or negative) of the active engine's preference
    // store; writes nothing back.
    static void LoadSaveData();

    // Tests: stageNo back to its static initial value 0.
    static void Reset() { s_stageNo = 0; }

private:
    static inline int32_t s_stageNo = 0;
};

}  // namespace Zephra
