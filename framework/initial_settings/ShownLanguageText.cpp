/*
 * Runs a given function for its text and writes the result into the object's text component, again
 * on each language change.
 */
#include "framework/initial_settings/ShownLanguageText.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/initial_settings/ShownLanguage.h"

namespace Tollvane {

ShownLanguageText::ShownLanguageText(Settings settings) : m_text(std::move(settings.text)) {
    ShownLanguage::onChanged().Connect(*this, [this] { Set(); });
}

void ShownLanguageText::Set() {
    auto* text = GetComponent<engine::Text>();
    // Without a function, the text already there stays.
    if (text && m_text) text->SetText(m_text());
}

}  // namespace Tollvane
