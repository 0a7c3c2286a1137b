// The year view's instance: its page count and section-scope answers when the sections
// start, its page-scope answers while it is on show, and what it leaves behind when the
// spread turns away. Its pages read and write the Calendar state of the calendar after it.
#include "year_view.h"

#include <initializer_list>

#include "app_data.h"
#include "book/book_handlers.h"
#include "book/edge_tabs.h"
#include "framework/section_instance.h"
#include "pump_group.h"
#include "sections/calendar/calendar.h"
#include "section_class.h"
#include "tsutil.h"
#include "year_private.h"

namespace {

// Ties a year view to the calendar that follows it, through handlers with two lifetimes.
// CalYearViewStart binds the section table when the sections start, with the section's removal as
// end message. CalBindYearView, itself one of those handlers, binds the page table when the year
// view becomes current, with the spread's leaving as end message. A handler finds in its caller
// data either the year instance or the calendar reached through year->next. The bit in the
// calendar's row follows the same course: set once the pages are bound, cleared on leaving,
// removal or rearrangement.
const DWORD kYearViewShows = 0x4;     // set in the calendar's row while its year view shows
const UINT kMonthItem = 3055;
const UINT kFirstFormatCommand = 3050;
const UINT kYearCommand = 3057;
const UINT kSectionsRearranged = 5412;
const int kWriteAccess = 3;

struct Binding {
    UINT message;
    int where;
    PumpHandlerProc handler;
    bool calendarData;   // the handler takes the calendar, not the year view
};

int YearViewStop(PumpMsg* msg, uintptr_t* data);
int PageRelease(PumpMsg* msg, uintptr_t* data);
int DateRange(PumpMsg* msg, uintptr_t* data);
int SyncDateTracker(PumpMsg* msg, uintptr_t* data);

static const Binding kSectionBindings[] = {
    {PUMP_MSG_CURRENT_PAGE, PUMP_APPEND, CalBindYearView, false},
    {PUMP_MSG_GO_TO_DATE, PUMP_APPEND, CalYearGoToDate, false},
    {PUMP_MSG_OBJECT_TEXT, PUMP_APPEND, CalQuerySectionText, true},
    {PUMP_MSG_SECTION_REMOVED, PUMP_APPEND, YearViewStop, false},
};

// The footer rectangle messages build the two headings and the footer state messages free them,
// which is what PageRelease relies on. The go-to-date handler is put in front here, while the
// section table appends the same handler.
static const Binding kPageBindings[] = {
    {PUMP_MSG_SECTIONS_LEAVING, PUMP_APPEND, PageRelease, false},
    {PUMP_MSG_BUILD_LEFT_PAGE, PUMP_FRONT, CalYearBuildLeftPage, false},
    {PUMP_MSG_BUILD_RIGHT_PAGE, PUMP_FRONT, CalYearBuildRightPage, false},
    {PUMP_MSG_LEFT_FOOTER_RECT, PUMP_APPEND, CalYearBuildLeftHeading, false},
    {PUMP_MSG_RIGHT_FOOTER_RECT, PUMP_APPEND, CalYearBuildRightHeading, false},
    {PUMP_MSG_LEFT_FOOTER_STATE, PUMP_APPEND, CalFreeLeftHeading, true},
    {PUMP_MSG_RIGHT_FOOTER_STATE, PUMP_APPEND, CalFreeRightHeading, true},
    {PUMP_MSG_EDGE_TABS, PUMP_APPEND, DateRange, false},
    {PUMP_MSG_FOCUS_CHANGED, PUMP_APPEND, SyncDateTracker, false},
    {PUMP_MSG_GO_TO_DATE, PUMP_FRONT, CalYearGoToDate, false},
};

bool Bind(HWND window, const Binding& b, SectionInstance* year, UINT endMessage) {
    // The first word is the instance the handler expects and the remaining words are zero. A
    // handler marked calendarData casts that word to the calendar, so a wrong flag in a table
    // would hand it the wrong instance.
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)(b.calendarData ? year->next : year)};
    return PumpAddTransientEventEvent(window, b.message, b.where, words, b.handler, nullptr, endMessage) != 0;
}

