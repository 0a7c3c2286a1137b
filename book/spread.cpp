// The spread: page counts of the section instances, which page faces which, and the
// questions the rest of the window asks about the two sides on show.
#include "book_handlers.h"

#include "app_data.h"
#include "framework/section_instance.h"
#include "framework/calendar_state.h"
#include "section_class.h"
#include "book_internal.h"
#include "util_error.h"
#include "turn_trace.h"

namespace {

// Works out which page lies next to a given one and answers what the left and right sides show.
// BookFindTurnTarget walks the linked section instances and asks BookSpreadSkips about each
// candidate, which in turn gets page counts through BookGetPageCount. Counts are cached in the
// instance, with -1 for unknown, so the hint of the first successful request can decide later
// answers. Failure is reported apart from the answer itself, so callers must test the return value
// before using the outputs.
const WORD kCalendarYearView = 7;
const DWORD kCalendarSecondView = 258;

// The calendar's view format, from its section data.
WORD CalendarView(const SectionInstance* instance) {
    const CalendarState* state = CalGetState(instance);
    return state ? state->options.displayMode : 0;
}

// The hidden bit of the section record; false when it cannot be read.
bool ReadHidden(const SectionInstance* instance, bool* hidden) {
    DWORD flags = 0;
    // An instance without a record has no flags to read and counts as visible.
    if (!instance->sectionRecord) {
        *hidden = false;
        return true;
    }
    if (!SectReadFlags(instance, &flags)) return false;
    *hidden = (flags & SECTION_FLAG_HIDDEN) != 0;
    return true;
}

} // namespace

int BookGetPageCount(HWND window, SectionInstance* instance, int hint) {
    if (!instance) return -1;
    BookTraceSpan traced(BOOK_TRACE_PAGE_COUNTS);
    if (instance->pageCount == -1) {
        // The hint is stored before the event goes out, so it stands as the count if no handler
        // changes it.
        instance->pageCount = hint;
        if (!PumpRaiseEventEvent(window, PUMP_MSG_PAGE_COUNT, 0, (LPARAM)instance, nullptr, nullptr)) {
            // Not known after all: ask again next time rather than trust the hint.
            instance->pageCount = -1;
            return -1;
        }
    }
    return instance->pageCount;
}

// Answers 0 on failure, when skip is left unset, and 1 when skip is valid. An instance kept
// through this call has a known, non-zero page count.
int BookSpreadSkips(HWND window, SectionInstance* instance, int hint, bool calendarRule, bool* skip) {
    // This rule keeps one of two neighbours. If a section of type 258 is followed by a calendar in
    // view 7, the first stays and the calendar is skipped; in another view it is the reverse.
    if (calendarRule) {
        if (instance->type == SECTION_TYPE_CALENDAR && CalendarView(instance) == kCalendarYearView) {
            *skip = true;
            return 1;
        }
        if (instance->type == kCalendarSecondView &&
            !(instance->next && CalendarView(instance->next) == kCalendarYearView)) {
            *skip = true;
            return 1;
        }
    }
    bool hidden = false;
    if (!ReadHidden(instance, &hidden)) return 0;
    if (hidden) {
        *skip = true;
        return 1;
    }
    int count = BookGetPageCount(window, instance, hint);
    if (count == -1) return 0;
    *skip = count == 0;
    return 1;
}

// Page mode 1 leaves the right side empty whatever its section. In other modes a null section
// answers FALSE.
BOOL BookRightPageIsEmpty(const AppData* data) {
    if (!data) return TRUE;
    if (data->PageMode == 1) return TRUE;
    const SectionInstance* right = data->RightSection;
    return right && (right->type == SECTION_TYPE_DIVIDER_LEAF || right->type == SECTION_TYPE_BACK_COVER);
}

BOOL BookLeftPageIsEmpty(const AppData* data) {
    if (!data) return TRUE;
    if (data->PageMode == 2) return TRUE;
    const SectionInstance* left = data->LeftSection;
    return left && (left->type == SECTION_TYPE_DIVIDER_LEAF || left->type == SECTION_TYPE_FRONT_COVER);
}

BOOL BookLeftPageFlag(HWND window) {
    AppData* data = AppGetData(window);
    return data && data->LeftSection && data->LeftSection->leafWord;
}

BOOL BookRightPageFlag(HWND window) {
    AppData* data = AppGetData(window);
    return data && data->RightSection && data->RightSection->leafWord;
}

BOOL BookIsPositionShown(const AppData* data, const SectionInstance* instance, int page, int side) {
    if (!data || !instance) return FALSE;
    // While a different page mode is requested, the sides on record are about to change, so no
    // position counts as shown.
    if (data->RequestedPageMode != data->PageMode) return FALSE;
    if (side == 1) return data->RightSection == instance && data->RightPage == page;
    return data->LeftSection == instance && data->LeftPage == page;
}

// Side 1 looks for the page before the given one, any other side for the page after it. TRUE with
// a null otherInstance means there is no such page; FALSE means a count or flag could not be read.
BOOL BookFindTurnTarget(HWND window, AppData* data, SectionInstance* instance, int page,
                        SectionInstance** otherInstance, int* otherPage, int side) {
    *otherInstance = nullptr;
    *otherPage = 0;
    if (!data || !instance) return TRUE;
    if (side == 1) {
        if (page > 0) {
            *otherInstance = instance;
            *otherPage = page - 1;
            return TRUE;
        }
        for (SectionInstance* walk = instance->prev; walk; walk = walk->prev) {
            bool skip = false;
            if (!BookSpreadSkips(window, walk, -1, true, &skip)) return FALSE;
            // The kept section's count was just filled in, so its last page can be used directly:
            // 12 pages give page 11.
            if (skip) continue;
            *otherInstance = walk;
            *otherPage = walk->pageCount - 1;
            return TRUE;
        }
        *otherPage = -1;
        return TRUE;
    }
    // The hint page + 1 treats this page as the last unless a handler knows better. For page 4 the
    // hint is 5: left alone, the search moves to the next section; changed to 8, the answer is
    // page 5 here.
    int count = BookGetPageCount(window, instance, page + 1);
    if (count == -1) return FALSE;
    if (count - 1 != page) {
        *otherInstance = instance;
        *otherPage = page + 1;
        return TRUE;
    }
    for (SectionInstance* walk = instance->next; walk; walk = walk->next) {
        bool skip = false;
        // With hint 0, a section whose count no handler supplies counts as empty and is skipped.
        // otherPage stays 0, the first page of the section found.
        if (!BookSpreadSkips(window, walk, 0, false, &skip)) return FALSE;
        if (skip) continue;
        *otherInstance = walk;
        return TRUE;
    }
    return TRUE;
}
