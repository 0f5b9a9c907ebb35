/*
 * Parses and checks the stage catalogue and picks the stage to place. GetStageInfo answers from
 * the static queue of extra stages while one is pending, and from the catalogue entry for the
 * stored stage number after that. The queue and its position belong to the process, not to one
 * catalogue, so they outlive a reload of the asset.
 */
#include "game/stage/MainGameStageDefine.h"

#include <fmt/format.h>

#include "app/WorkZephra.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace Zephra {

MainGameStageDefine::StageInfo MainGameStageDefine::StageInfo::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"debugName", "stage"});
    StageInfo info;
    info.debugName = reader.GetOr<std::string>("debugName", "");
    info.stage = reader.Get<std::string>("stage");
    return info;
}

MainGameStageDefine MainGameStageDefine::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"m_stageInfos"});
    MainGameStageDefine define;
    define.m_stageInfos = reader.Get<std::vector<StageInfo>>("m_stageInfos");
    return define;
}

// Gathers the errors instead of stopping at the first, so one run reports every broken rule. The
// index is zero-based: a second entry without a name gives "m_stageInfos[1].stage".
std::vector<engine::AssetError> MainGameStageDefine::Validate(const MainGameStageDefine& define) {
    std::vector<engine::AssetError> errors;
    if (define.m_stageInfos.empty()) errors.push_back({{}, "m_stageInfos", "must name at least one stage"});
    if (define.m_stageInfos.size() > kMaxStages) {
        errors.push_back(
            {{},
             "m_stageInfos",
             fmt::format("expected at most {} stages, found {}", kMaxStages, define.m_stageInfos.size())});
    }
    for (size_t i = 0; i < define.m_stageInfos.size(); ++i) {
        if (define.m_stageInfos[i].stage.empty()) {
            errors.push_back({{}, fmt::format("m_stageInfos[{}].stage", i), "must not be empty"});
        }
    }
    return errors;
}

const MainGameStageDefine& MainGameStageDefine::instance() {
    engine::Engine* active = engine::Engine::Active();
    // A load that gave nothing leaves s_instance empty, so the next call tries again.
    if (!s_instance && active)
        s_instance = active->Get<engine::Resources>().Load<MainGameStageDefine>(kResourcePath);
    static const MainGameStageDefine s_empty;
    return s_instance ? *s_instance : s_empty;
}

void MainGameStageDefine::PlayExtraStages(std::vector<StageInfo> stages) {
    s_extraStages = std::move(stages);
    s_extraNext = 0;
}

const MainGameStageDefine::StageInfo* MainGameStageDefine::GetStageInfo() const {
    // The pointer leads into the queue's own storage and dies when PlayExtraStages or Reset
    // replaces or clears it.
    if (PlayingExtraStage()) return &s_extraStages[s_extraNext];
    // Signed, because an unsigned count would turn a negative stage number into a huge positive
    // one before the remainder is taken.
    const auto count = static_cast<int64_t>(m_stageInfos.size());
    const int64_t stageNo = WorkZephra::stageNo();
    // Has to come before the remainder below, which would divide by zero.
    if (count == 0) {
        engine::Log::Error("stage catalogue: no stages; nothing is placed");
        return nullptr;
    }
    // With 3 stages, number 7 gives entry 1, and number -1 gives -1, which is refused below.
    const int64_t index = stageNo % count;
    if (index < 0) {
        engine::Log::Error("stage catalogue: stage number {} has no entry; nothing is placed", stageNo);
        return nullptr;
    }
    return &m_stageInfos[static_cast<size_t>(index)];
}

}  // namespace Zephra
