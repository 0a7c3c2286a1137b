// A task's status from today's date and its start and due dates, the refresh of stored
// statuses when a book opens or the day changes, and the short texts of a task's fields
// that group headings and lists show.
#include "todo.h"

#include <stdio.h>
#include <string.h>

#include "sections/sect_private.h"
#include "todo_res.h"
#include "tsutil.h"

namespace {

// The text ids are found by adding the stored value to the first id, so priority 2 loads the
// string two ids after this one. The string ids must stay consecutive and in the order of the
// values, here and for the statuses.
const UINT kPriorityText = IDS_TODO_PRIORITY_0;       // + priority
const UINT kStatusText = IDS_TODO_STATUS_OVERDUE;     // + status
const UINT kNoDateText = IDS_TODO_NO_DATE;
const UINT kOpenCompletionText = IDS_TODO_NOT_COMPLETED;
const UINT kEmptyCategoryText = 1511;

// The year is compared as a number of its own and the rest byte by byte. With value 1, only year
// 1, month 1, day 1 and 1 in each time part match; a null date never does.
bool AllBytes(const TesDateTime* date, BYTE value) {
    if (!date || date->year != value) return false;
    const BYTE parts[] = {date->month, date->day, date->hour, date->minute, date->second, date->hundredths};
    for (BYTE b : parts)
        if (b != value) return false;
    return true;
}

bool ReadDate(BackRecord task, int field, TesDateTime* out) {
    const void* value = BackFieldGet(task, field, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

bool ReadInt(BackRecord task, int field, int32_t* out) {
    const void* value = BackFieldGet(task, field, nullptr);
    if (!value) return false;
    memcpy(out, value, sizeof *out);
    return true;
}

bool Today(TesDateTime* out) {
    if (!UtilGetNow(out)) return false;
    out->hour = out->minute = out->second = 0;
    return true;
}

// The status of an open task on the given day.
int StatusOn(BackRecord task, const TesDateTime* today, bool todayRead) {
    TesDateTime start, due;
    if (!ReadDate(task, TODO_FIELD_START, &start)) return TODO_STATUS_MISSING;
    if (TodoIsDateMarker(&start)) return TODO_STATUS_CURRENT;  // an undated task is always current
    // The due date and today matter only from here on, so an undated task stays current even when
    // the clock could not be read.
    if (!ReadDate(task, TODO_FIELD_DUE, &due) || !todayRead) return TODO_STATUS_MISSING;
    // With today 10 March: due 8 March is overdue and due 10 March is current. Due 12 March is
    // planned if the start is 11 March, but current if it is 9 March.
    switch (UtilCompareDates(today, &due)) {
    case 1: return TODO_STATUS_OVERDUE;
    case 0: return TODO_STATUS_CURRENT;
    case -1:
        switch (UtilCompareDates(today, &start)) {
        case 0:
        case 1: return TODO_STATUS_CURRENT;
        case -1: return TODO_STATUS_PLANNED;
        default: return TODO_STATUS_MISSING;
        }
    default: return TODO_STATUS_MISSING;
    }
}

// A resource string, cut to the buffer; empty when the library has none.
int LoadText(UINT id, char* buffer, int size) {
    if (size <= 0) return 0;
    buffer[0] = '\0';
    return LoadStringA(UtilGetResourceModule(), id, buffer, size);
}

// The key text of a task in a zero-filled scratch buffer; FALSE without text.
BOOL KeyText(BackRecord task, int viewBy, int item, char* text, int size) {
    switch (viewBy) {
    case TODO_FIELD_CATEGORIES: {
        if (!BackFieldGet(task, TODO_FIELD_CATEGORIES, nullptr)) return FALSE;
        const char* name = BackFieldGetItem(task, TODO_FIELD_CATEGORIES, item);
        // A task whose category field exists but whose item is null or empty still gets a heading
        // text; only a missing field fails.
        if (name && name[0])
            lstrcpynA(text, name, size);
        else
            LoadText(kEmptyCategoryText, text, size);
        return TRUE;
    }
    case TODO_FIELD_START:
    case TODO_FIELD_DUE:
    case TODO_FIELD_COMPLETION: {
        TesDateTime date;
        if (!ReadDate(task, viewBy, &date)) return FALSE;
        if (TodoIsDateMarker(&date)) {
            LoadText(viewBy == TODO_FIELD_COMPLETION ? kOpenCompletionText : kNoDateText, text, size);
            return TRUE;
        }
        char formatted[64] = "";
        UtilFormatDate(&date, nullptr, formatted, UTIL_DATE_LONG, (int)sizeof formatted);
        lstrcpynA(text, formatted, size);
        return TRUE;
    }
    case TODO_FIELD_PRIORITY: return TodoGetPriorityText(task, text) ? TRUE : FALSE;
    case TODO_FIELD_STATUS: return TodoGetStatusText(task, text);
    default: return TRUE;  // another field: the empty text
    }
}

}  // namespace

BOOL TodoIsNoDateMarker(const TesDateTime* date) { return AllBytes(date, 1); }
BOOL TodoIsTodayMarker(const TesDateTime* date) { return AllBytes(date, 2); }
// Either marker counts as undated, so both give a current status and the same replacement text in
// headings.
BOOL TodoIsDateMarker(const TesDateTime* date) { return TodoIsNoDateMarker(date) || TodoIsTodayMarker(date); }

// The stored status is not consulted, so a completed task would get a status from its dates;
// callers must leave completed tasks out first.
int TodoComputeStatus(BackRecord task) {
    TesDateTime today{};
    const bool todayRead = Today(&today);
    return StatusOn(task, &today, todayRead);
}

// Completion is the one stored status that wins; any other is worked out again for the given day.
// With a null day only undated tasks get a status, the rest are missing.
int TodoClassifyTask(BackRecord task, const TesDateTime* today) {
    int32_t status;
    if (!ReadInt(task, TODO_FIELD_STATUS, &status)) return TODO_STATUS_MISSING;
    if (status == TODO_STATUS_COMPLETED) return TODO_STATUS_COMPLETED;
    return StatusOn(task, today, today != nullptr);
}

// Having no table, or store mode 1, counts as success with nothing written. Otherwise all changes
// share one write bracket, committed only by End(TRUE).
BOOL TodoRefreshStatuses(BackTable table) {
    if (table == 0 || table == -1 || BackGetStoreMode() == 1) return TRUE;
    sect::TableWrite write(table);
    if (!write.IsOpen()) return FALSE;
    const int32_t low = TODO_STATUS_CURRENT, high = TODO_STATUS_MISSING;
    int count = 0;
    BackRecord* list = BackRecFindRange(table, TODO_FIELD_STATUS, &low, &high, &count);
    // A null list without a pending error means no task matched, so the empty bracket is closed as
    // a success.
    if (!list) return UtilIsErrorPending() ? FALSE : write.End(TRUE);
    // Frees the list on every way out, exceptions included. Declared after the bracket, it is
    // destroyed before it.
    struct ListGuard {
        BackRecord* list;
        ~ListGuard() { BackRecListFree(list); }
    } guard{list};
    for (int i = 0; i < count; ++i) {
        BackRecord task = list[i];
        int32_t stored;
        // Ended without commit, the bracket takes back what was written before.
        if (!ReadInt(task, TODO_FIELD_STATUS, &stored)) return FALSE;
        // Only current and planned tasks are worked out again; a stored overdue status stays as it
        // is.
        if (stored != TODO_STATUS_CURRENT && stored != TODO_STATUS_PLANNED) continue;
        const int32_t status = TodoComputeStatus(task);
        // One task with unreadable dates ends the whole refresh instead of being stored as
        // missing. An error already pending is kept, since it names the first cause.
        if (status == TODO_STATUS_MISSING) {
            if (!UtilIsErrorPending()) UtilRaiseError(1, "A task's dates cannot be read.");
            return FALSE;
        }
        // A task that cannot be locked is passed over, keeps its old status and does not fail the
        // refresh.
        if (status == stored || BackRecLock(task) != 1) continue;
        if (!BackFieldSet(task, TODO_FIELD_STATUS, &status, 1) || !BackRecWrite(task, 1)) return FALSE;
    }
    return write.End(TRUE);
}

BOOL TodoGetPriorityText(BackRecord task, char* buffer) {
    if (!buffer) return FALSE;
    buffer[0] = '\0';
    int32_t priority;
    if (!ReadInt(task, TODO_FIELD_PRIORITY, &priority) || priority < 0 || priority > TODO_PRIORITY_NONE) return FALSE;
    return LoadText(kPriorityText + (UINT)priority, buffer, TODO_TEXT_SIZE) > 0;
}

BOOL TodoGetStatusText(BackRecord task, char* buffer) {
    if (!buffer) return FALSE;
    buffer[0] = '\0';
    int32_t status;
    // Missing is refused by name, as the range check alone does not rule it out.
    if (!ReadInt(task, TODO_FIELD_STATUS, &status) || status < 0 || status > TODO_STATUS_COMPLETED ||
        status == TODO_STATUS_MISSING)
        return FALSE;
    return LoadText(kStatusText + (UINT)status, buffer, TODO_TEXT_SIZE) > 0;
}

// The text is built in full-size scratch and then cut, so the caller's buffer may be smaller: size
// 8 keeps 7 characters and the terminator. The item matters only for categories.
BOOL TodoFormatColumnText(BackRecord task, const TodoState* state, char* buffer, int size, int item) {
    if (!state || !buffer || size <= 0) return FALSE;
    buffer[0] = '\0';
    char text[TODO_TEXT_SIZE] = {};
    if (!KeyText(task, state->options.viewBy, item, text, (int)sizeof text)) return FALSE;
    lstrcpynA(buffer, text, size);
    return TRUE;
}

// Returns the size with the terminator, so "Home" gives 5, or -1 on failure.
int TodoMeasureColumnText(BackRecord task, const TodoState* state, int item) {
    if (!state) return -1;
    const int viewBy = state->options.viewBy;
    switch (viewBy) {
    case TODO_FIELD_CATEGORIES:
    case TODO_FIELD_START:
    case TODO_FIELD_DUE:
    case TODO_FIELD_COMPLETION:
    case TODO_FIELD_PRIORITY:
    case TODO_FIELD_STATUS: break;
    // KeyText would accept an unknown field with an empty text and so measure 1; it is refused
    // here instead.
    default: UtilRaiseError(1, "TodoMeasureColumnText"); return -1;
    }
    char text[TODO_TEXT_SIZE] = {};
    if (!KeyText(task, viewBy, item, text, (int)sizeof text)) return -1;
    return lstrlenA(text) + 1;
}

// Gives 1 for the same day, 0 for another and -1 when a date cannot be had; the time of day is
// ignored. The today marker stands for the current date only when todayFlag is set.
int TodoGetDateOrToday(BackRecord task, const TesDateTime* date, int field, BOOL todayFlag) {
    TesDateTime value;
    if (!date || !ReadDate(task, field, &value)) return -1;
    if (todayFlag && TodoIsTodayMarker(&value) && !UtilGetNow(&value)) return -1;
    return value.year == date->year && value.month == date->month && value.day == date->day ? 1 : 0;
}

void TodoCutAtLineBreak(char* text) {
    if (!text) return;
    // Without a line break strcspn gives the full length, and the terminator is merely written
    // over itself.
    text[strcspn(text, "\r\n")] = '\0';
}

// Decides whether two tasks share a group. A value missing on either side, or on both, means they
// do not; a field that is not a view-by field puts all tasks together.
BOOL TodoSameKey(BackRecord a, int itemA, BackRecord b, int itemB, int viewBy) {
    switch (viewBy) {
    case TODO_FIELD_CATEGORIES: {
        if (!BackFieldGet(a, viewBy, nullptr) || !BackFieldGet(b, viewBy, nullptr)) return FALSE;
        const char* x = BackFieldGetItem(a, viewBy, itemA);
        const char* y = BackFieldGetItem(b, viewBy, itemB);
        return lstrcmpA(x ? x : "", y ? y : "") == 0;
    }
    case TODO_FIELD_START:
    case TODO_FIELD_DUE:
    case TODO_FIELD_COMPLETION: {
        TesDateTime x, y;
        if (!ReadDate(a, viewBy, &x) || !ReadDate(b, viewBy, &y)) return FALSE;
        // The whole date is compared, time included, so the same day at 9:00 and at 10:00 makes
        // two keys.
        return memcmp(&x, &y, sizeof x) == 0;
    }
    case TODO_FIELD_PRIORITY:
    case TODO_FIELD_STATUS: {
        int32_t x, y;
        if (!ReadInt(a, viewBy, &x) || !ReadInt(b, viewBy, &y)) return FALSE;
        return x == y;
    }
    default: return TRUE;
    }
}
