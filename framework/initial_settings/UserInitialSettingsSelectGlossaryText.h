#pragma once

#include "engine/core/Component.h"
#include "framework/initial_settings/UserInitialSettingsDefine.h"

namespace Tollvane {

// Fills the text on its object with one glossary entry in the shown language (ShownLanguage: the
// stored one unless the run names its own). Set() is called by the wizard's page base when the page
// first starts, and again on every change of the shown language, so no text keeps an old language.
class UserInitialSettingsSelectGlossaryText : public engine::Component {
public:
    using Glossary = UserInitialSettingsDefine::Glossary;

    struct Settings {
        Glossary m_glossary = Glossary::Terms_of_Use;  // the entry this text shows
    };

    explicit UserInitialSettingsSelectGlossaryText(Settings settings);

    Glossary glossary() const { return m_glossary; }

    // Writes the entry's cell for the shown language (english_us outside 0..19)
    // into the text, unchanged. An entry with no row in the sheet, or no text on the object, logs
    // an error and leaves the text as designed.
    void Set();

private:
    Glossary m_glossary;
};

}  // namespace Tollvane
