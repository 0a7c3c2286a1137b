// The TimeTracker over the book's rings while an appointment is edited in place: it shows the
// appointment's span on the ruler of its day's working hours and writes the start and end
// back when the user drags them; a cancelled edit takes back what it wrote.
#include "cal_grid.h"

#include "app_data.h"
#include "framework/section_instance.h"
#include "render/field_edit.h"
#include "render/stock.h"
#include "sections/calendar/appointments/appointments.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"
#include "util_controls.h"
#include "pump_group.h"

namespace {

const UINT kTrackerArea = 0x80000300;  // the rings between the pages
const DWORD kShowTracker = 0x80;       // Show Icons: the TimeTracker while editing
const int kTrackerFont = 61;
const int kGap = 2;
const int kShownDays = 2;              // the ruler may run to two days after the start
const int kHourWidth = 24;
const int kMinWidth = 192;
const int kHeight = 36;

enum Word { W_SECTION, W_ENTRY, W_CONTROL };

bool ReadDate(BackRecord entry, int field, TesDateTime* out) {
    const void* value = BackFieldGet(entry, field, nullptr);
    if (!value) return false;
    *out = *(const TesDateTime*)value;
    return UtilIsValidDate(out) != FALSE;
}

// The working hours of the entry's day, in minutes: the weekday's own in store mode 1.
void DayHours(const CalendarState* state, const TesDateTime& start, int* from, int* to) {
    *from = state->options.workDayStart;
    *to = state->options.workDayEnd;
    int weekday = 0;
    if (BackGetStoreMode() == 1 && UtilGetDayOfWeek(&start, &weekday, 1)) {
        *from = state->options.dayStart[weekday % 7];
        *to = state->options.dayEnd[weekday % 7];
    }
}

// Centred over the area, and beside the focused object when it would cover it.
RECT PlaceOver(HWND window, const RECT& area, int width) {
    RECT r = area;
    r.left = area.left + (area.right - area.left - width) / 2;
    r.right = r.left + width;
    PumpFocusState* focus = PumpGetFocusState(window);
    PumpObject* focused = focus ? focus->focused : nullptr;
    RECT overlap;
    if (focused && IntersectRect(&overlap, &r, &focused->attributes->rect)) {
        const RECT& f = focused->attributes->rect;
        RECT client;
        GetClientRect(window, &client);
        if (f.left - kGap - width >= client.left) OffsetRect(&r, f.left - kGap - width - r.left, 0);
        else OffsetRect(&r, f.right + kGap - r.left, 0);
    }
    return r;
}

bool SetDateField(BackRecord entry, int field, const TesDateTime& value) {
    TesDateTime old = {};
    if (ReadDate(entry, field, &old) && UtilCompareDateTimes(&old, &value) == 0) return true;
    return BackFieldSet(entry, field, &value, 1) != FALSE;
}

// The control's notification: on a user move, the entry takes the new start and end.
int TrackerNotify(PumpMsg* msg, uintptr_t* data) {
    if (HIWORD(msg->wParam) != UTIL_NOTIFY_CHANGED) return PUMP_CONTINUE;
    auto entry = (BackRecord)data[W_ENTRY];
    HWND control = (HWND)data[W_CONTROL];
    TesDateTime start = {}, end = {};
    if (SendMessageA(control, UTIL_TRACK_GET_START, 0, (LPARAM)&start) == UTIL_CTL_FAIL ||
        SendMessageA(control, UTIL_TRACK_GET_END, 0, (LPARAM)&end) == UTIL_CTL_FAIL)
        return PUMP_CONTINUE;
    try {
        if (!SetDateField(entry, CAL_FIELD_START, start) || !SetDateField(entry, CAL_FIELD_END, end)) return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    return PUMP_HANDLED;
}

// The edit ends: a cancelled one takes back the entry's unsaved changes; the control goes.
int TrackerEditEnd(PumpMsg* msg, uintptr_t* data) {
    HWND window = msg->window;
    auto entry = (BackRecord)data[W_ENTRY];
    if (msg->wParam == 0 && entry && BackRecIsStored(entry)) {
        BackRecRevert(entry);
        if (PumpObject* shown = PumpFindObjectByEntry(window, (uintptr_t)entry, 0, 0)) PumpInvalidateObject(window, shown);
    }
    if (IsWindow((HWND)data[W_CONTROL])) DestroyWindow((HWND)data[W_CONTROL]);
    return PUMP_CONTINUE;
}

HWND MakeTracker(HWND window, const CalendarState* state, BackRecord entry, const RECT& area) {
    TesDateTime start = {}, end = {};
    if (!ReadDate(entry, CAL_FIELD_START, &start) || !ReadDate(entry, CAL_FIELD_END, &end)) return nullptr;
    int from = 0, to = 0;
    DayHours(state, start, &from, &to);
    int hours = (to / 60) - (from / 60);
    if (hours < 1) hours = 24 - from / 60;
    // The ruler is wider than the rings it stands over: centred on them, a step per hour.
    int width = hours * kHourWidth < kMinWidth ? kMinWidth : hours * kHourWidth;
    RECT r = PlaceOver(window, area, width);
    r.bottom = r.top + kHeight;
    HWND control = CreateWindowExA(0, UTIL_CLASS_TIME_TRACKER, "", WS_CHILD | WS_BORDER, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, window, (HMENU)(uintptr_t)CAL_TIME_TRACKER_ID,
                                   GetModuleHandleA(nullptr), nullptr);
    if (!control) return nullptr;
    TesDateTime shown = start;
    shown.hour = (uint8_t)(from / 60);
    shown.minute = shown.second = shown.hundredths = 0;
    TesDateTime first = start, last = start;
    first.hour = first.minute = first.second = first.hundredths = 0;
    last = first;
    UtilAddDays(&last, kShownDays);
    bool ok = SendMessageA(control, UTIL_TRACK_SET_SHOWN, 0, (LPARAM)&shown) != UTIL_CTL_FAIL &&
              SendMessageA(control, UTIL_TRACK_SET_HOURS, (WPARAM)hours, 0) != UTIL_CTL_FAIL &&
              SendMessageA(control, UTIL_TRACK_FIRST_DAY, 0, (LPARAM)&first) != UTIL_CTL_FAIL &&
              SendMessageA(control, UTIL_TRACK_LAST_DAY, 0, (LPARAM)&last) != UTIL_CTL_FAIL &&
              SendMessageA(control, UTIL_TRACK_SET_START, 0, (LPARAM)&start) != UTIL_CTL_FAIL &&
              SendMessageA(control, UTIL_TRACK_SET_END, 0, (LPARAM)&end) != UTIL_CTL_FAIL;
    if (!ok) {
        DestroyWindow(control);
        return nullptr;
    }
    SendMessageA(control, WM_SETFONT, (WPARAM)BookGetStockObject(window, kTrackerFont, 0), 0);
    ShowWindow(control, SW_SHOWNA);
    return control;
}

}  // namespace

int CalCreateTimeTracker(PumpMsg* msg, uintptr_t* data) {
    auto* section = (SectionInstance*)data[0];
    auto* request = (const FieldEditEntryRecord*)msg->lParam;
    BackRecord entry = request ? request->entry : 0;
    CalendarState* state = CalGetState(section);
    int column = 0;
    if (!state || entry <= 0 || !(state->options.showIcons & kShowTracker) ||
        !CalColumnOfTable(section, BackRecGetTable(entry), &column))
        return PUMP_CONTINUE;
    HWND window = msg->window;
    PumpGroupScope group(window);
    if (!group.IsOpen()) return PUMP_FAIL;
    PumpObject* area = PumpGetObjectFromID(window, kTrackerArea);
    if (!area) return PUMP_CONTINUE;
    HWND control = nullptr;
    try {
        control = MakeTracker(window, state, entry, area->attributes->rect);
        if (!control) {
            if (!UtilIsErrorPending()) UtilRaiseError(5, "CalCreateTimeTracker");
            return PUMP_FAIL;
        }
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)section, (uintptr_t)entry, (uintptr_t)control, 0, 0};
        if (!PumpAddTransientEventEvent(window, PUMP_MSG_EDIT_END, PUMP_APPEND, words, TrackerEditEnd, nullptr,
                                        PUMP_MSG_EDIT_END) ||
            !PumpAddEventTransientControlNotifyEvent(window, CAL_TIME_TRACKER_ID, PUMP_APPEND, words, TrackerNotify,
                                                     nullptr, PUMP_MSG_EDIT_END)) {
            DestroyWindow(control);
            return PUMP_FAIL;
        }
    } catch (CTesException*) {
        if (control) DestroyWindow(control);
        return PUMP_FAIL;
    }
    group.End(TRUE);
    return PUMP_CONTINUE;
}
