#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/UIEvent.h"

namespace engine {
class Engine;
}

namespace Tollvane {

// The language every text is shown in: the stored s_language, unless the run was started with a
// language of its own (--language), which is shown without being stored. Texts that follow the
// language connect to onChanged() and fill themselves again when it fires. Main thread only;
// static state for the process, like the saved settings.
class ShownLanguage {
public:
    static constexpr size_t kLanguageCount = 20;
    // BCP 47 tags by SaveLanguage value, for the text shaper's choice of faces.
    static const std::array<std::string_view, kLanguageCount> kTags;

    ShownLanguage() = delete;

    // The SaveLanguage value texts are shown in now (may be outside 0..19: then english_us cells).
    static int32_t Current();
    // A language for this run only; nothing clears the stored value. Unset: the stored one shows.
    static void SetRunLanguage(std::optional<int32_t> language);
    static std::optional<int32_t> runLanguage() { return s_runLanguage; }

    // The player's choice: s_language and "Language" set, the store flushed, every text refreshed.
    // The choice replaces a run language, so the player sees what they chose.
    static void Choose(engine::Engine& engine, int32_t language);
    // Tells the text shaper the shown language and refreshes every connected text. At start-up
    // and after every change.
    static void Apply(engine::Engine& engine);

    static engine::UIEvent<>& onChanged();

    // The BCP 47 tag of a SaveLanguage value; "en-US" outside 0..19.
    static std::string_view Tag(int32_t language);
    // The SaveLanguage value of a glossary column name ("japan", "german"); none when unknown.
    static std::optional<int32_t> FromColumnName(std::string_view name);

    // Tests: no run language.
    static void Reset() { s_runLanguage.reset(); }

private:
    static inline std::optional<int32_t> s_runLanguage;
};

}  // namespace Tollvane
