/*
 * Plays the splash as one tween sequence. Start loads the saved values, readies the logo and keeps
 * the handle BuildFade returns; the sequence's completion then requests the game scene. The handle
 * is what lets OnDestroy stop the chain midway.
 */
#include "app/ApplicationSequence.h"

#include <string>

#include "app/CommonSettingsSaveData.h"
#include "app/WorkZephra.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/initial_settings/ShownLanguage.h"

namespace Tollvane {

void ApplicationSequence::LoadSavedSettings() {
    Zephra::WorkZephra::LoadSaveData();
    CommonSettingsSaveData::LoadSaveData();
    // The shaper and every text learn the language the saved settings (or the run) name.
    if (engine::Engine* active = engine::Engine::Active()) ShownLanguage::Apply(*active);
}

void ApplicationSequence::Start() {
    LoadSavedSettings();
    if (engine::CanvasGroup* logo = m_brevilLogo.get()) {
        // Alpha drops to zero before activation, so the logo never becomes active at its authored
        // opacity.
        logo->SetAlpha(0.0f);
        logo->gameObject().SetActive(true);
    }
    m_sequence = BuildFade();
}

engine::SequenceHandle ApplicationSequence::BuildFade() {
    engine::TweenManager& tweens = engine().Get<engine::TweenManager>();
    engine::SequenceHandle sequence = tweens.Sequence().AppendInterval(kHiddenSeconds);
    // A launch scene without its logo keeps the same timing and still reaches the game.
    auto appendFade = [&](float alpha) {
        engine::CanvasGroup* logo = m_brevilLogo.get();
        if (!logo) {
            sequence.AppendInterval(kFadeSeconds);
            return;
        }
        // Both lambdas outlive this call, so each holds its own Ref and checks it: a destroyed
        // logo reads as 0 and ignores writes.
        engine::Ref<engine::CanvasGroup> target(logo);
        sequence.Append(tweens
                            .To<float>([target] { return target ? target->alpha() : 0.0f; },
                                       [target](const float& value) {
                                           if (target) target->SetAlpha(value);
                                       },
                                       alpha, kFadeSeconds)
                            .SetLink(*logo));
    };
    appendFade(1.0f);
    sequence.AppendInterval(kShownSeconds);
    appendFade(0.0f);
    // The callback captures the engine rather than this, so it needs nothing from the component
    // when it runs.
    engine::Engine* owner = &engine();
    return sequence.SetLink(*this).OnComplete(
        [owner] { owner->scenes().LoadScene(std::string(kGameScene)); });
}

void ApplicationSequence::OnDestroy() {
    m_sequence.Kill();
}

}  // namespace Tollvane
