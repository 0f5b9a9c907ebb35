/*
 * Reads the glossary sheet into rows of 20 named strings and checks that it is complete. The
 * strings are separate members, so a list of member pointers gives them positions; the lookup, the
 * reader and the check all reach the cells through it. A language value, a column name and a
 * member therefore belong together by position alone.
 */
#include "framework/initial_settings/GlossaryDefine.h"

#include <fmt/format.h>

#include "framework/initial_settings/TableColumns.h"

namespace Tollvane {
namespace {

using Cells = std::array<std::string GlossaryItemEntity::*, GlossaryItemEntity::kLanguageCount>;

// Must list the members in the same order as kColumnNames. A swap here would load one language's
// text into another's member without any error.
constexpr Cells kCells = {
    &GlossaryItemEntity::japan,      &GlossaryItemEntity::english_us,
    &GlossaryItemEntity::english_gb, &GlossaryItemEntity::french,
    &GlossaryItemEntity::german,     &GlossaryItemEntity::italian,
    &GlossaryItemEntity::spanish,    &GlossaryItemEntity::spanish_mexico,
    &GlossaryItemEntity::portuguese, &GlossaryItemEntity::portuguese_brazil,
    &GlossaryItemEntity::dutch,      &GlossaryItemEntity::greek,
    &GlossaryItemEntity::russian,    &GlossaryItemEntity::swedish,
    &GlossaryItemEntity::turkish,    &GlossaryItemEntity::arabic,
    &GlossaryItemEntity::korean,     &GlossaryItemEntity::chinese_simple,
    &GlossaryItemEntity::chinese,    &GlossaryItemEntity::indonesian,
};

// Position of english_us in kCells.
constexpr int32_t kEnglishUs = 1;

}  // namespace

// The order is shared beyond the glossary: GameLabelDefine fills its cells by it, and
// ShownLanguage::FromColumnName returns a position in it as the language value.
const std::array<std::string_view, GlossaryItemEntity::kLanguageCount> GlossaryItemEntity::kColumnNames = {
    "japan",   "english_us", "english_gb",     "french",     "german",
    "italian", "spanish",    "spanish_mexico", "portuguese", "portuguese_brazil",
    "dutch",   "greek",      "russian",        "swedish",    "turkish",
    "arabic",  "korean",     "chinese_simple", "chinese",    "indonesian",
};

const std::string& GlossaryItemEntity::Cell(int32_t language) const {
    const bool known = language >= 0 && language < static_cast<int32_t>(kLanguageCount);
    // The range test comes before the index, so a stored value of 20 or -1 reads english_us
    // instead of running outside kCells.
    return this->*kCells[static_cast<size_t>(known ? language : kEnglishUs)];
}

GlossaryItemEntity GlossaryItemEntity::FromJson(const engine::JsonReader& reader) {
    // Goes first so that a misspelt column is reported under the name it has in the file.
    RejectUnknownColumns(reader, kColumnNames);
    GlossaryItemEntity row;
    for (size_t i = 0; i < kLanguageCount; ++i) row.*kCells[i] = reader.Get<std::string>(kColumnNames[i]);
    return row;
}

GlossaryDefine GlossaryDefine::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"GlossarySheet"});
    GlossaryDefine define;
    define.m_glossarySheet = reader.Get<std::vector<GlossaryItemEntity>>("GlossarySheet");
    return define;
}

std::vector<engine::AssetError> GlossaryDefine::Validate(const GlossaryDefine& define) {
    std::vector<engine::AssetError> errors;
    const auto& sheet = define.m_glossarySheet;
    // A wrong row count is noted, but the rows that are there are still checked below.
    if (sheet.size() != kRowCount) {
        errors.push_back(
            {{}, "GlossarySheet", fmt::format("expected {} rows, found {}", kRowCount, sheet.size())});
    }
    for (size_t row = 0; row < sheet.size(); ++row) {
        for (size_t column = 0; column < GlossaryItemEntity::kLanguageCount; ++column) {
            // Each empty cell gets an error of its own, with a path such as
            // "GlossarySheet[3].german".
            if (!(sheet[row].*kCells[column]).empty()) continue;
            errors.push_back(
                {{},
                 fmt::format("GlossarySheet[{}].{}", row, GlossaryItemEntity::kColumnNames[column]),
                 "must not be empty"});
        }
    }
    return errors;
}

}  // namespace Tollvane
