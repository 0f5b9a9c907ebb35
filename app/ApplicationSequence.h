#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/SequenceHandle.h"

namespace engine {
class CanvasGroup;
}

namespace Tollvane {

// The launch scene's splash. Before its first frame it loads the saved progress and settings into
// memory (the stage number first), then fades the maker's logo in and out and opens the game scene:
// hidden 0.5 s, in over 0.33 s, shown 1 s, out over 0.33 s, then the load of "MainGame" is
// requested, 2.16 s after the splash's first frame. It writes nothing to the preference store.
// The fades run on scaled time with the tween library's default ease, and stop with the splash.
class ApplicationSequence : public engine::Component {
public:
    static constexpr std::string_view kGameScene = "MainGame";
    static constexpr float kHiddenSeconds = 0.5f;
    static constexpr float kFadeSeconds = 0.33f;
    static constexpr float kShownSeconds = 1.0f;

    struct Settings {
        engine::Ref<engine::CanvasGroup> brevilLogo;  // the maker's logo; its alpha is faded
    };

    explicit ApplicationSequence(Settings settings) : m_brevilLogo(std::move(settings.brevilLogo)) {}

    // The saved progress and settings into memory, the stage number first: the splash's loads. A
    // launch that starts in another scene runs them before that scene, or its first save would
    // write defaults over the player's progress.
    static void LoadSavedSettings();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::SequenceHandle BuildFade();

    engine::Ref<engine::CanvasGroup> m_brevilLogo;
    engine::SequenceHandle m_sequence;
};

}  // namespace Tollvane
