/*
 * Holds which language is shown and spreads a change of it. Choose stores the player's choice and
 * then calls Apply, which passes the tag to the font metrics and fires onChanged(), where the text
 * components listen. SetRunLanguage only sets the value, so Apply has to follow before connected
 * texts show it.
 */
#include "framework/initial_settings/ShownLanguage.h"

#include "app/CommonSettingsSaveData.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/TextLayout.h"
#include "framework/initial_settings/GlossaryDefine.h"

namespace Tollvane {

// Same order as the glossary's columns; Tag uses the language value as the index.
const std::array<std::string_view, ShownLanguage::kLanguageCount> ShownLanguage::kTags = {
    "ja", "en-US", "en-GB", "fr", "de", "it", "es-ES", "es-MX",   "pt-PT",   "pt-BR",
    "nl", "el",    "ru",    "sv", "tr", "ar", "ko",    "zh-Hans", "zh-Hant", "id",
};

int32_t ShownLanguage::Current() {
    return s_runLanguage.value_or(CommonSettingsSaveData::s_language);
}

void ShownLanguage::SetRunLanguage(std::optional<int32_t> language) {
    s_runLanguage = language;
}

void ShownLanguage::Choose(engine::Engine& engine, int32_t language) {
    CommonSettingsSaveData::s_language = language;
    // Cleared before Apply, because Current() prefers a run language and would otherwise hide the
    // new choice.
    s_runLanguage.reset();
    engine::PreferenceStore& store = engine.Get<engine::PreferenceStore>();
    store.SetInt(SaveKeys::kLanguage, language);
    store.Save();
    Apply(engine);
}

void ShownLanguage::Apply(engine::Engine& engine) {
    // Set before the event, so the listeners fill their texts with the new language already in
    // place.
    engine.Get<engine::FontMetricsProvider>().SetLanguage(std::string(Tag(Current())));
    onChanged().Invoke();
}

engine::UIEvent<>& ShownLanguage::onChanged() {
    static engine::UIEvent<> changed;
    return changed;
}

std::string_view ShownLanguage::Tag(int32_t language) {
    // Entry 1 is "en-US", matching the english_us cells that the tables fall back to.
    if (language < 0 || language >= static_cast<int32_t>(kLanguageCount)) return kTags[1];
    return kTags[static_cast<size_t>(language)];
}

std::optional<int32_t> ShownLanguage::FromColumnName(std::string_view name) {
    const auto& names = GlossaryItemEntity::kColumnNames;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

}  // namespace Tollvane
