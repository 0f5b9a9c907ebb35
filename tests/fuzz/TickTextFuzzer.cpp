// Stored agreement dates are outside input (the preference store): any text must decode to a
// date or to "-", and whatever decodes must survive the round trips the store relies on.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/Clock.h"
#include "engine/platform/TickForm.h"
#include "framework/regulation/AgreementDateText.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

using fuzzcheck::Check;

void CheckRoundTrips(int64_t value) {
    Check(engine::ParseTickText(engine::TickText(value)) == value, "tick text round trip");
    const std::optional<engine::TickValue> decoded = engine::DecodeTicks(value);
    if (!decoded) return;
    Check(engine::EncodeTicks(decoded->kind, decoded->ticks) == value, "decode then encode");
    if (decoded->kind == engine::DateTimeKind::Local) return;
    const std::optional<engine::DateTime> date = engine::DateTimeFromTicks(decoded->ticks);
    Check(date.has_value(), "a decoded count has a date");
    Check(engine::IsValidDateTime(*date), "the decoded date is valid");
    Check(engine::TicksFromDateTime(*date) == decoded->ticks, "date round trip");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string_view text = fuzzcheck::AsText(data, size);
    if (const std::optional<int64_t> value = engine::ParseTickText(text)) CheckRoundTrips(*value);

    // The settings menu's path, in the widest zones either side of UTC and at UTC itself.
    static constexpr int kOffsets[] = {-12 * 3'600, 0, 14 * 3'600};
    static constexpr int32_t kLanguages[] = {-1, 0, 1, 2, 3, 12, 16, 17, 19, 20};
    engine::Clock clock;
    for (int offset : kOffsets) {
        clock.SetFixedUtcOffset(offset);
        for (int32_t language : kLanguages) {
            Check(!Tollvane::AgreementDateText(text, language, clock).empty(), "a shown date is never empty");
        }
    }
    return 0;
}
