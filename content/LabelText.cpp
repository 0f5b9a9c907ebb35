/*
 * Attaches a component that supplies a text's wording and calls its Set at once, so the wording
 * does not wait for a later event. The button forms look up the text among the button's children
 * and pass it to the text form. Each function returns its argument, so a call can wrap the
 * expression that creates the widget.
 */
#include "content/LabelText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/initial_settings/GameLabelText.h"
#include "framework/initial_settings/UserInitialSettingsSelectGlossaryText.h"

namespace content {

engine::Text& ShowLabel(engine::Text& text, Tollvane::Label label) {
    text.gameObject().AddComponent<Tollvane::GameLabelText>(Tollvane::GameLabelText::Settings{label}).Set();
    return text;
}

engine::Button& ShowLabel(engine::Button& button, Tollvane::Label label) {
    // A button without a text is returned unchanged.
    if (auto* text = button.gameObject().GetComponentInChildren<engine::Text>(true)) ShowLabel(*text, label);
    return button;
}

engine::Text& ShowGlossary(engine::Text& text, Tollvane::UserInitialSettingsDefine::Glossary glossary) {
    text.gameObject()
        .AddComponent<Tollvane::UserInitialSettingsSelectGlossaryText>(
            Tollvane::UserInitialSettingsSelectGlossaryText::Settings{glossary})
        .Set();
    return text;
}

engine::Button& ShowGlossary(engine::Button& button, Tollvane::UserInitialSettingsDefine::Glossary glossary) {
    if (auto* text = button.gameObject().GetComponentInChildren<engine::Text>(true))
        ShowGlossary(*text, glossary);
    return button;
}

}  // namespace content
