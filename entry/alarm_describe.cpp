// The texts an alarm shows about its entry: the entry's kind with its date and time, and
// the pop-up's message (the alarm's own text, then the entry's one-line description).
#include <string.h>

#include <string>

#include "alarms.h"
#include "alarms_res.h"
#include "app_data.h"
#include "framework/section_instance.h"
#include "entry.h"
#include "entry_handlers.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace {

// Builds two texts for an alarm from its entry. The description finds the entry's open section
// view, gives a yearly entry the year of the page on show, formats date and time, and inserts them
// with the kind into a resource string. The pop-up text puts the alarm's own message before a line
// obtained by raising a pump message. A kind other than the calendar lends its pages' year only
// after it has registered a source through AlarmSetPageDateSource; those sources are shared by all
// windows.
const int kAlarmMessage = 8;
const DWORD kCalendarKind = 256;
const int kShortTime = UTIL_TIME_SHORT;
const int kKindText = 4;

// Whose year a yearly entry's date takes: the section the left page shows, else the right's.
SectionInstance* ShownSection(HWND window) {
    AppData* app = AppGetData(window);
    if (!app) return nullptr;
    // A section with a nonzero leafWord is passed over, so the right page can supply the year when
    // the left one is such a leaf.
    if (app->LeftSection && !app->LeftSection->leafWord) return app->LeftSection;
    if (app->RightSection && !app->RightSection->leafWord) return app->RightSection;
    return nullptr;
}

// The kinds whose pages carry their own dates, registered as they start.
struct PageDateRow {
    DWORD kind;
    AlarmPageDateProc source;
};
const int kPageDateKinds = 8;
// A null source marks a free row; being a global, the table starts with each row free.
PageDateRow g_pageDates[kPageDateKinds];

AlarmPageDateProc PageDateSource(DWORD kind) {
    for (const PageDateRow& row : g_pageDates)
        if (row.source && row.kind == kind) return row.source;
    return nullptr;
}

// Changes only the year, so the result may be an impossible date that the caller has to correct.
bool YearShown(HWND window, TesDateTime* date) {
    SectionInstance* shown = ShownSection(window);
    if (!shown) return UtilRaiseError(1, "no section is shown"), false;
    if (shown->type == kCalendarKind) {
        TesDateTime current;
        if (!CalFocusDate(window, shown, &current)) return false;
        date->year = current.year;
        return true;
    }
    // A page without a date, or a kind whose pages have none, leaves the entry its own year.
    AlarmPageDateProc source = PageDateSource(shown->type);
    AppData* app = AppGetData(window);
    if (!source || !app) return true;
    const int page = shown == app->LeftSection ? app->LeftPage : app->RightPage;
    // Zeroed so that a source which succeeds without filling in a date shows as year 0 and is
    // ignored.
    TesDateTime first{};
    if (source(shown, page, &first) && first.year) date->year = first.year;
    return true;
}

// A 29 February in a year without one is shown as the 28th.
void KeepValid(TesDateTime* date) {
    while (date->day > 28 && !UtilIsValidDate(date)) --date->day;
}

std::string LoadText(UINT id) {
    char text[512] = "";
    // LoadStringA returns the length, so a missing string and an empty one both count as an error
    // here.
    if (LoadStringA(UtilGetResourceModule(), id, text, sizeof text) <= 0) UtilRaiseError(41, id);
    return text;
}

}  // namespace

void AlarmSetPageDateSource(DWORD kind, AlarmPageDateProc source) {
    // A kind already listed has its row reused, which keeps one row per kind. Passing a null
    // source for it frees the row.
    for (PageDateRow& row : g_pageDates)
        if (row.source && row.kind == kind) {
            row.source = source;
            return;
        }
    for (PageDateRow& row : g_pageDates)
        if (!row.source) {
            row = {kind, source};
            return;
        }
}

BOOL AlarmEntryDescription(HWND window, BackRecord entry, const TesDateTime* date, char* out, int size) {
    // Emptied first, so that the early failures below leave an empty string.
    if (size > 0) out[0] = '\0';
    EntrySectionView* view = EntryFindSectionView(window, entry);
    if (!view) return UtilRaiseError(1, "the entry's section is not open"), FALSE;
    // A copy, so the caller's date keeps its own year.
    TesDateTime d = *date;
    if (AlarmIsYearly(entry)) {
        // An entry of 29 February 2024 on a page of 2023 becomes 29 February 2023 here, and
        // KeepValid then takes it back to the 28th.
        if (!YearShown(window, &d)) return FALSE;
        KeepValid(&d);
    }
    char timeText[201] = "", dateText[201] = "";
    std::string picture = LoadText(IDS_ALARM_DATE_PICTURE);
    std::string format = LoadText(IDS_ALARM_TITLE_DATE);
    if (picture.empty() || format.empty()) return FALSE;
    if (!UtilFormatDate(&d, nullptr, timeText, kShortTime, sizeof timeText) ||
        !UtilFormatDate(&d, picture.c_str(), dateText, 0, sizeof dateText))
        return UtilRaiseError(1, "UtilFormatDate"), FALSE;
    char* kind = BookQueryObjectText(window, (PumpObject*)view, kKindText);
    if (!kind) {
        if (!UtilGetErrorCode()) UtilRaiseError(1, "the entry has no kind");
        return FALSE;
    }
    // Matched by position: %1 is the kind, %2 the date, %3 the time. The argument-array flag makes
    // FormatMessage read this array instead of a va_list.
    const DWORD_PTR inserts[] = {(DWORD_PTR)kind, (DWORD_PTR)dateText, (DWORD_PTR)timeText};
    DWORD written = FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, format.c_str(), 0, 0,
                                   out, (DWORD)size, (va_list*)inserts);
    // The kind text belongs to this method and is freed before the result is tested, so both
    // outcomes release it.
    HeapFree(GetProcessHeap(), 0, kind);
    if (!written) return UtilRaiseError(1, "FormatMessage"), FALSE;
    return TRUE;
}

BOOL AlarmPopupText(HWND window, BackRecord alarm, BackRecord entry, char* out, int size) {
    if (size <= 0) return FALSE;
    out[0] = '\0';
    // Null without a pending error means the alarm has no text of its own; null with one is a
    // failure.
    const char* message = (const char*)BackAlarmFieldGet(BackRecGetTable(alarm), alarm, kAlarmMessage, 0);
    if (!message && UtilGetErrorCode()) return FALSE;
    std::string text = message ? message : "";
    if (!text.empty()) text += "\r\n";
    char line[256] = "";
    EntryTextRequest request = {};
    request.view = EntryFindSectionView(window, entry);
    request.record = (INT_PTR)entry;
    request.text = line;
    request.size = sizeof line;
    request.format = 1;
    if (PumpRaiseEventEvent(window, PUMP_MSG_ENTRY_TEXT, 0, (LPARAM)&request, nullptr, nullptr) == PUMP_FAIL)
        return FALSE;
    text += line;
    // Cuts the text to size - 1 characters and ends it with a null. With size 10, "Call", a line
    // break and "Lunch" come out as "Call", the two line-break characters and "Lun".
    lstrcpynA(out, text.c_str(), size);
    return TRUE;
}
