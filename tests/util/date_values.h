// Dates written out in full for the date tests, and shown to the hundredth when a check fails.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <string>

#include "tsutil.h"

inline TesDateTime D(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int hs = 0) {
    TesDateTime r = {(uint16_t)y, (uint8_t)m, (uint8_t)d, (uint8_t)h, (uint8_t)mi, (uint8_t)s, (uint8_t)hs};
    return r;
}

inline std::string Show(const TesDateTime& d) {
    char text[64];
    snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u:%02u.%02u", d.year, d.month, d.day, d.hour, d.minute,
             d.second, d.hundredths);
    return text;
}
