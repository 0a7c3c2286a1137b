// Building a year page: the page container over the page area, the year at its top and six
// month blocks in three rows of two below; and taking the page down when it is left.
#include "year_private.h"

#include <initializer_list>

#include "app_data.h"
#include "book/book_handlers.h"
#include "framework/section_instance.h"
#include "render/gdi_guard.h"
#include "render/settings.h"
#include "render/stock.h"
#include "sections/calendar/calendar.h"
#include "tsutil.h"

namespace {

const UINT kPlainClass = 10;
const DWORD kMonthFlags = 0x22000001u;   // clipped, transparent, with the weekday row
const int kYearFont = 56;
const int kGapValue = 13;

// Gives 0 without font metrics; AddMonths then starts the month blocks right at the top of the
// page.
int LineHeight(HWND window, int font) {
    const TEXTMETRICA* tm = BookGetFontMetrics(window, font);
    return tm ? tm->tmHeight + tm->tmExternalLeading : 0;
}

// Reads the year back out of the object's id, where AddMonths put it: CAL_YEAR_ID_BASE + 1999
// prints 1999.
BOOL PaintYear(HWND window, HDC dc, PumpObject*, struct PumpObjectAttributes* attr) {
    char text[16];
    wsprintfA(text, "%d", (int)(attr->id - CAL_YEAR_ID_BASE));
    DcSelect font(dc, BookGetStockObject(window, kYearFont, 0));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, CAL_YEAR_DAY_COLOUR);
    RECT r = attr->rect;
    return DrawTextA(dc, text, -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX) != 0;
}

// The first focusable object of a page: its first month's name.
int FirstFocus(PumpMsg* msg, uintptr_t* data) {
    // The second word is the page's first month, 1 or 7, as BuildSide stored it. If that block is
    // absent, the message goes on to other handlers.
    const int month = (int)data[1];
    PumpObject* block = CalYearFindMonth(msg->window, month);
    PumpObject* name = block ? PumpGetChildObjectFromID(msg->window, block, CAL_YEAR_ID_BASE) : nullptr;
    if (!name) return PUMP_CONTINUE;
    msg->result = (LRESULT)name;
    return PUMP_HANDLED;
}

// Undoes what BuildSide recorded for one side: the page index returns to -1, the date is cleared,
// and the page's objects are removed from the area. The other side's state is left alone.
int PageDone(PumpMsg* msg, uintptr_t* data) {
    auto* year = (SectionInstance*)data[0];
    const bool right = data[1] != 0;
    CalendarState* state = CalYearState(year);
    if (!state) return PUMP_CONTINUE;
    if (right) {
        state->rightPageIndex = -1;
        UtilClearDateTime(&state->rightDate);
    } else {
        state->leftPageIndex = -1;
        UtilClearDateTime(&state->leftDate);
    }
    if (PumpObject* area = PumpGetObjectFromID(msg->window, right ? CAL_RIGHT_PAGE_AREA : CAL_LEFT_PAGE_AREA))
        PumpRemoveObjectChildren(msg->window, area);
    return PUMP_CONTINUE;
}

// Puts the year heading across the top and shares the rest among the blocks. Any failed append
// ends the build, and BuildSide reports the failure.
BOOL AddMonths(HWND window, PumpObject* container, SectionInstance* year, int shownYear, bool right,
               const RECT& page) {
    const int gap = AppGetSystemValue(kGapValue);
    const int headingHeight = LineHeight(window, kYearFont);
    struct PumpObjectAttributes heading = {};
    heading.type = kPlainClass;
    heading.id = CAL_YEAR_ID_BASE + (UINT)shownYear;
    heading.flags = PUMP_ATTR_TRANSPARENT;
    heading.rect = page;
    heading.rect.bottom = page.top + headingHeight;
    if (!PumpAppendChildObject(window, container, &heading, PaintYear, nullptr)) return FALSE;

    // For a page 410 wide with a gap of 10, each block is 200 wide and the columns start at 0 and
    // 210. Index 3 falls in column 1 of row 1, which is April on the left page and October on the
    // right.
    const int width = (page.right - page.left - gap) / 2;
    const int height = (page.bottom - heading.rect.bottom) / 3;
    for (int i = 0; i < 6; ++i) {
        TesDateTime first = {};
        const int month = i + (right ? 7 : 1);
        if (!UtilSetDateTime(&first, shownYear, month, 1, 0, 0, 0, 0)) return FALSE;
        struct PumpObjectAttributes block = {};
        block.type = CAL_YEAR_CLASS_MONTH;
        block.id = CAL_YEAR_ID_BASE + (UINT)month;
        block.flags = kMonthFlags;
        block.rect.left = page.left + (i % 2) * (width + gap);
        block.rect.right = block.rect.left + width;
        // Row tops come from the fixed height, not from the block above, because LayOutBlock may
        // pull a block's bottom up. This keeps the two columns level.
        block.rect.top = heading.rect.bottom + (i / 2) * height;
        block.rect.bottom = block.rect.top + height;
        block.kindWord = (uintptr_t)&first;        // copied by the block when it is created
        block.selectionValue = (uintptr_t)year;
        // The block gets no painter of its own; its name, weekdays and days are child objects that
        // CalYearMonthCreated adds.
        if (!PumpAppendChildObject(window, container, &block, nullptr, nullptr)) return FALSE;
    }
    return TRUE;
}

