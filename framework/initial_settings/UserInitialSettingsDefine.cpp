#include "framework/initial_settings/UserInitialSettingsDefine.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"

namespace Tollvane {
namespace {

// A table the asset names by path, loaded with it; its failure fails this asset's field.
template <typename T>
engine::Asset<T> LoadReferenced(const engine::JsonReader& reader, std::string_view key) {
    // Failures are raised on the reader of this field, so that the error points at the key and not
    // at the whole asset.
    const engine::JsonReader field = reader.Field(key);
    const std::string path = field.As<std::string>();
    engine::Engine* active = engine::Engine::Active();
    // The next statement dereferences active, so this relies on Fail not returning.
    if (!active) field.Fail(fmt::format("the table \"{}\" cannot be loaded without an engine", path));
    engine::Resources::LoadResult<T> result = active->Get<engine::Resources>().TryLoad<T>(path);
    if (result.error)
        field.Fail(fmt::format("the table \"{}\" cannot be loaded: {}", path, result.error->Message()));
    return result.asset;
}

void RequireTexts(std::vector<engine::AssetError>& errors, const std::vector<std::string>& texts,
                  size_t expected, std::string_view field) {
    // A wrong count does not end the check: empty entries are still reported, each with its index,
    // as in "m_usStateNames[5]".
    if (texts.size() != expected) {
        errors.push_back(
            {{}, std::string(field), fmt::format("expected {} entries, found {}", expected, texts.size())});
    }
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].empty()) errors.push_back({{}, fmt::format("{}[{}]", field, i), "must not be empty"});
    }
}

}  // namespace

UserInitialSettingsDefine::LanguageChange UserInitialSettingsDefine::LanguageChange::FromJson(
    const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"systemLanguage", "brevilLanguage"});
    LanguageChange change;
    change.systemLanguage = reader.Get<std::string>("systemLanguage");
    // The range 0 to 19 is checked before the cast, so the enum can hold only a declared language.
    change.brevilLanguage = static_cast<SaveLanguage>(
        reader.GetInRange<int32_t>("brevilLanguage", 0, static_cast<int32_t>(kLanguageCount) - 1));
    return change;
}

const UserInitialSettingsDefine& UserInitialSettingsDefine::instance() {
    engine::Engine* active = engine::Engine::Active();
    // A failed load leaves s_instance empty, so the next call tries again. A cached asset is
    // returned even when no engine is active.
    if (!s_instance && active)
        s_instance = active->Get<engine::Resources>().Load<UserInitialSettingsDefine>(kResourcePath);
    if (s_instance) return *s_instance;
    static const UserInitialSettingsDefine s_standIn;
    return s_standIn;
}

const CountryDefine& UserInitialSettingsDefine::countryInfo() const {
    static const CountryDefine s_empty;
    return m_countryInfo ? *m_countryInfo : s_empty;
}

const GlossaryDefine& UserInitialSettingsDefine::glossaryInfo() const {
    static const GlossaryDefine s_empty;
    return m_glossaryInfo ? *m_glossaryInfo : s_empty;
}

const std::string* UserInitialSettingsDefine::GlossaryText(Glossary glossary, int32_t language) const {
    const auto& sheet = glossaryInfo().GlossarySheet();
    const auto row = static_cast<int32_t>(glossary);
    if (row < 0 || static_cast<size_t>(row) >= sheet.size()) return nullptr;
    return &sheet[static_cast<size_t>(row)].Cell(language);
}

const std::string& UserInitialSettingsDefine::LanguageName(int32_t language) const {
    static const std::string s_none;
    // As the glossary does: a value outside the languages reads as English (US).
    const bool known = language >= 0 && language < static_cast<int32_t>(kLanguageCount);
    const auto index = static_cast<size_t>(known ? language : static_cast<int32_t>(SaveLanguage::English_us));
    // Two fallbacks apply in turn: language 25 is read as index 1, and an index past the end of
    // the list gives the empty string.
    return index < m_languagesDraw.size() ? m_languagesDraw[index] : s_none;
}

UserInitialSettingsDefine UserInitialSettingsDefine::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields(
        {"m_languageChange", "m_languagesDraw", "m_countryInfo", "m_glossaryInfo", "m_usStateNames"});
    UserInitialSettingsDefine define;
    define.m_languageChange = reader.Get<std::vector<LanguageChange>>("m_languageChange");
    define.m_languagesDraw = reader.Get<std::vector<std::string>>("m_languagesDraw");
    define.m_countryInfo = LoadReferenced<CountryDefine>(reader, "m_countryInfo");
    define.m_glossaryInfo = LoadReferenced<GlossaryDefine>(reader, "m_glossaryInfo");
    // Replaces the 58 empty default names with however many the file holds; the count is left to
    // Validate.
    define.m_usStateNames = reader.Get<std::vector<std::string>>("m_usStateNames");
    return define;
}

std::vector<engine::AssetError> UserInitialSettingsDefine::Validate(const UserInitialSettingsDefine& define) {
    std::vector<engine::AssetError> errors;
    RequireTexts(errors, define.m_languagesDraw, kLanguageCount, "m_languagesDraw");
    RequireTexts(errors, define.m_usStateNames, kStateCount, "m_usStateNames");
    return errors;
}

}  // namespace Tollvane
