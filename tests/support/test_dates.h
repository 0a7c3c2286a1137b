// A date and time of day for tests, to the second.
#pragma once

#include <stdint.h>

#include "tsutil.h"

inline TesDateTime TesAt(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    TesDateTime t = {};
    t.year = (uint16_t)year;
    t.month = (uint8_t)month;
    t.day = (uint8_t)day;
    t.hour = (uint8_t)hour;
    t.minute = (uint8_t)minute;
    t.second = (uint8_t)second;
    return t;
}
