/*
 * Plain calendar arithmetic for birthdays: month lengths, ages in whole years, and dates built
 * from numbers that may be out of range.
 */
#include "framework/initial_settings/UserInitialSettingsCalendar.h"

#include <algorithm>
#include <tuple>

namespace Tollvane {

bool UserInitialSettingsCalendar::IsLeapYear(int year) {
    // So 2000 is a leap year and 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int UserInitialSettingsCalendar::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    month = std::clamp(month, 1, 12);
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[month - 1];
}

int UserInitialSettingsCalendar::Age(const engine::DateTime& birth, const engine::DateTime& now) {
    int age = now.year - birth.year;
    engine::DateTime movedBack = now;
    // This is always the birth year, so the comparison below can leave the year out.
    movedBack.year = now.year - age;
    if (movedBack.month == 2 && movedBack.day == 29 && !IsLeapYear(movedBack.year)) movedBack.day = 28;
    auto key = [](const engine::DateTime& t) {
        return std::tie(t.month, t.day, t.hour, t.minute, t.second, t.subsecondTicks);
    };
    // Born 1 March 2001, now 29 February 2024: the years differ by 23, now moves back to 28
    // February 2001, the birth is later, and the age is 22.
    if (key(birth) > key(movedBack)) --age;
    return age;
}

engine::DateTime UserInitialSettingsCalendar::BirthDate(int year, int month, int day) {
    engine::DateTime date;
    date.year = std::clamp(year, 1, 9999);
    date.month = std::clamp(month, 1, 12);
    // The day goes last, since its limit depends on the corrected year and month: 31 February 2023
    // becomes the 28th.
    date.day = std::clamp(day, 1, DaysInMonth(date.year, date.month));
    return date;
}

}  // namespace Tollvane
