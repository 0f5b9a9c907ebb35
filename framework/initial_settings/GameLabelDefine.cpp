/*
 * Reads the game's label sheet from JSON, checks it and answers lookups by label and language.
 * FromJson keeps the rows in file order and fills m_rowOf, so a lookup goes from the Label value
 * to a row index and then to the language's cell. Text does that walk, and Format, Shown and
 * ShownCount build on it. instance() decides which table they see: the loaded asset, or a built-in
 * English one. Unknown or repeated keys fail during reading, while missing rows and bad cells are
 * gathered by Validate.
 */
#include "framework/initial_settings/GameLabelDefine.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/resources/Resources.h"
#include "framework/initial_settings/GlossaryDefine.h"
#include "framework/initial_settings/ShownLanguage.h"

namespace Tollvane {
namespace {

// The sheet's one top-level member, also the start of the field paths that Validate reports.
constexpr std::string_view FieldKey = "LabelSheet";
// Position of english_us in the glossary's column order, used for any language value out of range.
constexpr int32_t kEnglishUs = 1;

// A row's key and its cells, with no other member (a misspelt column would read as missing).
void RejectUnknownMembers(const engine::JsonReader& row) {
    row.RequireObject();
    const auto& columns = GlossaryItemEntity::kColumnNames;
    for (const auto& item : row.json().items()) {
        // "key" is not one of the glossary's columns, so it has to be let through by name.
        if (item.key() == "key" || std::count(columns.begin(), columns.end(), item.key())) continue;
        row.Field(item.key()).Fail("not a field of this asset (misspelt?)");
    }
}

}  // namespace

// The position in this list is the Label value, so the order must match the enum. The compiler
// does not notice two swapped entries; they would show each other's text.
const std::array<std::string_view, GameLabelDefine::kLabelCount> GameLabelDefine::kKeys = {
    "Sound",
    "Vibration",
    "Language",
    "Suggested",
    "ContactUs",
    "ContactFailed",
    "AdvertisingOnAndroid",
    "Settings",
    "Close",
    "AgreedOn",
    "Licenses",
    "DeviceId",
    "CopyId",
    "Copied",
    "UseDataForAdvertising",
    "OptInNote",
    "BrowserHint",
    "BrowserFailed",
    "TapToStart",
    "Menu",
    "Retry",
    "Next",
    "StageClear",
    "Failed",
    "Rescued",
    "Caught",
    "Best",
    "NewBest",
    "AdOffer",
};

namespace {

// The English (US) labels, shown where no table is registered (a scene built without the content,
// as some tests do).
const std::array<std::string_view, GameLabelDefine::kLabelCount> kBuiltInEnglish = {
    "Sound",
    "Vibration",
    "Language",
    "System language",
    "Contact Us",
    "Your web browser could not open the contact form. Please try again later.",
    "Advertising on Android",
    "Settings",
    "Close",
    "You agreed to the Terms of Use on",
    "Licenses",
    "Device ID",
    "Copy ID",
    "Copied",
    "Use my data for advertising",
    "When this is off, the game still shows ads but no longer sends your data to its attribution service. A "
    "change applies in full from the next start of the game.",
    "This page opens in your web browser.",
    "Your web browser could not open this page. Please try again later.",
    "Tap to start",
    "Menu",
    "Retry",
    "Next",
    "STAGE CLEAR!",
    "FAILED",
    "Rescued {0}",
    "/ {0} caught",
    "Best {0}",
    "New best: {0}",
    "Watch an ad to support Zephra (optional)",
};

}  // namespace

// The labels whose cells must carry the placeholder. Validate relies on this list, so a new label
// with a number has to be added here, or a cell without "{0}" goes unreported and Format drops the
// number.
bool GameLabelDefine::Counts(Label label) {
    switch (label) {
        case Label::Rescued:
        case Label::Caught:
        case Label::Best:
        case Label::NewBest:
            return true;
        default:
            return false;
    }
}

// Builds one row per label in Label order, so each label's row index equals its own value. Every
// cell of a row gets the same English text, which means the language asked for makes no difference
// in this table.
GameLabelDefine GameLabelDefine::EnglishOnly() {
    GameLabelDefine define;
    for (size_t label = 0; label < kLabelCount; ++label) {
        Row row{std::string(kKeys[label]), {}};
        row.cells.fill(std::string(kBuiltInEnglish[label]));
        define.m_rowOf[label] = static_cast<int32_t>(label);
        define.m_rows.push_back(std::move(row));
    }
    return define;
}

const GameLabelDefine& GameLabelDefine::instance() {
    // Built on the first call and kept for the whole process, so references into it stay valid.
    static const GameLabelDefine s_standIn = EnglishOnly();
    // Kept between calls (the count-up asks every frame); it reads empty once its engine has
    // dropped it, and the next engine loads its own.
    static engine::Asset<GameLabelDefine> s_table;
    if (s_table) return *s_table;
    engine::Engine* active = engine::Engine::Active();
    // With no active engine there are no resources to ask, so the built-in labels serve.
    if (!active) return s_standIn;
    engine::Resources& resources = active->Get<engine::Resources>();
    const std::vector<std::string> required = resources.RequiredPaths();
    // The load is tried only when this path is among the required ones; a scene without the
    // content gets the built-in labels instead of a load attempt.
    if (std::find(required.begin(), required.end(), kResourcePath) == required.end()) return s_standIn;
    s_table = resources.Load<GameLabelDefine>(kResourcePath);
    // If the load gave nothing, s_table is still empty and the next call goes through the lookup
    // again.
    return s_table ? *s_table : s_standIn;
}

// Returns a reference into the table, so no text is copied. Language 3 reads the french cell,
// while -1 or 25 reads cell 1, english_us.
const std::string& GameLabelDefine::Text(Label label, int32_t language) const {
    // Static, because the function returns a reference and needs a string that outlives the call.
    static const std::string s_empty;
    const auto index = static_cast<size_t>(label);
    // A negative Label turns into a huge size_t in the cast, so this one upper bound catches it
    // too. The row index is tested second, since it may only be read once the label is in range.
    if (index >= kLabelCount || m_rowOf[index] < 0) return s_empty;
    const bool known = language >= 0 && language < static_cast<int32_t>(kLanguageCount);
    return m_rows[static_cast<size_t>(m_rowOf[index])]
        .cells[static_cast<size_t>(known ? language : kEnglishUs)];
}

// Works on a copy of the cell and replaces the first "{0}" only: "Best {0}" with 12 gives "Best
// 12". A text without the placeholder comes back unchanged, and the digits get no grouping marks.
std::string GameLabelDefine::Format(Label label, int32_t language, long long number) const {
    std::string text = Text(label, language);
    const size_t at = text.find(kPlaceholder);
    if (at != std::string::npos) text.replace(at, kPlaceholder.size(), std::to_string(number));
    return text;
}

std::string GameLabelDefine::Shown(Label label) {
    return instance().Text(label, ShownLanguage::Current());
}

std::string GameLabelDefine::ShownCount(Label label, long long number) {
    return instance().Format(label, ShownLanguage::Current(), number);
}

// Reads the sheet row by row, checking each row's members before its cells are fetched. A label
// without a row is not an error here; it stays at -1 for Validate to report.
GameLabelDefine GameLabelDefine::FromJson(const engine::JsonReader& reader) {
    reader.RejectUnknownFields({FieldKey});
    GameLabelDefine define;
    // The member starts out as zeros, and 0 is a real row index, so every entry must be set to -1
    // before rows are read.
    define.m_rowOf.fill(-1);
    const engine::JsonReader sheet = reader.Field(FieldKey);
    for (size_t i = 0; i < sheet.Size(); ++i) {
        const engine::JsonReader row = sheet.Element(i);
        RejectUnknownMembers(row);
        Row entry;
        entry.key = row.Get<std::string>("key");
        for (size_t column = 0; column < kLanguageCount; ++column)
            entry.cells[column] = row.Get<std::string>(GlossaryItemEntity::kColumnNames[column]);
        // Finds the label this key belongs to and notes the row's position. If the file's first
        // row is "Menu", m_rowOf[19] becomes 0, so the file may list its rows in any order.
        for (size_t label = 0; label < kLabelCount; ++label) {
            if (kKeys[label] != entry.key) continue;
            // An index already set means an earlier row had the same key.
            if (define.m_rowOf[label] >= 0) row.Field("key").Fail("a second row for this label");
            // The entry is not stored yet, so the current size is the index it is about to take.
            define.m_rowOf[label] = static_cast<int32_t>(define.m_rows.size());
        }
        if (!std::count(kKeys.begin(), kKeys.end(), entry.key))
            row.Field("key").Fail("not a label of the game");
        // Moved in last, because the checks above still need entry.key and the size before the
        // insertion.
        define.m_rows.push_back(std::move(entry));
    }
    return define;
}

// Collects every problem instead of stopping at the first, so one run shows all that is wrong with
// the sheet.
std::vector<engine::AssetError> GameLabelDefine::Validate(const GameLabelDefine& define) {
    std::vector<engine::AssetError> errors;
    const auto& columns = GlossaryItemEntity::kColumnNames;
    for (size_t label = 0; label < kLabelCount; ++label) {
        const int32_t row = define.m_rowOf[label];
        if (row < 0) {
            errors.push_back(
                {{}, std::string(FieldKey), fmt::format("no row for the label \"{}\"", kKeys[label])});
            // A missing row has no cells to look at, and -1 must not be used as an index.
            continue;
        }
        const auto& cells = define.m_rows[static_cast<size_t>(row)].cells;
        for (size_t column = 0; column < kLanguageCount; ++column) {
            const std::string& cell = cells[column];
            // Names the cell by its row in the file, not by its Label value, for example
            // "LabelSheet[0].german".
            const std::string field = fmt::format("{}[{}].{}", FieldKey, row, columns[column]);
            // An empty cell gets this error alone; the placeholder is looked for only in cells
            // that hold text.
            if (cell.empty()) {
                errors.push_back({{}, field, "must not be empty"});
            } else if (Counts(static_cast<Label>(label)) && cell.find(kPlaceholder) == std::string::npos) {
                errors.push_back(
                    {{}, field, fmt::format("must hold {} where the number goes", kPlaceholder)});
            }
        }
    }
    return errors;
}

}  // namespace Tollvane
