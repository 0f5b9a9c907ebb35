#pragma once

#include "engine/core/Component.h"

namespace Tollvane {

// A short message on a page ("Copied"), the text of its own object: hidden until Show, then shown
// for kShownSeconds of real time (the settings menu holds the game's time still); a Show while it
// is up starts the time again. Main thread only.
class CommonNoticeText : public engine::Component {
public:
    static constexpr float kShownSeconds = 2.0f;

    void Show();
    bool shown() const { return m_secondsLeft > 0.0f; }

protected:
    void Awake() override;
    void Update() override;

private:
    void SetVisible(bool visible);

    float m_secondsLeft = 0.0f;
};

}  // namespace Tollvane
