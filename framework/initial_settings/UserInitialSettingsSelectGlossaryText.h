#pragma once

#include "engine/core/Component.h"
#include "framework/initial_settings/UserInitialSettingsDefine.h"

namespace Tollvane {

// Fills the text on its object with one glossary entry in the stored language. Set() is called by
// the wizard's page base when the page first starts; a later language change does not refresh it.
class UserInitialSettingsSelectGlossaryText : public engine::Component {
public:
    using Glossary = UserInitialSettingsDefine::Glossary;

    struct Settings {
        Glossary m_glossary = Glossary::Terms_of_Use;  // the entry this text shows
    };

    explicit UserInitialSettingsSelectGlossaryText(Settings settings) : m_glossary(settings.m_glossary) {}

    Glossary glossary() const { return m_glossary; }

    // Writes the entry's cell for CommonSettingsSaveData::s_language (english_us outside 0..19)
    // into the text, unchanged. An entry with no row in the sheet, or no text on the object, logs
    // an error and leaves the text as designed.
    void Set();

private:
    Glossary m_glossary;
};

}  // namespace Tollvane