// Sets or clears the year-view bit in a section row's Heuristics, in the record only.
void SetShowsBit(SectionInstance* section, bool on) {
    // Callers pass year->next unchecked, so a missing instance or row is accepted here and changes
    // nothing.
    if (!section || !section->sectionRecord) return;
    DWORD flags = 0;
    if (const void* value = BackFieldGet(section->sectionRecord, SECTIONS_FIELD_FLAGS, nullptr))
        flags = *(const DWORD*)value;
    // Only this bit changes and the other flags survive: 0x5 becomes 0x1 when cleared, and 0x1
    // becomes 0x5 when set. A row without the field counts as 0.
    flags = on ? flags | kYearViewShows : flags & ~kYearViewShows;
    BackFieldSet(section->sectionRecord, SECTIONS_FIELD_FLAGS, &flags, 1);
}

// The book's sections were rearranged: neither row keeps the year-view bit, and both rows are
// written where the book may be written.
int ClearViewFlags(PumpMsg*, uintptr_t* data) {
    auto* year = (SectionInstance*)data[0];
    if (!year) return PUMP_CONTINUE;
    SetShowsBit(year, false);
    SetShowsBit(year->next, false);
    SectionInstance* calendar = year->next;
    // Access is asked of the calendar's table alone, and its answer decides for both rows. Without
    // write access the bits stay cleared in the records and the event goes on as usual.
    if (calendar && calendar->sectionRecord && calendar->sectionTable &&
        BackTableGetAccess(calendar->sectionTable) >= kWriteAccess) {
        // The year view's row is written first. A failed lock or write ends the loop, so a failure
        // there leaves the calendar's row unwritten.
        for (SectionInstance* s : {year, calendar})
            if (s->sectionRecord && (BackRecLock(s->sectionRecord) != 1 || !BackRecWrite(s->sectionRecord, 1)))
                return PUMP_FAIL;
    }
    return PUMP_CONTINUE;
}

int YearViewStop(PumpMsg* msg, uintptr_t* data) {
    auto* year = (SectionInstance*)data[0];
    // The message comes for the removal of other sections too; lParam tells which one is going.
    if (!year || (SectionInstance*)msg->lParam != year) return PUMP_CONTINUE;
    SetShowsBit(year, false);
    SetShowsBit(year->next, false);
    return PUMP_CONTINUE;
}

int PageRelease(PumpMsg* msg, uintptr_t* data) {
    auto* year = (SectionInstance*)data[0];
    HWND window = msg->window;
    // The menu item is one of the format commands bound for the year page, and its check mark must
    // not outlast the page.
    if (HMENU bar = GetMenu(window))
        if (GetMenuState(bar, kMonthItem, MF_BYCOMMAND) & MF_CHECKED) CheckMenuItem(bar, kMonthItem, MF_UNCHECKED);
    // The year view's own bit needs no clearing here, since CalBindYearView cleared it when the
    // page was shown.
    if (year) SetShowsBit(year->next, false);
    // Raising the footer state events runs the heading-freeing handlers of the page table, which
    // take the calendar as their data. Each gets its heading object, looked up by id, in lParam.
    PumpRaiseEventEvent(window, PUMP_MSG_LEFT_FOOTER_STATE, 1, (LPARAM)PumpGetObjectFromID(window, 0x80000229u),
                        nullptr, nullptr);
    PumpRaiseEventEvent(window, PUMP_MSG_RIGHT_FOOTER_STATE, 1, (LPARAM)PumpGetObjectFromID(window, 0x8000022Au),
                        nullptr, nullptr);
    return PUMP_CONTINUE;
}

// The edge tabs of a year page: one tab per year of the view, the page's year shown.
int DateRange(PumpMsg* msg, uintptr_t* data) {
    auto* year = (SectionInstance*)data[0];
    auto* request = (EdgeTabRequest*)msg->lParam;
    // Requests for another section's tabs are passed on untouched; only an answered one returns
    // PUMP_HANDLED.
    if (!request || request->section != year) return PUMP_CONTINUE;
    request->kind = 1;
    UtilSetDateTime(&request->firstDate, 1800, 1, 1, 0, 0, 0, 0);
    UtilSetDateTime(&request->lastDate, CAL_YEAR_LAST, 12, 31, 0, 0, 0, 0);
    // A nonzero side means the right page. Left page 249 gives (249 + 1) / 2 + 1800 = 1925 and
    // right page 250 gives 250 / 2 + 1800 = 1925, so both halves of a spread show the same tab.
    UtilSetDateTime(&request->baseDate, CalYearOfPage(request->page, request->side != 0), 1, 1, 0, 0, 0, 0);
    return PUMP_HANDLED;
}

