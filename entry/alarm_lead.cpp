// The lead of an alarm: an amount of minutes, hours, days, months or years before or after
// a moment, kept within the years the store can hold, and the unit lists that name them.
#include <stdlib.h>

#include "alarms.h"
#include "alarms_res.h"
#include "tsutil.h"

namespace {

// Names of the units, by index, for an amount of one and for any other amount.
const UINT kSingularNames[ALARM_UNIT_COUNT] = {IDS_ALARM_MINUTE, IDS_ALARM_HOUR, IDS_ALARM_DAY, IDS_ALARM_MONTH,
                                               IDS_ALARM_YEAR};
const UINT kPluralNames[ALARM_UNIT_COUNT] = {IDS_ALARM_MINUTES, IDS_ALARM_HOURS, IDS_ALARM_DAYS, IDS_ALARM_MONTHS,
                                             IDS_ALARM_YEARS};

const int kFirstAlarmYear = 1801, kLastAlarmYear = 2100;

TesDateTime NewYear(int year) { return TesDateTime{(uint16_t)year, 1, 1, 0, 0, 0, 0}; }

bool Add(TesDateTime* when, int amount, int unit) {
    switch (unit) {
    case ALARM_UNIT_MINUTES: return UtilAddToDateTime(when, 0, 0, 0, 0, amount, 0, 0) != FALSE;
    case ALARM_UNIT_HOURS: return UtilAddToDateTime(when, 0, 0, 0, amount, 0, 0, 0) != FALSE;
    case ALARM_UNIT_DAYS: return UtilAddToDateTime(when, 0, 0, amount, 0, 0, 0, 0) != FALSE;
    case ALARM_UNIT_MONTHS: return UtilAddToDateTime(when, 0, amount, 0, 0, 0, 0, 0) != FALSE;
    default: return UtilAddToDateTime(when, amount, 0, 0, 0, 0, 0, 0) != FALSE;
    }
}

// The amount of the unit that lies between base and the clamped time.
int FittingAmount(const TesDateTime& base, const TesDateTime& out, int unit) {
    int days = 0, hours = 0, minutes = 0;
    UtilDateTimeDifference(&base, &out, &days, &hours, &minutes, nullptr);
    switch (unit) {
    case ALARM_UNIT_MINUTES: return abs(days * 1440 + hours * 60 + minutes);
    case ALARM_UNIT_HOURS: return abs(days * 24 + hours);
    case ALARM_UNIT_DAYS: return abs(days);
    case ALARM_UNIT_MONTHS: return abs(out.year - base.year - 1) * 12;
    default: return abs(out.year - base.year);
    }
}

}  // namespace

BOOL AlarmComputeTime(const TesDateTime* base, int before, int amount, int unit, TesDateTime* out, int* fitting,
                      int* clamped) {
    if (unit < 0 || unit >= ALARM_UNIT_COUNT) return FALSE;
    if (before) amount = -amount;
    *out = *base;
    bool wasClamped = false;
    // A sum past the years the date functions hold lies past the limits as well.
    if (!Add(out, amount, unit)) {
        *out = NewYear(amount < 0 ? kFirstAlarmYear : kLastAlarmYear);
        wasClamped = true;
    } else if (out->year < kFirstAlarmYear) {
        *out = NewYear(kFirstAlarmYear);
        wasClamped = true;
    } else if (out->year > kLastAlarmYear) {
        *out = NewYear(kLastAlarmYear);
        wasClamped = true;
    }
    if (!wasClamped) {
        if (clamped) *clamped = 0;
        return TRUE;
    }
    if (fitting) *fitting = FittingAmount(*base, *out, unit);
    if (clamped) *clamped = 1;
    UtilMessageBox(GetFocus(), nullptr, nullptr, IDS_ALARM_LEAD_CLAMPED, MB_ICONINFORMATION);
    return TRUE;
}

BOOL AlarmFillLeadUnits(HWND list, int one) {
    LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
    SendMessageA(list, CB_RESETCONTENT, 0, 0);
    const UINT* names = one ? kSingularNames : kPluralNames;
    for (int i = 0; i < ALARM_UNIT_COUNT; ++i) {
        char text[128] = "";
        if (LoadStringA(UtilGetResourceModule(), names[i], text, sizeof text) <= 0)
            return UtilRaiseError(41, names[i]), FALSE;
        SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)text);
    }
    SendMessageA(list, CB_SETCURSEL, selected == CB_ERR ? 0 : (WPARAM)selected, 0);
    return TRUE;
}

BOOL AlarmFillLeadUnitsFor(HWND list, int one) { return AlarmFillLeadUnits(list, one); }
