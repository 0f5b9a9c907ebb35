#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenHandle.h"

namespace Zephra {

// One body level of the craft. The first time it is shown it starts spinning its rotors, each one
// turning to its `roll` angles literally (beyond 360) in `speed` seconds and restarting, until
// StopRoll or its destruction. It banks from the craft's steering: the bank is a weighted average
// of the last kHistory inputs, limited to ±kBankLimit degrees, with a constant kPitch.
class MainGamePlayerBody : public engine::Component {
public:
    static constexpr size_t kHistory = 5;
    static constexpr float kBankLimit = 10.0f;
    static constexpr float kPitch = 10.0f;

    // One spinning part: the local Euler angles one turn ends at, and how long a turn takes.
    struct RotationInfo {
        engine::Ref<engine::Transform> rollObject;  // may be empty: spins nothing
        engine::Vec3 roll{0.0f};
        float speed = 1.0f;  // seconds per turn
    };

    struct Settings {
        std::vector<RotationInfo> rollObjects;
    };

    explicit MainGamePlayerBody(Settings settings) : m_rollObjects(std::move(settings.rollObjects)) {}

    // Called by the body manager every physics step in play with the step's steering value × 15.
    void SetRotate(float zRotate);
    // Called by the body manager when the craft is shot down: the rotors stop where they are.
    void StopRoll();

    // The bank inputs of the last steps, newest first.
    const std::array<float, kHistory>& rotates() const { return m_rotates; }
    // Spin tweens still running.
    size_t spinningCount() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<RotationInfo> m_rollObjects;
    std::vector<engine::TweenHandle> m_rollTweens;
    std::array<float, kHistory> m_rotates{};
};

}  // namespace Zephra
