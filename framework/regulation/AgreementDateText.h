#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/platform/TickForm.h"

namespace engine {
class Clock;
}

namespace Tollvane {

// The date-and-time text of a language, without the platform's locale data (which a fresh machine
// may not have): the language's usual date, then the time, in a fixed pattern per SaveLanguage value:
//   Japan, Chinese_simple, Chinese 2026年12月23日 15:04:05   Korean 2026년 12월 23일 15:04:05
//   English_us 12/23/2026 3:04:05 PM
//   English_gb, French, Italian, Portuguese, Portuguese_brazil, Spanish_mexico, Arabic
//     23/12/2026 15:04:05
//   Spanish, Indonesian 23/12/2026 15:04:05 (hour without a leading zero)
//   German, Turkish 23.12.2026 15:04:05      Russian 23.12.2026 15:04:05 (hour without a leading zero)
//   Dutch 23-12-2026 15:04:05          Greek 23/12/2026 15:04:05 (day and month without leading zeros)
//   Swedish 2026-12-23 15:04:05
//   any value outside 0 to 19: the ISO-like 2026-12-23 15:04:05
// Only the US form has a 12-hour clock; digits are always Western. Pure; callable anywhere.
std::string FormatDateTime(const engine::DateTime& dateTime, int32_t language);

// What the settings menu shows for a stored agreement date: the tick text decoded into local time
// and formatted for the language, or "-" when the text is not a tick value any encoder writes.
// Never throws.
std::string AgreementDateText(std::string_view tickText, int32_t language, const engine::Clock& clock);

}  // namespace Tollvane
