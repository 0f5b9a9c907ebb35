#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/AssetError.h"
#include "engine/resources/JsonReader.h"

namespace Tollvane {

// One row of the glossary: the same text in the framework's 20 languages, in the order of
// UserInitialSettingsDefine::SaveLanguage.
struct GlossaryItemEntity {
    static constexpr size_t kLanguageCount = 20;
    // The keys of the cells in the data file, in column order.
    static const std::array<std::string_view, kLanguageCount> kColumnNames;

    std::string japan;
    std::string english_us;
    std::string english_gb;
    std::string french;
    std::string german;
    std::string italian;
    std::string spanish;
    std::string spanish_mexico;
    std::string portuguese;
    std::string portuguese_brazil;
    std::string dutch;
    std::string greek;
    std::string russian;
    std::string swedish;
    std::string turkish;
    std::string arabic;
    std::string korean;
    std::string chinese_simple;
    std::string chinese;
    std::string indonesian;

    // The cell of a language value: its position in the row; english_us for any value outside 0..19.
    const std::string& Cell(int32_t language) const;

    static GlossaryItemEntity FromJson(const engine::JsonReader& reader);
};

// The localized glossary, "Tollvane/GlossaryDefine": one row per Glossary value, in value order.
// Read-only once loaded; main thread only.
class GlossaryDefine {
public:
    static constexpr std::string_view kResourcePath = "Tollvane/GlossaryDefine";
    // The sheet needs one row per Glossary value.
    static constexpr size_t kRowCount = 74;

    const std::vector<GlossaryItemEntity>& GlossarySheet() const { return m_glossarySheet; }

    static GlossaryDefine FromJson(const engine::JsonReader& reader);
    // The launch-time check: exactly kRowCount rows, no cell empty (no text has a fallback).
    static std::vector<engine::AssetError> Validate(const GlossaryDefine& define);

private:
    std::vector<GlossaryItemEntity> m_glossarySheet;
};

}  // namespace Tollvane