// Builds one side in a fixed order: old content out, state recorded, then objects and handlers
// added inside an event group. Requests for another section are passed on untouched.
int BuildSide(PumpMsg* msg, uintptr_t* data, bool right) {
    auto* year = (SectionInstance*)data[0];
    auto* request = (PageBuildRequest*)msg->lParam;
    if (!request || request->section != year) return PUMP_CONTINUE;
    CalendarState* state = CalYearState(year);
    if (!state) return PUMP_FAIL;
    HWND window = msg->window;
    if (request->body && !PumpRemoveObjectChildren(window, request->body)) return PUMP_FAIL;
    if (request->skipOnce) {
        // The skip holds for a single request, so the flag is reset here. The old body has already
        // been emptied by then.
        request->skipOnce = FALSE;
        return PUMP_HANDLED;
    }
    // The two sides of a spread show the same year: left page 399 gives 400 / 2 + 1800 = 2000, and
    // right page 400 gives 200 + 1800 = 2000.
    const int shownYear = CalYearOfPage(request->page, right);
    (right ? state->rightPageIndex : state->leftPageIndex) = request->page;
    // A page outside the year range stays blank but counts as handled. Its index has already been
    // recorded, while the side's date is not touched.
    if (shownYear < CAL_YEAR_FIRST || shownYear > CAL_YEAR_LAST) return PUMP_HANDLED;
    TesDateTime now, date;
    if (!UtilGetNow(&now) || !CalYearPageDate(&now, shownYear, &date)) return PUMP_FAIL;
    (right ? state->rightDate : state->leftDate) = date;

    PumpObject* area = PumpGetObjectFromID(window, right ? CAL_RIGHT_PAGE_AREA : CAL_LEFT_PAGE_AREA);
    if (!area) {
        UtilRaiseError(86, "");
        return PUMP_FAIL;
    }
    const UINT done = right ? PUMP_MSG_RIGHT_PAGE_END : PUMP_MSG_LEFT_PAGE_END;
    // From here on there must be no early return: the group has to be closed by PumpEndEventGroup,
    // so failures and exceptions only set ok to FALSE.
    if (!PumpBeginEventGroup(window)) return PUMP_FAIL;
    BOOL ok = FALSE;
    try {
        uintptr_t focus[PUMP_CALLER_WORDS] = {(uintptr_t)year, (uintptr_t)(right ? 7 : 1)};
        // The left page's handler goes to the front and the right page's to the end, so with both
        // pages up January is offered the focus before July.
        ok = PumpAddTransientEventEvent(window, PUMP_MSG_FIRST_FOCUS, right ? PUMP_APPEND : PUMP_FRONT, focus,
                                        FirstFocus, nullptr, done) != 0;
        struct PumpObjectAttributes page = {};
        page.type = kPlainClass;
        page.flags = PUMP_ATTR_TRANSPARENT;
        page.rect = PumpObjectAttributes(area)->rect;
        PumpObject* container = ok ? PumpAppendChildObject(window, area, &page, nullptr, nullptr) : nullptr;
        // The page answers the book's hit queries for itself, as the book's own pages do.
        ok = container &&
             PumpAddObjectEvent(window, container, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_BUTTON_QUERY,
                                BookAnswerObject) &&
             PumpAddObjectEvent(window, container, PUMP_CHAIN_BEFORE, PUMP_APPEND, PUMP_MSG_ENTRY_AT_POINT,
                                BookAnswerObject);
        // Each step runs only if those before it succeeded, so one failure skips the rest and
        // reaches the end of the group as FALSE.
        ok = ok && BookRefreshEdgeTabs(window, year, 0, &date, (int)sizeof date);
        ok = ok && AddMonths(window, container, year, shownYear, right, page.rect);
        // Here the second word is the side, 0 or 1, as PageDone expects, unlike the month number
        // in the focus words.
        uintptr_t words[PUMP_CALLER_WORDS] = {(uintptr_t)year, (uintptr_t)(right ? 1 : 0)};
        ok = ok && PumpAddTransientEventEvent(window, done, PUMP_APPEND, words, PageDone, nullptr, done);
        if (ok) PumpInvalidateObject(window, area);
    } catch (CTesException*) {
        ok = FALSE;
    }
    PumpEndEventGroup(window, ok);
    return ok ? PUMP_HANDLED : PUMP_FAIL;
}

}  // namespace

int CalYearBuildLeftPage(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, false); }
int CalYearBuildRightPage(PumpMsg* msg, uintptr_t* data) { return BuildSide(msg, data, true); }

// Relies on the page container being the first child of its area. The type check rejects an object
// of some other page that happens to have the same id.
PumpObject* CalYearFindMonth(HWND window, int month) {
    for (UINT part : {CAL_LEFT_PAGE_AREA, CAL_RIGHT_PAGE_AREA}) {
        PumpObject* area = PumpGetObjectFromID(window, part);
        PumpObject* container = area ? area->firstChild : nullptr;
        PumpObject* block = container ? PumpGetChildObjectFromID(window, container, CAL_YEAR_ID_BASE + (UINT)month)
                                      : nullptr;
        if (block && block->attributes->type == CAL_YEAR_CLASS_MONTH) return block;
    }
    return nullptr;
}

// The year is compared because a block of the same month may belong to another year. Null means
// the day is not on show; CalYearGoToDate then sets no focus, and CalYearNavigate stays on the
// current object.
PumpObject* CalYearFindDay(HWND window, const TesDateTime* date) {
    PumpObject* block = date ? CalYearFindMonth(window, date->month) : nullptr;
    const TesDateTime* first = block ? (const TesDateTime*)block->attributes->kindWord : nullptr;
    if (!first || first->year != date->year) return nullptr;
    return PumpGetChildObjectFromID(window, block, CAL_YEAR_ID_BASE + date->day);
}
