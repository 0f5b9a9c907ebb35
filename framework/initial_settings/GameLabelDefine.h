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

// The game's own labels (menu rows, the title's button, the result texts...), the counterpart of
// the glossary for everything the wizard's glossary does not hold.
enum class Label : int32_t {
    Sound,
    Vibration,
    Language,
    Suggested,
    ContactUs,
    ContactFailed,
    AdvertisingOnAndroid,
    Settings,
    Close,
    AgreedOn,
    Licenses,
    DeviceId,
    CopyId,
    Copied,
    UseDataForAdvertising,
    OptInNote,
    BrowserHint,
    BrowserFailed,
    TapToStart,
    Menu,
    Retry,
    Next,
    StageClear,
    Failed,
    Rescued,
    Caught,
    Best,
    NewBest,
    AdOffer,
};

// The label table, "Tollvane/GameLabelDefine": one row per Label, each with its key and a cell
// per language in the glossary's column order. A cell of a counting label holds "{0}" where the
// number goes, so each language puts it where its word order wants it. Read-only once loaded;
// main thread only.
class GameLabelDefine {
public:
    static constexpr std::string_view kResourcePath = "Tollvane/GameLabelDefine";
    static constexpr size_t kLabelCount = static_cast<size_t>(Label::AdOffer) + 1;
    static constexpr std::string_view kPlaceholder = "{0}";
    static constexpr size_t kLanguageCount = 20;
    // The row keys in the data file, by Label value.
    static const std::array<std::string_view, kLabelCount> kKeys;

    // The cached table of the active engine (an empty stand-in when it cannot be loaded; the
    // launch check stops the game before that matters).
    static const GameLabelDefine& instance();

    // The label's cell for a language value (english_us outside 0..19); empty when the table lacks it.
    const std::string& Text(Label label, int32_t language) const;
    // A counting label with its number in place of "{0}".
    std::string Format(Label label, int32_t language, long long number) const;

    static bool Counts(Label label);
    // Shorthands in the shown language (ShownLanguage::Current()).
    static std::string Shown(Label label);
    static std::string ShownCount(Label label, long long number);

    static GameLabelDefine FromJson(const engine::JsonReader& reader);
    // The launch-time check: every label has exactly one row, no cell is empty, every cell of a
    // counting label holds the placeholder.
    static std::vector<engine::AssetError> Validate(const GameLabelDefine& define);

private:
    static GameLabelDefine EnglishOnly();

    struct Row {
        std::string key;
        std::array<std::string, kLanguageCount> cells;  // in the glossary's column order
    };
    std::vector<Row> m_rows;                     // as in the file
    std::array<int32_t, kLabelCount> m_rowOf{};  // index into m_rows by Label, -1: missing
};

}  // namespace Tollvane
