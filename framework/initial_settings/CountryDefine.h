#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources/AssetError.h"
#include "engine/resources/JsonReader.h"

namespace Tollvane {

// One row of the country table: the country's names and three flag-like cells, all text.
struct CountryItemEntity {
    static constexpr size_t kCellCount = 25;
    // The keys of the cells in the data file, in column order.
    static const std::array<std::string_view, kCellCount> kColumnNames;

    std::string japan;
    std::string english;
    std::string isFlag;
    std::string isCountry;
    std::string eea;
    std::string english_us_long;
    std::string english_us;
    std::string arabic;
    std::string italian;
    std::string indonesian;
    std::string dutch;
    std::string greek;
    std::string swedish;
    std::string spanish_mexico;
    std::string spanish;
    std::string german;
    std::string turkish;
    std::string french;
    std::string portuguese_brazil;
    std::string portuguese;
    std::string russian;
    std::string english_uk;
    std::string chinese_simple;
    std::string korean;
    std::string chinese;

    // The name in a SaveLanguage value (English (UK) reads english_uk); english_us for any value
    // outside 0..19.
    const std::string& NameIn(int32_t language) const;

    static CountryItemEntity FromJson(const engine::JsonReader& reader);
};

// The country table, "Tollvane/CountryDefine": one row per Country value, in value order. Loaded
// with the settings asset and offered to whoever needs country names; read-only; main thread only.
class CountryDefine {
public:
    static constexpr std::string_view kResourcePath = "Tollvane/CountryDefine";
    // One row per Country value.
    static constexpr size_t kRowCount = 222;

    const std::vector<CountryItemEntity>& CountryInfos() const { return m_countryInfos; }

    static CountryDefine FromJson(const engine::JsonReader& reader);
    // The launch-time check: exactly kRowCount rows, no cell empty, the flags "0" or "1".
    static std::vector<engine::AssetError> Validate(const CountryDefine& define);

private:
    std::vector<CountryItemEntity> m_countryInfos;
};

}  // namespace Tollvane
