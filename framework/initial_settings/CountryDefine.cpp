/*
 * Reads the country table from JSON, checks it and picks a country's name for a language. An array
 * of member pointers gives the named cells a column order, and loading and validation walk it in
 * step with the array of JSON keys. A second array maps language numbers to cells. Row count,
 * empty cells and flag values are judged in Validate, not while loading.
 */
#include "framework/initial_settings/CountryDefine.h"

#include <fmt/format.h>

#include "framework/initial_settings/TableColumns.h"

namespace Tollvane {
namespace {

using C = CountryItemEntity;
// Entry i must match kColumnNames[i]; reordering one array alone would load text into the wrong
// member. An entry left out would become a null member pointer at the end.
constexpr std::array<std::string C::*, C::kCellCount> kCells = {
    &C::japan,
    &C::english,
    &C::isFlag,
    &C::isCountry,
    &C::eea,
    &C::english_us_long,
    &C::english_us,
    &C::arabic,
    &C::italian,
    &C::indonesian,
    &C::dutch,
    &C::greek,
    &C::swedish,
    &C::spanish_mexico,
    &C::spanish,
    &C::german,
    &C::turkish,
    &C::french,
    &C::portuguese_brazil,
    &C::portuguese,
    &C::russian,
    &C::english_uk,
    &C::chinese_simple,
    &C::korean,
    &C::chinese,
};

// The cell of each SaveLanguage value, in SaveLanguage order.
constexpr std::array<std::string C::*, 20> kNameByLanguage = {
    &C::japan,   &C::english_us, &C::english_uk,     &C::french,     &C::german,
    &C::italian, &C::spanish,    &C::spanish_mexico, &C::portuguese, &C::portuguese_brazil,
    &C::dutch,   &C::greek,      &C::russian,        &C::swedish,    &C::turkish,
    &C::arabic,  &C::korean,     &C::chinese_simple, &C::chinese,    &C::indonesian,
};

// An index into kNameByLanguage, not into kCells, where 1 is the english cell.
constexpr int32_t kEnglishUs = 1;

// Columns 2, 3 and 4 are isFlag, isCountry and eea; moving them in the arrays means changing this
// range.
bool IsFlagCell(size_t column) {
    return column >= 2 && column <= 4;
}

}  // namespace

const std::array<std::string_view, CountryItemEntity::kCellCount> CountryItemEntity::kColumnNames = {
    "japan",
    "english",
    "isFlag",
    "isCountry",
    "eea",
    "english_us_long",
    "english_us",
    "arabic",
    "italian",
    "indonesian",
    "dutch",
    "greek",
    "swedish",
    "spanish_mexico",
    "spanish",
    "german",
    "turkish",
    "french",
    "portuguese_brazil",
    "portuguese",
    "russian",
    "english_uk",
    "chinese_simple",
    "korean",
    "chinese",
};

// The range is checked before the cast, as -1 would become a huge index. So 7 gives
// spanish_mexico, while -1 and 20 give english_us. An empty cell is returned as it is, and the
// reference lives as long as the row.
const std::string& CountryItemEntity::NameIn(int32_t language) const {
    const bool known = language >= 0 && language < static_cast<int32_t>(kNameByLanguage.size());
    return this->*kNameByLanguage[static_cast<size_t>(known ? language : kEnglishUs)];
}

CountryItemEntity CountryItemEntity::FromJson(const engine::JsonReader& reader) {
    RejectUnknownColumns(reader, kColumnNames);
    CountryItemEntity row;
    // Key and member share the index: i = 2 reads "isFlag" into isFlag.
    for (size_t i = 0; i < kCellCount; ++i) row.*kCells[i] = reader.Get<std::string>(kColumnNames[i]);
    return row;
}

CountryDefine CountryDefine::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({"CountryInfos"});
    CountryDefine define;
    define.m_countryInfos = reader.Get<std::vector<CountryItemEntity>>("CountryInfos");
    return define;
}

// Collects every problem instead of stopping at the first; an empty result means the table passed.
std::vector<engine::AssetError> CountryDefine::Validate(const CountryDefine& define) {
    std::vector<engine::AssetError> errors;
    const auto& rows = define.m_countryInfos;
    if (rows.size() != kRowCount) {
        errors.push_back(
            {{}, "CountryInfos", fmt::format("expected {} rows, found {}", kRowCount, rows.size())});
    }
    // Runs over the rows actually found, so a table of the wrong length still gets its cells
    // checked without reading past the end. Row numbers in the errors start at 0.
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t column = 0; column < C::kCellCount; ++column) {
            const std::string& cell = rows[row].*kCells[column];
            const std::string field = fmt::format("CountryInfos[{}].{}", row, C::kColumnNames[column]);
            // Tested first, so an empty flag cell gives one error, not two. Flags are compared as
            // text: "01" or "true" is rejected.
            if (cell.empty()) {
                errors.push_back({{}, field, "must not be empty"});
            } else if (IsFlagCell(column) && cell != "0" && cell != "1") {
                errors.push_back({{}, field, fmt::format("expected \"0\" or \"1\", found \"{}\"", cell)});
            }
        }
    }
    return errors;
}

}  // namespace Tollvane
