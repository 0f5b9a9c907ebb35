/*
 * Looks up one glossary entry for the shown language and writes it to the text component on the
 * same object.
 */
#include "framework/initial_settings/UserInitialSettingsSelectGlossaryText.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "framework/initial_settings/ShownLanguage.h"

namespace Tollvane {

UserInitialSettingsSelectGlossaryText::UserInitialSettingsSelectGlossaryText(Settings settings)
    : m_glossary(settings.m_glossary) {
    // Connected in the constructor rather than at page start, so texts on pages not yet started
    // are subscribed too.
    ShownLanguage::onChanged().Connect(*this, [this] { Set(); });
}

void UserInitialSettingsSelectGlossaryText::Set() {
    const std::string* text =
        UserInitialSettingsDefine::instance().GlossaryText(m_glossary, ShownLanguage::Current());
    // The entry is checked before the label, so when both are missing the missing row is what gets
    // logged.
    if (!text) {
        engine::Log::Error("glossary: no row {} for the text on \"{}\"", static_cast<int32_t>(m_glossary),
                           gameObject().name());
        return;
    }
    auto* label = GetComponent<engine::Text>();
    if (!label) {
        engine::Log::Error("glossary: \"{}\" has no text to fill", gameObject().name());
        return;
    }
    label->SetText(*text);
}

}  // namespace Tollvane
