/*
 * Keeps the text component on its object filled with one label, written again each time
 * ShownLanguage::onChanged() fires.
 */
#include "framework/initial_settings/GameLabelText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/initial_settings/ShownLanguage.h"

namespace Tollvane {

GameLabelText::GameLabelText(Settings settings) : m_label(settings.label) {
    ShownLanguage::onChanged().Connect(*this, [this] { Set(); });
}

void GameLabelText::Set() {
    // An object without a text component is left alone.
    if (auto* text = GetComponent<engine::Text>())
        text->SetText(GameLabelDefine::instance().Text(m_label, ShownLanguage::Current()));
}

}  // namespace Tollvane
