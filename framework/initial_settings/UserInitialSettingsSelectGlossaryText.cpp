#include "framework/initial_settings/UserInitialSettingsSelectGlossaryText.h"

#include "app/CommonSettingsSaveData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace Tollvane {

void UserInitialSettingsSelectGlossaryText::Set() {
    const std::string* text =
        UserInitialSettingsDefine::instance().GlossaryText(m_glossary, CommonSettingsSaveData::s_language);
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