// The date tracker follows the focused day or month name.
int SyncDateTracker(PumpMsg* msg, uintptr_t* data) {
    auto* year = (SectionInstance*)data[0];
    AppData* app = AppGetData(msg->window);
    const PumpFocusState* focus = PumpGetFocusState(msg->window);
    PumpObject* object = focus ? focus->focused : nullptr;
    if (!app || !object || !app->DateTrackerWindow) return PUMP_CONTINUE;
    TesDateTime date;
    if (!CalYearObjectDate(object, year, &date)) return PUMP_CONTINUE;
    // SendMessage returns after the tracker has handled the date, so the address of a local is
    // good for the whole call.
    SendMessageA(app->DateTrackerWindow, UTIL_DATE_SET, 0, (LPARAM)&date);
    return PUMP_CONTINUE;
}

}  // namespace

SectionInstance* CalYearViewOf(SectionInstance* calendar) {
    // Looks just one place back: the year view has to stand directly before its calendar to be
    // found.
    SectionInstance* year = calendar ? calendar->prev : nullptr;
    return year && year->type == CAL_YEAR_VIEW_TYPE ? year : nullptr;
}

CalendarState* CalYearState(SectionInstance* year) {
    return year && year->type == CAL_YEAR_VIEW_TYPE ? CalGetState(year->next) : nullptr;
}

int CalYearViewStart(PumpMsg* msg, uintptr_t* data) {
    auto* record = (const SectionClass*)data[0];
    auto* year = (SectionInstance*)msg->lParam;
    // The start message arrives for sections of other types as well, and those pass through
    // unchanged.
    if (!record || !year || year->type != CAL_YEAR_VIEW_TYPE) return PUMP_CONTINUE;
    year->pageCount = CAL_YEAR_PAGE_COUNT;
    PumpGroupScope group(msg->window);
    if (!group.IsOpen()) return PUMP_FAIL;
    try {
        // The group is ended with TRUE only after all bindings succeeded. A refusal or a thrown
        // error becomes PUMP_FAIL before that point.
        for (const Binding& b : kSectionBindings)
            if (!Bind(msg->window, b, year, PUMP_MSG_SECTION_REMOVED)) return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    group.End(TRUE);
    return PUMP_CONTINUE;
}

int CalBindYearView(PumpMsg* msg, uintptr_t* data) {
    auto* year = (SectionInstance*)data[0];
    // Without the calendar's state the pages have nothing to work on, so nothing is bound and no
    // bit is set.
    if (!year || (SectionInstance*)msg->lParam != year || !CalYearState(year)) return PUMP_CONTINUE;
    HWND window = msg->window;
    PumpGroupScope group(window);
    if (!group.IsOpen()) return PUMP_FAIL;
    try {
        for (const Binding& b : kPageBindings)
            if (!Bind(window, b, year, PUMP_MSG_SECTIONS_LEAVING)) return PUMP_FAIL;
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)year->next};
        // Binds the eight commands 3050 to 3057, both ends included, to one handler that works on
        // the calendar.
        for (UINT id = kFirstFormatCommand; id <= kYearCommand; ++id)
            if (!PumpAddTransientCommandEvent(window, id, PUMP_APPEND, words, CalViewFormatCommand, nullptr,
                                              PUMP_MSG_SECTIONS_LEAVING))
                return PUMP_FAIL;
    } catch (CTesException*) {
        return PUMP_FAIL;
    }
    uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)year};
    if (!PumpAddTransientEventEvent(window, kSectionsRearranged, PUMP_APPEND, words, ClearViewFlags, nullptr,
                                    PUMP_MSG_SECTIONS_LEAVING))
        return PUMP_FAIL;
    group.End(TRUE);
    // The bits change last, so a failed binding leaves both rows as they were. While the year page
    // shows, the calendar's row carries the bit and the year view's row does not.
    SetShowsBit(year->next, true);
    SetShowsBit(year, false);
    return PUMP_CONTINUE;
}
