// Date arithmetic in whole minutes, shared by the date and time controls.
#include "controls_private.h"

namespace {
// Day zero of the minute count, so that midnight of 1 January 1601 is minute 0.
const long kOriginDay = UtilDayNumber(1601, 1, 1);
}

long long UtilControlMinutes(const TesDateTime& d) {
    return (long long)(UtilDayNumber(d.year, d.month, d.day) - kOriginDay) * 1440 + d.hour * 60 + d.minute;
}

TesDateTime UtilControlFromMinutes(long long minutes) {
    TesDateTime d = {};
    UtilSetDateTime(&d, 1601, 1, 1, 0, 0, 0, 0);
    long long days = minutes / 1440, rest = minutes % 1440;
    // Division rounds towards zero, so minutes before the origin need a borrowed day: -1 gives day
    // 0, rest -1, which becomes day -1, rest 1439, or 23:59.
    if (rest < 0) {
        rest += 1440;
        --days;
    }
    UtilAddDays(&d, (int)days);
    d.hour = (uint8_t)(rest / 60);
    d.minute = (uint8_t)(rest % 60);
    return d;
}

// A marker has year 1 and bytes 2 to 7 all 1, or the same with 2.
bool UtilControlIsMarker(const TesDateTime& d) {
    const uint8_t* b = (const uint8_t*)&d;
    bool ones = d.year == 1, twos = d.year == 2;
    for (int i = 2; i < 8; ++i) {
        ones = ones && b[i] == 1;
        twos = twos && b[i] == 2;
    }
    return ones || twos;
}
