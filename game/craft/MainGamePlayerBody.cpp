/*
 * Spins the rotors with endless tweens and tilts the body from a short history of steering inputs.
 * Start keeps the tween handles, and StopRoll kills and drops them; nothing else here starts them
 * again.
 */
#include "game/craft/MainGamePlayerBody.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

namespace Zephra {

void MainGamePlayerBody::Start() {
    auto& tweens = engine().Get<engine::TweenManager>();
    for (const RotationInfo& info : m_rollObjects) {
        if (!info.rollObject) continue;
        // The linear ease keeps the turning speed even across each restart.
        m_rollTweens.push_back(
            tweens.LocalRotate(*info.rollObject, info.roll, info.speed, engine::RotateMode::Beyond360)
                .SetEase(engine::Ease::Linear)
                .SetLoops(-1));
    }
}

void MainGamePlayerBody::SetRotate(float zRotate) {
    // Copied from the back because the ranges overlap; a forward copy could spread the newest
    // entry over the whole history.
    std::copy_backward(m_rotates.begin(), m_rotates.end() - 1, m_rotates.end());
    m_rotates[0] = zRotate;
    float weighted = 0.0f;
    // The weights fall from 1.0 to 0.6 and sum to 4, so a steady 10 banks 40 / 5 = 8 degrees, and
    // a steady 12.5 reaches the limit.
    for (size_t k = 0; k < kHistory; ++k) weighted += (1.0f - 0.1f * static_cast<float>(k)) * m_rotates[k];
    // Divided by the number of entries, not by the sum of the weights: a steady input banks 0.8 × it.
    const float bank = std::clamp(weighted / static_cast<float>(kHistory), -kBankLimit, kBankLimit);
    transform().SetLocalEulerAngles(engine::Vec3(kPitch, 0.0f, -bank));
}

void MainGamePlayerBody::StopRoll() {
    for (const engine::TweenHandle& tween : m_rollTweens) tween.Kill(false);
    m_rollTweens.clear();
}

size_t MainGamePlayerBody::spinningCount() const {
    return static_cast<size_t>(
        std::count_if(m_rollTweens.begin(), m_rollTweens.end(), [](const auto& t) { return t.IsActive(); }));
}

void MainGamePlayerBody::OnDestroy() {
    StopRoll();
}

}  // namespace Zephra
