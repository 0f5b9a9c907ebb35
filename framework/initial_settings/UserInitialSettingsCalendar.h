#pragma once

#include "engine/platform/TickForm.h"

namespace Tollvane {

// Calendar rules of the birthday pickers and of the wizard's age rule (Gregorian calendar). Pure.
struct UserInitialSettingsCalendar {
    static bool IsLeapYear(int year);
    // Days of a month; a month outside 1..12 is taken as the nearest one (stored data may hold any
    // number).
    static int DaysInMonth(int year, int month);
    // The age in whole years at now of someone born at birth: the difference of the years, less
    // one when birth is later than now moved back by that many years (moving back keeps month, day
    // and time of day; 29 February becomes 28 February in a year that is not a leap year).
    static int Age(const engine::DateTime& birth, const engine::DateTime& now);
    // A stored birthday as a date at midnight, each part brought into range (year 1..9999, month
    // 1..12, day within the month), so that any stored numbers give a date.
    static engine::DateTime BirthDate(int year, int month, int day);
};

}  // namespace Tollvane
