#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/stage/MainGameDefine.h"

namespace Zephra {

class MainGamePlayerBody;

// Sits on the craft and holds its three body levels, one shown at a time (the template shows the
// one at playerType and hides the others). It forwards the bank and rotor commands to the body
// shown now, shows the next level at every gate (up to LV3), and plays the store animation on its
// own animator each time a rescued person arrives inside.
class MainGamePlayerBodyManager : public engine::Component {
public:
    using PlayerType = MainGameDefine::PlayerType;
    static constexpr std::string_view kStoreAnimation = "pqx_mt_heli_add";
    static constexpr size_t kLevels = static_cast<size_t>(PlayerType::Max);

    struct Settings {
        std::array<engine::Ref<MainGamePlayerBody>, kLevels> playerBodys;  // LV1, LV2, LV3; may be empty
        PlayerType playerType = PlayerType::LV1;
    };

    explicit MainGamePlayerBodyManager(Settings settings)
        : m_playerBodys(std::move(settings.playerBodys)), m_playerType(settings.playerType) {}

    // Called by the craft every physics step in play: banks the shown body.
    void SetRotate(float rotate);
    // Called by the craft when it is shot down: stops the shown body's rotors.
    void StopRoll();
    // Called by the craft after a gate's people are stored: shows the next level.
    void PassingGimmickGate();
    // A new callback that plays the store animation, for the rescue rig to run at every arrival.
    // It does nothing once this manager is destroyed.
    std::function<void()> callbackStorePeopleMethod();

    PlayerType playerType() const { return m_playerType; }
    MainGamePlayerBody* shownBody() const;

protected:
    void Awake() override;

private:
    void callbackStorePeople();

    std::array<engine::Ref<MainGamePlayerBody>, kLevels> m_playerBodys;
    PlayerType m_playerType;
    engine::Ref<engine::Animator> m_cacheStoreAnimation;
};

}  // namespace Zephra
