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
    static void Reset() { s_instance.reset(); }

    const std::vector<StageInfo>& stageInfos() const { return m_stageInfos; }

    // The entry for WorkZephra::stageNo(): index = stageNo % count with the sign of stageNo
    // (truncating), so numbers past the end wrap to the start. Null when that index falls outside
    // the list (an empty catalogue, a negative stage number): then no stage is placed.
    const StageInfo* GetStageInfo() const;

private:
    std::vector<StageInfo> m_stageInfos;

    static inline engine::Asset<MainGameStageDefine> s_instance;
};

}  // namespace Zephra
