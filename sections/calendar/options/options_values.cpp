// The values the options dialogs read back from their controls, kept apart from the dialog
// so that their edge cases are checked without one.
#include "cal_options.h"

#include <stdlib.h>

#include "tsutil.h"

int CalOptionsMinutesOfDay(const TesDateTime* day, const TesDateTime* at) {
    if (!day || !at) return 0;
    const long days = UtilDayNumber(at->year, at->month, at->day) - UtilDayNumber(day->year, day->month, day->day);
    const long minutes = days * 24 * 60 + at->hour * 60 + at->minute;
    return minutes < 0 ? 0 : minutes > 24 * 60 ? 24 * 60 : (int)minutes;
}

int CalOptionsShowLines(BOOL lines, const char* number) {
    if (!lines || !number || !number[0]) return 0;
    // The field takes four digits; the lines shown are 1 to 999.
    const int count = atoi(number);
    return count < 1 ? 1 : count > 999 ? 999 : count;
}
