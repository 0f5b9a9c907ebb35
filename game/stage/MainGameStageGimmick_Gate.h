#pragma once

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/stage/MainGameStageGimmick.h"

namespace Zephra {

// A store gate (tag "GimmickGate"): the craft flies through it and calls PassingGimmickGate, which
// hides the visible gate and switches off the trigger on the gate's own object, so a gate works
// once. Shadows switch on as the craft nears (MainGameStageGimmick).
class MainGameStageGimmick_Gate : public MainGameStageGimmick {
public:
    static constexpr std::string_view kTag = "GimmickGate";
    struct Settings {
        engine::Ref<engine::GameObject> gateObject;  // the visible gate, a child of the template
    };

    explicit MainGameStageGimmick_Gate(Settings settings) : m_gateObject(std::move(settings.gateObject)) {}

    // Called by the craft when it touches the gate while flying.
    void PassingGimmickGate();

private:
    engine::Ref<engine::GameObject> m_gateObject;
};

}  // namespace Zephra
