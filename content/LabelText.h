#pragma once

#include "framework/initial_settings/GameLabelDefine.h"
#include "framework/initial_settings/UserInitialSettingsDefine.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace content {

// Makes a text show a label of the game, or a glossary entry, in the shown language, now and on
// every change of language. The button forms act on the button's label text.
engine::Text& ShowLabel(engine::Text& text, Tollvane::Label label);
engine::Button& ShowLabel(engine::Button& button, Tollvane::Label label);
engine::Text& ShowGlossary(engine::Text& text, Tollvane::UserInitialSettingsDefine::Glossary glossary);
engine::Button& ShowGlossary(engine::Button& button, Tollvane::UserInitialSettingsDefine::Glossary glossary);

}  // namespace content
