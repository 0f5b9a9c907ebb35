#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/Asset.h"
#include "engine/resources/AssetError.h"
#include "engine/resources/JsonReader.h"

namespace Zephra {

// The stage catalogue, read from "MainGame/MainGameStageDefine" and cached for the process: the
// stages in play order. The saved stage number picks an entry, wrapping around past the end.
class MainGameStageDefine {
public:
    static constexpr std::string_view kResourcePath = "MainGame/MainGameStageDefine";

    // One entry. `stage` names the stage's template in the engine's TemplateRegistry; its root
    // carries MainGameStageInfo. Content registers one template per stage layout under the
    // layout's resource path ("MainGame/Stages/Stage001"), so the catalogue names layouts and the
    // object manager instantiates scene.Instantiate(info->stage, parent).
    struct StageInfo {
        std::string debugName;  // a designer's label; nothing reads it
        std::string stage;

        static StageInfo FromJson(const engine::JsonReader& reader);
    };

    static MainGameStageDefine FromJson(const engine::JsonReader& reader);
    // The catalogue's own rules: at least one stage, and every stage named. Content adds the
    // checks of the layouts it names.
    static std::vector<engine::AssetError> Validate(const MainGameStageDefine& define);
    // The catalogue holds 1 to this many stages.
    static constexpr size_t kMaxStages = 100;

    // The catalogue: loaded on first use from the active engine's Resources, and again whenever
    // the cached copy was destroyed. When the asset cannot be loaded (Resources logs why) or no
    // engine runs, an empty catalogue stands in, from which GetStageInfo places nothing.
    static const MainGameStageDefine& instance();
    // Tests: forgets the cached asset.
    static void Reset() {
        s_instance.reset();
        s_extraStages.clear();
        s_extraNext = 0;
    }

    const std::vector<StageInfo>& stageInfos() const { return m_stageInfos; }

    // The entry for WorkZephra::stageNo(): index = stageNo % count with the sign of stageNo
    // (truncating), so numbers past the end wrap to the start. Null when that index falls outside
    // the list (an empty catalogue, a negative stage number): then no stage is placed.
    // While extra stages are queued (PlayExtraStages), the next of them instead.
    const StageInfo* GetStageInfo() const;

    // Stages played in turn before the catalogue's (generated ones), without touching the stage
    // number: a clear moves on to the next extra stage, and after the last the catalogue's stage
    // for the stored number follows. Replaces any queue still pending. Main thread only.
    static void PlayExtraStages(std::vector<StageInfo> stages);
    // An extra stage is the one played now.
    static bool PlayingExtraStage() { return s_extraNext < s_extraStages.size(); }
    // The zero-based place of the extra stage played now in its queue.
    static size_t extraStageIndex() { return s_extraNext; }
    // Called by the clear of an extra stage: the next one (or the catalogue) comes next.
    static void FinishExtraStage() {
        if (PlayingExtraStage()) ++s_extraNext;
    }
    // Back to the first extra stage of the queue.
    static void RestartExtraStages() { s_extraNext = 0; }

private:
    std::vector<StageInfo> m_stageInfos;

    static inline std::vector<StageInfo> s_extraStages;
    static inline size_t s_extraNext = 0;

    static inline engine::Asset<MainGameStageDefine> s_instance;
};

}  // namespace Zephra
