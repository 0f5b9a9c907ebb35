#pragma once

#include "engine/core/Component.h"
#include "framework/initial_settings/GameLabelDefine.h"

namespace Tollvane {

// Fills the text on its object with one of the game's labels in the shown language, and again
// whenever the shown language changes (also while the object is inactive). Main thread only.
class GameLabelText : public engine::Component {
public:
    struct Settings {
        Label label = Label::Sound;
    };

    explicit GameLabelText(Settings settings);

    Label label() const { return m_label; }
    // Writes the label's cell for the shown language into the text on the same object.
    void Set();

private:
    Label m_label;
};

}  // namespace Tollvane
